// Preset archives built here with libzip: hostile entry names and a link never write outside
// the preset root; the overwrite answers (Yes to All, No To All, Cancel) do what they say; an
// entry too large, or a folder that takes no file, keeps the installed preset; an archive
// change replaces its entry.
#include "dialogs/presets/PresetArchive.h"
#include "dialogs/presets/PresetCopier.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <vector>

namespace {

struct Entry {
    QByteArray name, bytes;
    bool link = false;
};

void MakeZip(const QString& path, const std::vector<Entry>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const Entry& e : entries) {
        zip_source_t* source =
            zip_source_buffer(zip, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, e.name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name.constData();
        if (e.link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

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
    EXPECT_EQ(CPresetArchive::EntryName("Reverb", "Hall"), "Reverb\\Hall.pst");
}

TEST(PresetArchive, HostileEntriesWriteNothingOutsideTheRoot)
{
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
    EXPECT_EQ(contents.keys(), QStringList{"Sec"});
    EXPECT_EQ(contents.value("Sec"), (QStringList{"Good", "Slash"}));
    CPresetCopier copier(root, archive,
                         [](const QString&, bool) { return CPresetCopier::Answer::kYes; });
    EXPECT_TRUE(copier.CopyAll(CPresetCopier::Direction::kToInstalled));
    // Even asked by name, the skipped entries are not extracted.
    EXPECT_FALSE(CPresetArchive::Extract(archive, root, "Sec", "link"));
    EXPECT_FALSE(CPresetArchive::Extract(archive, root, "..", "x"));
    EXPECT_EQ(FilesUnder(zone), (QStringList{"root/Sec/Good.pst", "root/Sec/Slash.pst"}));
    EXPECT_EQ(ReadFile(root + "/Sec/Slash.pst"), "[Sec]\nSet=2\n");
}

TEST(PresetArchive, OverwriteAnswersHoldAsTheySay)
{
    struct Case {
        const char* name;
        std::vector<CPresetCopier::Answer> answers;
        bool completed;
        QByteArray one, two;  // installed afterwards
        int asked;
    };
    using A = CPresetCopier::Answer;
    const Case cases[] = {
        {"Yes to All", {A::kYesToAll}, true, "new1", "new2", 1},
        {"No To All", {A::kNoToAll}, true, "old1", "old2", 1},
        {"Yes then No", {A::kYes, A::kNo}, true, "new1", "old2", 2},
        {"Cancel", {A::kCancel}, false, "old1", "old2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestFolder()).removeRecursively();
        const QString root = TestFolder() + "/root", archive = TestFolder() + "/a.zip";
        WriteFile(root + "/Sec/One.pst", "old1");
        WriteFile(root + "/Sec/Two.pst", "old2");
        MakeZip(archive,
                {{"Sec\\One.pst", "new1"}, {"Sec\\Two.pst", "new2"}, {"Sec\\Three.pst", "new3"}});
        size_t asked = 0;
        CPresetCopier copier(root, archive, [&](const QString&, bool single) {
            EXPECT_FALSE(single);
            return asked < c.answers.size() ? c.answers[asked++] : A::kNo;
        });
        EXPECT_EQ(copier.CopySection(CPresetCopier::Direction::kToInstalled, "Sec"), c.completed);
        EXPECT_EQ(ReadFile(root + "/Sec/One.pst"), c.one);
        EXPECT_EQ(ReadFile(root + "/Sec/Two.pst"), c.two);
        EXPECT_EQ(int(asked), c.asked);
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
    EXPECT_TRUE(copier.CopyPreset(CPresetCopier::Direction::kToInstalled, "Sec", "Big"));
    EXPECT_EQ(copier.Failures(), 1);
    EXPECT_EQ(ReadFile(root + "/Sec/Big.pst"), "old");
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    WriteFile(root + "/Sec/Ro.pst", "old");
    ::chmod(QFile::encodeName(root + "/Sec").constData(), 0555);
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
    WriteFile(root + "/Reverb/Hall.pst", "second");
    EXPECT_TRUE(copier.CopyPreset(CPresetCopier::Direction::kToArchive, "Reverb", "Hall"));
    ASSERT_TRUE(CPresetArchive::List(archive, contents));
    EXPECT_EQ(contents.value("Reverb"), (QStringList{"Hall", "Room"}));
    EXPECT_EQ(contents.value("Echo"), QStringList{"Slap"});
    const QString elsewhere = TestFolder() + "/elsewhere";
    ASSERT_TRUE(CPresetArchive::Extract(archive, elsewhere, "Reverb", "Hall"));
    EXPECT_EQ(ReadFile(elsewhere + "/Reverb/Hall.pst"), "second");
    ASSERT_TRUE(CPresetArchive::Remove(archive, "Reverb", QString()));
    ASSERT_TRUE(CPresetArchive::List(archive, contents));
    EXPECT_EQ(contents.keys(), QStringList{"Echo"});
}
