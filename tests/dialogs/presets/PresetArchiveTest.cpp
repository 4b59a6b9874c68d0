// tests/dialogs/presets/PresetArchiveTest.cpp — preset archives built here with libzip: hostile
// entry names and a link never write outside the preset root; the overwrite answers (Yes to All, No
// To All, Cancel) do what they say; an entry too large, or a folder that takes no file, keeps the
// installed preset; an archive change replaces its entry.
#include "dialogs/presets/PresetArchive.h"
#include "dialogs/presets/PresetCopier.h"
#include "dxadapter/DxPlgEngineIntf.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Moniker.h"
#include "platform/com/Stream.h"
#include "shell/AdapterLoader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// With link set, bytes hold the path a symbolic link points to instead of file content. The
// default of false lets a two-value brace list describe a plain file.
struct Entry {
    QByteArray name, bytes;
    bool link = false;
};

// Goes straight to libzip, so a name reaches the archive exactly as given, backslashes and ".."
// included. A failed ASSERT ends just this helper: the calling test runs on, with the failure
// recorded.
void MakeZip(const QString& path, const std::vector<Entry>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const Entry& e : entries) {
        // The last argument 0 leaves the buffer with the caller, and libzip reads it as late as
        // zip_close, so the entries must stay alive until then. They do: the vector belongs to the
        // caller's full expression.
        zip_source_t* source =
            zip_source_buffer(zip, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, e.name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name.constData();
        // For a Unix entry the upper 16 bits of the external attributes are the file mode, so
        // S_IFLNK shifted there is what makes this entry a link.
        if (e.link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // Nothing is written to disk before this call; the entries have only been queued so far.
    ASSERT_EQ(zip_close(zip), 0);
}

// Makes the missing folders first and empties an existing file, so a test can call it again to
// change a preset's content.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as "<missing>", which keeps it apart from an empty one in a
// failed comparison.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Gives paths relative to the folder, sorted so that they compare with a fixed list:
// "/t/zone/root/a" under "/t/zone" becomes "root/a". The folder must come without a trailing
// slash, since one character more than its length is cut off. Hidden and system entries are asked
// for too, so a stray dot-file or a dangling link would show up.
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next().mid(folder.size() + 1);
    files.sort();
    return files;
}

}  // namespace

TEST(PresetArchive, EntryNamesArePresetsOnlyAsSectionAndName)
{
    struct Case {
        QString entry;
        bool preset;
    };
    // Either slash separates the two parts and the extension may be in capitals. The refusals
    // include names that do split in two: "C:\y.pst" has a drive for its section, "a\.pst" an
    // empty name, "Reverb\..pst" the name ".", and "\Hall.pst" an empty section.
    const Case cases[] = {
        {"Reverb\\Hall.pst", true},  {"Reverb/Hall.pst", true},   {"Reverb\\Hall.PST", true},
        {"..\\x.pst", false},        {"a\\..\\..\\x.pst", false}, {"/x\\y.pst", false},
        {"C:\\x\\y.pst", false},     {"C:\\y.pst", false},        {"a\\b\\c.pst", false},
        {"a\\\x01.pst", false},      {"a\\.pst", false},          {"WavorPresets.pst", false},
        {"Reverb\\Hall.txt", false}, {"\\Hall.pst", false},       {"Reverb\\..pst", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        QString section, name;
        EXPECT_EQ(CPresetArchive::ParseEntryName(c.entry, section, name), c.preset);
    }
    // Both separators are read, but a forward slash is the one written.
    EXPECT_EQ(CPresetArchive::EntryName("Reverb", "Hall"), "Reverb/Hall.pst");
}

TEST(PresetArchive, HostileEntriesWriteNothingOutsideTheRoot)
{
    // The root lies one level down in zone, so "..\x.pst" or "a\..\..\x.pst", if followed, would
    // land in zone itself, where the scan at the end finds it.
    const QString zone = TestFolder() + "/zone", root = zone + "/root";
    QDir().mkpath(root);
    const QString archive = TestFolder() + "/hostile.zip";
    MakeZip(archive, {{"..\\x.pst", "a"},
                      {"a\\..\\..\\x.pst", "b"},
                      {"/x\\y.pst", "c"},
                      {"C:\\x\\y.pst", "d"},
                      {"../escape.pst", "e"},
                      {"Sec\\link.pst", "../../../escape.pst", true},
                      {"Sec\\_@mf_stage.pst", "hidden"},
                      {"Sec\\Good.pst", "[Sec]\nSet=1\n"},
                      {"Sec/Slash.pst", "[Sec]\nSet=2\n"},
                      {"WavorPresets.pst", "marker"}});
    CPresetArchive::Contents contents;
    ASSERT_TRUE(CPresetArchive::List(archive, contents));
    // A refused name leaves no section behind, not even an empty one.
    EXPECT_EQ(contents.keys(), QStringList{"Sec"});
    EXPECT_EQ(contents.value("Sec"), (QStringList{"Good", "Slash"}));
    CPresetCopier copier(root, archive,
                         [](const QString&, bool) { return CPresetCopier::Answer::kYes; });
    // True says that the run was not cancelled, not that each entry was copied; the file list
    // below settles what was written.
    EXPECT_TRUE(copier.CopyAll(CPresetCopier::Direction::kToInstalled));
    // Even asked by name, the skipped entries are not extracted.
    EXPECT_FALSE(CPresetArchive::Extract(archive, root, "Sec", "link"));
    // These parts would spell the first entry of the archive, "..\x.pst", so a plain lookup by
    // section and name could find it.
    EXPECT_FALSE(CPresetArchive::Extract(archive, root, "..", "x"));
    // The whole list is compared, so one file too many anywhere under zone fails as surely as a
    // missing one.
    EXPECT_EQ(FilesUnder(zone), (QStringList{"root/Sec/Good.pst", "root/Sec/Slash.pst"}));
    EXPECT_EQ(ReadFile(root + "/Sec/Slash.pst"), "[Sec]\nSet=2\n");
}

TEST(PresetArchive, OverwriteAnswersHoldAsTheySay)
{
    struct Case {
        const char* name;
        // Given out in this order, one for each question the copier asks.
        std::vector<CPresetCopier::Answer> answers;
        bool completed;
        QByteArray one, two;  // installed afterwards
        int asked;
    };
    using A = CPresetCopier::Answer;
    // One is asked about before Two, which is why "Yes then No" ends in new1 and old2. An answer
    // "to All" given for One covers Two as well, so one question is expected there instead of two.
    const Case cases[] = {
        {"Yes to All", {A::kYesToAll}, true, "new1", "new2", 1},
        {"No To All", {A::kNoToAll}, true, "old1", "old2", 1},
        {"Yes then No", {A::kYes, A::kNo}, true, "new1", "old2", 2},
        {"Cancel", {A::kCancel}, false, "old1", "old2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the row before installed. WriteFile then makes the folder again, which has
        // to happen before MakeZip, because libzip does not create folders.
        QDir(TestFolder()).removeRecursively();
        const QString root = TestFolder() + "/root", archive = TestFolder() + "/a.zip";
        WriteFile(root + "/Sec/One.pst", "old1");
        WriteFile(root + "/Sec/Two.pst", "old2");
        MakeZip(archive,
                {{"Sec\\One.pst", "new1"}, {"Sec\\Two.pst", "new2"}, {"Sec\\Three.pst", "new3"}});
        size_t asked = 0;
        CPresetCopier copier(root, archive, [&](const QString&, bool single) {
            // A whole section is being copied, so the question is not put as one about a single
            // preset.
            EXPECT_FALSE(single);
            return asked < c.answers.size() ? c.answers[asked++] : A::kNo;
        });
        EXPECT_EQ(copier.CopySection(CPresetCopier::Direction::kToInstalled, "Sec"), c.completed);
        EXPECT_EQ(ReadFile(root + "/Sec/One.pst"), c.one);
        EXPECT_EQ(ReadFile(root + "/Sec/Two.pst"), c.two);
        EXPECT_EQ(int(asked), c.asked);
        // Three has no installed file to overwrite, so no question is asked for it and it arrives
        // even under No To All. After Cancel its fate is left open here.
        if (c.completed) {
            EXPECT_EQ(ReadFile(root + "/Sec/Three.pst"), "new3");
        }
    }
}

TEST(PresetArchive, AFailedCopyKeepsTheInstalledPreset)
{
    const QString root = TestFolder() + "/root", archive = TestFolder() + "/a.zip";
    WriteFile(root + "/Sec/Big.pst", "old");
    // Two megabytes of zeros deflate to a few kilobytes: refused while inflating.
    MakeZip(archive, {{"Sec\\Big.pst", QByteArray(2 << 20, '\0')}, {"Sec\\Ro.pst", "new"}});
    CPresetCopier copier(root, archive,
                         [](const QString&, bool) { return CPresetCopier::Answer::kYes; });
    // A failed copy still returns true, since the user did not cancel; the failure shows in
    // Failures(), which adds up over the copier's life: 1 here, 2 after the second copy.
    EXPECT_TRUE(copier.CopyPreset(CPresetCopier::Direction::kToInstalled, "Sec", "Big"));
    EXPECT_EQ(copier.Failures(), 1);
    EXPECT_EQ(ReadFile(root + "/Sec/Big.pst"), "old");
    // Mode bits do not stop root from creating files in the folder, so the rest would prove
    // nothing. The size check above has already run by then.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    // Must come before the folder is made read-only, as this file has to be created in it.
    WriteFile(root + "/Sec/Ro.pst", "old");
    ::chmod(QFile::encodeName(root + "/Sec").constData(), 0555);
    // Mode 0555 forbids creating, renaming or removing files in the folder, while Ro.pst itself
    // stays writable to its owner. The failure counted below thus comes from the folder. Its mode
    // is put back straight after the copy, before any check, so that the folder can be cleaned up.
    EXPECT_TRUE(copier.CopyPreset(CPresetCopier::Direction::kToInstalled, "Sec", "Ro"));
    ::chmod(QFile::encodeName(root + "/Sec").constData(), 0755);
    EXPECT_EQ(copier.Failures(), 2);
    EXPECT_EQ(ReadFile(root + "/Sec/Ro.pst"), "old");
}

TEST(PresetArchive, NewArchivesTakeAndReplacePresets)
{
    const QString root = TestFolder() + "/root", archive = TestFolder() + "/new.zip";
    ASSERT_TRUE(CPresetArchive::Create(archive));
    CPresetArchive::Contents contents;
    ASSERT_TRUE(CPresetArchive::List(archive, contents));
    EXPECT_TRUE(contents.isEmpty());  // the marker is never listed
    WriteFile(root + "/Reverb/Hall.pst", "first");
    WriteFile(root + "/Reverb/Room.pst", "room");
    WriteFile(root + "/Echo/Slap.pst", "slap");
    CPresetCopier copier(root, archive,
                         [](const QString&, bool) { return CPresetCopier::Answer::kYes; });
    EXPECT_TRUE(copier.CopyAll(CPresetCopier::Direction::kToArchive));
    // Changes the installed file after it was archived, so that "first" and "second" tell the old
    // entry from its replacement.
    WriteFile(root + "/Reverb/Hall.pst", "second");
    EXPECT_TRUE(copier.CopyPreset(CPresetCopier::Direction::kToArchive, "Reverb", "Hall"));
    ASSERT_TRUE(CPresetArchive::List(archive, contents));
    // Hall is still listed once after being added twice.
    EXPECT_EQ(contents.value("Reverb"), (QStringList{"Hall", "Room"}));
    EXPECT_EQ(contents.value("Echo"), QStringList{"Slap"});
    // This folder does not exist yet: Extract makes the root and the section folder itself.
    const QString elsewhere = TestFolder() + "/elsewhere";
    ASSERT_TRUE(CPresetArchive::Extract(archive, elsewhere, "Reverb", "Hall"));
    EXPECT_EQ(ReadFile(elsewhere + "/Reverb/Hall.pst"), "second");
    // An empty preset name removes the whole section.
    ASSERT_TRUE(CPresetArchive::Remove(archive, "Reverb", QString()));
    ASSERT_TRUE(CPresetArchive::List(archive, contents));
    // The same Contents still held Reverb from the call before, so List must start from an empty
    // result instead of adding to the old one.
    EXPECT_EQ(contents.keys(), QStringList{"Echo"});
}

namespace {

// The adapter library bound as the program binds it, finding the amplifiers only.
struct ArchivePluginLibrary {
    // Read by the member initializer, which runs before the constructor body changes the variable.
    QByteArray oldPath = qgetenv("LADSPA_PATH");
    std::unique_ptr<CFxlinkLoader> loader;
    ArchivePluginLibrary()
    {
        const QString folder = TestFolder() + "/ladspa";
        QDir().mkpath(folder);
        // The search path holds one folder with this single link in it, so other plug-ins
        // installed on the machine cannot change what the tests find.
        QFile::link("/usr/lib/ladspa/amp.so", folder + "/amp.so");
        qputenv("LADSPA_PATH", QFile::encodeName(folder));
        // Comes after LADSPA_PATH is set, so that the library meets the narrowed path however
        // early it reads it.
        loader = std::make_unique<CFxlinkLoader>(QFileInfo(FXLINK_LIBRARY).absolutePath());
    }
    ~ArchivePluginLibrary()
    {
        loader.reset();
        qputenv("LADSPA_PATH", oldPath);
    }
};

// A plug-in list of a new engine, with its chain store and saved image.
struct ArchiveChain {
    // Declared first and so released last: the list and its chain store let go before the engine
    // does.
    ComPtr<IDxPluginEngine> engine;
    ComPtr<IDxPluginList> list;
    ComPtr<IDxPresets> chains;
    ArchiveChain()
    {
        CallCreatePluginEngine(engine.Receive());
        if (engine) engine->GetPluginList(list.Receive());
        chains = list.As<IDxPresets>();
    }
    // Gives the list's saved form as bytes, so two lists can be compared with ==. The kComFalse
    // argument asks Save not to clear the list's changed mark.
    std::string Image() const
    {
        ComPtr<IStream> stream = ComPtr<IStream>::Adopt(CreateMemoryStream());
        list.As<IPersistStream>()->Save(stream.Get(), kComFalse);
        return MemoryStreamBytes(stream.Get());
    }
    // Returns -1 for a name the store does not have, and ignores case. The buffer is one byte
    // longer than the length passed, so its last zero always ends the text.
    int32_t IndexOf(const char* name) const
    {
        for (int32_t i = 0; i < chains->GetCount(); ++i) {
            char found[257] = {};
            chains->GetName(i, found, 256);
            if (QString::fromUtf8(found).compare(name, Qt::CaseInsensitive) == 0) return i;
        }
        return -1;
    }
};

struct EntryMode {
    bool found = false;
    zip_uint8_t system = 0;
    mode_t mode = 0;
};

// A missing archive and a missing entry both give found == false. The upper half of the attributes
// is the Unix mode: 0x81A40000 gives 0x81A4, which is 0100644, a plain file with mode 0644. The
// archive is discarded, not closed, as nothing is to be written.
EntryMode ModeOf(const QString& archive, const char* entry)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    EntryMode result;
    if (!zip) return result;
    const zip_int64_t index = zip_name_locate(zip, entry, 0);
    zip_uint32_t attributes = 0;
    if (index >= 0 && zip_file_get_external_attributes(zip, zip_uint64_t(index), 0, &result.system,
                                                       &attributes) == 0) {
        result.found = true;
        result.mode = mode_t(attributes >> 16);
    }
    zip_discard(zip);
    return result;
}

}  // namespace

// Python's zipfile stores permissions without a file type: such an entry is a plain file, listed
// and extracted like any other; entries written here use '/' and a plain file's mode.
TEST(PresetArchive, EntriesWithoutAFileTypeAreReadAndOursArePlainFiles)
{
    const QString archive = TestFolder() + "/python.zip";
    int error = 0;
    zip_t* zip =
        zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    static const char kBytes[] = "hall";
    // The length 4 leaves out the terminating zero of the array.
    zip_source_t* source = zip_source_buffer(zip, kBytes, 4, 0);
    const zip_int64_t index = zip_file_add(zip, "Reverb/Hall.pst", source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    // Only the permission bits are set, so the file type bits are zero: a reader that insisted on
    // S_IFREG would refuse this entry.
    zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     zip_uint32_t(0600) << 16);
    ASSERT_EQ(zip_close(zip), 0);
    CPresetArchive::Contents contents;
    ASSERT_TRUE(CPresetArchive::List(archive, contents));
    EXPECT_EQ(contents.value("Reverb"), QStringList{"Hall"});
    const QString root = TestFolder() + "/root";
    ASSERT_TRUE(CPresetArchive::Extract(archive, root, "Reverb", "Hall"));
    EXPECT_EQ(ReadFile(root + "/Reverb/Hall.pst"), "hall");

    const QString ours = TestFolder() + "/ours.zip";
    ASSERT_TRUE(CPresetArchive::Create(ours));
    // Takes the file that Extract has just put under root, so the first half of the test must have
    // worked.
    ASSERT_TRUE(CPresetArchive::AddPreset(ours, root, "Reverb", "Hall"));
    // The two entries come from different calls, the preset from AddPreset and the marker from
    // Create, and both must carry the mode.
    for (const char* entry : {"Reverb/Hall.pst", CPresetArchive::kMarkerEntry}) {
        SCOPED_TRACE(entry);
        const EntryMode mode = ModeOf(ours, entry);
        ASSERT_TRUE(mode.found);
        EXPECT_EQ(mode.system, ZIP_OPSYS_UNIX);
        EXPECT_EQ(mode.mode, mode_t(S_IFREG | 0644));
    }
    EXPECT_FALSE(ModeOf(ours, "Reverb\\Hall.pst").found);
}

// A multi-filter preset's plug-in node keeps its plug-ins in the library's chain store: the
// archive carries that chain, so that on a machine without it the same chain comes back.
TEST(PresetArchive, AMultiFilterPresetBringsItsPluginNodesChainAlong)
{
    // Declared before any chain object, so the library is unloaded after the last of them is gone.
    ArchivePluginLibrary library;
    ASSERT_TRUE(library.loader->IsLoaded());
    // The number and the preset name in this chain name come back in the archive entry "My Hiss
    // Chain.2.dxchain".
    const char* const kNodeChain = "MF_2_My Hiss Chain";
    std::string image;
    {
        ArchiveChain chain;
        ASSERT_TRUE(chain.chains);
        ComPtr<IDxPluginEnumerator> plugins;
        CallCreatePluginEnumerator(plugins.Receive(), nullptr);
        ASSERT_TRUE(plugins);
        for (int32_t i = 0; i < plugins->GetCount(); ++i) {
            ComPtr<IMoniker> moniker;
            plugins->GetMoniker(moniker.Receive(), i);
            if (ReadMonikerProperty(moniker.Get(), u"FriendlyName", nullptr) != "Mono Amplifier")
                continue;
            ComPtr<IDxPlugin> entry;
            // Add returns the new plug-in's index, which GetPlugin needs to hand out the entry.
            chain.list->GetPlugin(entry.Receive(), chain.list->Add(moniker.Get()));
            ASSERT_TRUE(entry);
            entry->SetEnabled(kComTrue);
        }
        ASSERT_EQ(chain.list->GetCount(), 1);
        // Puts the chain into the store by name, where AddPreset finds it later; the list itself
        // is gone by then.
        ASSERT_TRUE(FromComBool(chain.chains->Save(kNodeChain)));
        image = chain.Image();
    }
    const QString root = TestFolder() + "/root", archive = TestFolder() + "/chains.zip";
    // The preset text does not mention the chain, so the two are tied together by their names
    // alone.
    WriteFile(root + "/Multifilter/My Hiss Chain.pst", "[Multifilter]\n");
    ASSERT_TRUE(CPresetArchive::Create(archive));
    ASSERT_TRUE(CPresetArchive::AddPreset(archive, root, "Multifilter", "My Hiss Chain"));
    EXPECT_TRUE(ModeOf(archive, "Multifilter/My Hiss Chain.2.dxchain").found);
    CPresetArchive::Contents contents;
    ASSERT_TRUE(CPresetArchive::List(archive, contents));
    // The chain travels as an entry of its own but is not listed as a preset.
    EXPECT_EQ(contents.value("Multifilter"), QStringList{"My Hiss Chain"});

    {  // another machine: the store has no such chain
        // Without this deletion the LoadByName below would succeed even if Extract had brought
        // nothing back.
        ArchiveChain chain;
        ASSERT_TRUE(FromComBool(chain.chains->Delete(chain.IndexOf(kNodeChain))));
        ASSERT_FALSE(FromComBool(chain.chains->Exists(kNodeChain)));
    }
    const QString elsewhere = TestFolder() + "/elsewhere";
    ASSERT_TRUE(CPresetArchive::Extract(archive, elsewhere, "Multifilter", "My Hiss Chain"));
    EXPECT_EQ(ReadFile(elsewhere + "/Multifilter/My Hiss Chain.pst"), "[Multifilter]\n");
    ArchiveChain back;
    ASSERT_TRUE(FromComBool(back.chains->LoadByName(kNodeChain)));
    // Compares the bytes with the image taken after the plug-in was enabled, so the restored chain
    // must match in its saved state and not just in name.
    EXPECT_EQ(back.Image(), image);

    // Removing the preset from the archive takes its chain along.
    ASSERT_TRUE(CPresetArchive::Remove(archive, "Multifilter", "My Hiss Chain"));
    EXPECT_FALSE(ModeOf(archive, "Multifilter/My Hiss Chain.2.dxchain").found);
}
