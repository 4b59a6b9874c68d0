// tests/shell/DesktopEntryTest.cpp — the desktop entry: the audio MIME types the program opens,
// the Exec quoting of awkward program paths, the icon it names, and writing only when the
// content changed.
#include "shell/DesktopEntry.h"
#include "shell/MainFrame.h"
#include "shell/ProgramIcon.h"
#include "shell/WavorApp.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// Tells a replaced file from an untouched one even when the bytes are equal. A failed stat gives
// 0, so two missing files would compare equal: assert that the file was written before comparing.
ino_t Inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

TEST(DesktopEntry, ClaimsOnlyTheAudioTypesOfTheExtensions)
{
    // Seven extensions come down to four types: aif and aiff share one, and xml and avi give none.
    // The result keeps the order of the extensions, which the comparisons by position rely on.
    const QStringList types = AudioMimeTypes({"wav", "mp3", "mp2", "xml", "avi", "aif", "aiff"});
    ASSERT_EQ(types.size(), 4) << types.join(' ').toStdString();
    EXPECT_TRUE(types[0] == "audio/x-wav" || types[0] == "audio/wav");
    EXPECT_EQ(types.mid(1), (QStringList{"audio/mpeg", "audio/mp2", "audio/x-aiff"}))
        << "MP2's video type is not claimed, nor XML, nor AVI";
}

TEST(DesktopEntry, TheAudioExtensionsAreThoseTheOpenRouteTakes)
{
    QStringList extensions = CWavorApp::AudioFileExtensions();
    for (const char* ext : {"wav", "mp3", "wma", "aif", "aiff", "mp2"})
        EXPECT_TRUE(extensions.contains(ext)) << ext;
    for (const QString& ext : CMainFrame::ConvertedExtensions())
        EXPECT_TRUE(extensions.contains(ext)) << ext.toStdString();
    for (const char* ext : {"xml", "avi", "asf", "mpg", "mpeg"})
        EXPECT_FALSE(extensions.contains(ext)) << ext;
    // removeDuplicates() returns how many entries it took out, so 0 means that no extension is
    // listed twice. It edits the list, which is why the local copy is not const.
    EXPECT_EQ(extensions.removeDuplicates(), 0);
}

// Two layers of escaping meet here. A dollar sign first gets a backslash for the quoted argument,
// then that backslash is doubled for the string value, giving two. A backslash in the path becomes
// two and then four. Line breaks and tabs pass through the second layer alone and get a single
// backslash; a percent sign is doubled because it introduces field codes such as %F.
TEST(DesktopEntry, QuotesTheProgramPathAsTheExecFieldRequires)
{
    struct Case {
        const char* name;
        QString path;
        QString quoted;
    };
    // clang-format off
    const Case cases[] = {
        {"plain",        "/opt/wavor/Wavor32",     R"("/opt/wavor/Wavor32")"},
        {"blank",        "/opt/my apps/Wavor32",   R"("/opt/my apps/Wavor32")"},
        {"quote",        "/opt/a\"b/Wavor32",      R"("/opt/a\\"b/Wavor32")"},
        {"dollar",       "/opt/$HOME/Wavor32",     R"("/opt/\\$HOME/Wavor32")"},
        {"backtick",     "/opt/`x`/Wavor32",       R"("/opt/\\`x\\`/Wavor32")"},
        {"backslash",    "/opt/a\\b/Wavor32",      R"("/opt/a\\\\b/Wavor32")"},
        {"percent",      "/opt/100%/Wavor32",      R"("/opt/100%%/Wavor32")"},
        {"line breaks",  "/opt/a\nb\r/Wavor32",    R"("/opt/a\nb\r/Wavor32")"},
        {"tab",          "/opt/a\tb/Wavor32",      R"("/opt/a\tb/Wavor32")"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuoteExecArgument(c.path), c.quoted);
    }
}

TEST(DesktopEntry, WritesAnApplicationEntryThatTakesFilesNamesItsIconAndClaimsNoDefault)
{
    const QString folder = TestFolder() + "/applications";
    const QStringList types{"audio/x-wav", "audio/mpeg"};
    ASSERT_TRUE(WriteDesktopEntry(folder, "/opt/my apps/Wavor32", types));
    const QString path = folder + '/' + kDesktopEntryFileName;
    QSettings entry(path, QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Type").toString(), "Application");
    EXPECT_EQ(entry.value("Name").toString(), "Wavor");
    // Read from the raw text, because QSettings would strip the quotes and resolve the backslashes
    // that are being checked. The first section() cuts up to "Exec=", the second ends at the line
    // break.
    EXPECT_EQ(ReadFileText(path).section("Exec=", 1).section('\n', 0, 0),
              R"("/opt/my apps/Wavor32" %F)");
    EXPECT_EQ(entry.value("Icon").toString(), kProgramIconName);
    EXPECT_TRUE(ReadFileText(path).contains("\nMimeType=audio/x-wav;audio/mpeg;\n"));
    // Nothing in the folder makes the program a default handler.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{kDesktopEntryFileName});
}

TEST(DesktopEntry, RewritesTheFileOnlyWhenItsContentChanges)
{
    const QString folder = TestFolder() + "/applications";
    const QString path = folder + '/' + kDesktopEntryFileName;
    ASSERT_TRUE(WriteDesktopEntry(folder, "/opt/Wavor32", {"audio/x-wav"}));
    const ino_t first = Inode(path);
    EXPECT_TRUE(WriteDesktopEntry(folder, "/opt/Wavor32", {"audio/x-wav"}));
    EXPECT_EQ(Inode(path), first);  // a rewrite renames a new file over the old one
    ASSERT_TRUE(WriteDesktopEntry(folder, "/usr/bin/Wavor32", {"audio/x-wav"}));
    // The new file exists beside the old one until the rename, so the two cannot share an inode
    // number and a replacement must show a different one.
    EXPECT_NE(Inode(path), first);
    EXPECT_TRUE(ReadFileText(path).contains("Exec=\"/usr/bin/Wavor32\" %F"));
}

TEST(DesktopEntry, InstallsTheIconsBeforeTheEntryThatNamesThem)
{
    const QString data = TestFolder() + "/data";
    const DesktopInstallResult result = InstallDesktopEntry(data, "/opt/Wavor32");
    ASSERT_TRUE(result.failed.isEmpty()) << result.failed.toStdString();
    // One file for each fixed icon size, plus the scalable icon and the desktop entry. The checks
    // of first() and last() below need this list to be filled.
    ASSERT_EQ(result.files.size(), qsizetype(kProgramIconSizes.size() + 2));
    EXPECT_EQ(result.files.first(), data + "/icons/hicolor/scalable/apps/Wavor32.svg");
    EXPECT_EQ(result.files.last(), data + "/applications/" + kDesktopEntryFileName);
    for (const QString& file : result.files) EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(ReadFileText(result.files.last()).contains("application/xml"));

    // A folder that cannot be written: the first file that fails is named, and no entry names
    // an icon that is not there.
    const QString blocked = TestFolder() + "/blocked";
    // A plain file at this path stops any folder from being created beneath it. Unlike removed
    // write permission, this also holds when the tests run as root.
    WriteFileBytes(blocked, "a file where the folder would be");
    const DesktopInstallResult failed = InstallDesktopEntry(blocked, "/opt/Wavor32");
    EXPECT_EQ(failed.failed, blocked + "/icons/hicolor/scalable/apps/Wavor32.svg");
    EXPECT_TRUE(failed.files.isEmpty());
}
