// tests/platform/ProfileTest.cpp — the tests of Profile.
#include "platform/profile/Profile.h"
#include "platform/profile/ProfileWriteBatch.h"
#include "platform/profile/IniSettings.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SettingsDisk.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

TEST(Profile, ValuesRoundTripWithTheirTypes)
{
    EXPECT_TRUE(WriteProfileInt("Wavor", "UseWDM", -42));
    EXPECT_TRUE(
        WriteProfileString("Wavor", "LastPath", QString::fromUtf8("/home/ü/Aufnahmen, alt")));
    const QByteArray blob("\x00\x01\xFF\x7F=\n", 6);
    EXPECT_TRUE(WriteProfileBinary("Settings", "Toolbar", blob));

    EXPECT_EQ(GetProfileInt("Wavor", "UseWDM", 0), -42);
    EXPECT_EQ(GetProfileString("Wavor", "LastPath"), QString::fromUtf8("/home/ü/Aufnahmen, alt"));
    EXPECT_EQ(GetProfileBinary("Settings", "Toolbar"), blob);
    EXPECT_TRUE(ProfileFilePath().startsWith(TestFolder()));
    EXPECT_TRUE(QFile::exists(ProfileFilePath()));
}

TEST(Profile, MissingOrUnreadableValuesGiveTheDefault)
{
    WriteProfileString("Wavor", "NotANumber", "12abc");
    EXPECT_EQ(GetProfileInt("Wavor", "NotANumber", 7), 7);
    EXPECT_EQ(GetProfileInt("Wavor", "Missing", 3), 3);
    EXPECT_EQ(GetProfileInt("NoSuchSection", "Missing", -1), -1);
    EXPECT_EQ(GetProfileString("Wavor", "Missing", "dflt"), "dflt");
    EXPECT_EQ(GetProfileBinary("Wavor", "Missing", "ab"), QByteArray("ab"));
}

TEST(Profile, NamesAreComparedIgnoringCaseAndKeepTheirFirstSpelling)
{
    WriteProfileInt("Wavor", "MP3UseVBR", 1);
    WriteProfileInt("WAVOR", "MP3useVBR", 2);
    EXPECT_EQ(GetProfileInt("wavor", "mp3usevbr", 0), 2);
    EXPECT_EQ(GetProfileEntries("Wavor"), QStringList{"MP3UseVBR"});
}

TEST(Profile, SectionsMayBeKeyPaths)
{
    WriteProfileString("Software\\DirectShow\\Presets\\Echo", "Slot", "a");
    EXPECT_EQ(GetProfileString("software/directshow/presets/ECHO", "slot"), "a");
    EXPECT_TRUE(DeleteProfileSection("Software\\DirectShow\\Presets"));
    EXPECT_EQ(GetProfileString("Software\\DirectShow\\Presets\\Echo", "Slot", "gone"), "gone");
    EXPECT_FALSE(DeleteProfileSection("Software\\DirectShow\\Presets"));
}

TEST(Profile, DeleteValue)
{
    WriteProfileInt("Wavor", "X", 5);
    EXPECT_TRUE(DeleteProfileValue("wavor", "x"));
    EXPECT_FALSE(DeleteProfileValue("Wavor", "X"));
    EXPECT_EQ(GetProfileInt("Wavor", "X", 9), 9);
}

TEST(Profile, NumbersIgnoreTheUserLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    WriteProfileInt("Wavor", "Big", 1234567);
    QLocale::setDefault(previous);

    QFile file(ProfileFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Big=1234567"));
    EXPECT_EQ(GetProfileInt("Wavor", "Big", 0), 1234567);
}

// Settings that cannot be saved (a full disk; a file-size limit stands in: "File too large")
// are told once, with the file and the cause, until a save goes through again.
TEST(Profile, ASaveThatFailsIsToldOnceWithTheFileAndTheCause)
{
    WriteProfileString("Wavor", "Small", "x");
    std::vector<std::pair<QString, int>> told;
    const ProfileSaveFailureHandler previous = SetProfileSaveFailureHandler(
        [&told](const QString& file, int error) { told.emplace_back(file, error); });
    const QString big(8192, QLatin1Char('v'));
    {
        const FileSizeLimit full(4096);
        EXPECT_FALSE(WriteProfileString("Wavor", "Big", big));
        EXPECT_FALSE(WriteProfileString("Wavor", "Bigger", big + big));
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, ProfileFilePath());
    EXPECT_EQ(told[0].second, EFBIG);
    EXPECT_TRUE(WriteProfileString("Wavor", "Big", big));
    {
        const FileSizeLimit full(4096);
        EXPECT_FALSE(WriteProfileString("Wavor", "Bigger", big + big));
    }
    EXPECT_EQ(told.size(), 2u);
    SetProfileSaveFailureHandler(previous);
}

// A save that does not fit (a file-size limit stands in for a full disk) is told and leaves
// the settings file as it was: every other setting still loads, and no copy stays behind.
TEST(Profile, ASaveThatDoesNotFitLeavesTheFileAsItWas)
{
    const QString kept(3000, QLatin1Char('k'));
    ASSERT_TRUE(WriteProfileString("Kept", "Value", kept));
    QFile file(ProfileFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    std::vector<int> told;
    const ProfileSaveFailureHandler previous =
        SetProfileSaveFailureHandler([&told](const QString&, int error) { told.push_back(error); });
    {
        const FileSizeLimit full(rlim_t(before.size()) + 100);
        EXPECT_FALSE(WriteProfileString("Wavor", "Big", QString(8192, QLatin1Char('v'))));
    }
    SetProfileSaveFailureHandler(previous);
    EXPECT_EQ(told, std::vector<int>{EFBIG});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(GetProfileString("Kept", "Value"), kept);
    EXPECT_EQ(GetProfileString("Wavor", "Big", "none"), "none");
    const QDir folder = QFileInfo(ProfileFilePath()).absoluteDir();
    EXPECT_TRUE(folder.entryList({"*wavor-work*"}, QDir::Files | QDir::Hidden).isEmpty());
}

namespace {

// The failures told while it lives (the handler fresh: each run of failures is told again).
class ToldFailures {
public:
    ToldFailures()
        : m_previous(SetProfileSaveFailureHandler(
              [this](const QString& file, int error) { told.emplace_back(file, error); }))
    {
    }
    ~ToldFailures() { SetProfileSaveFailureHandler(m_previous); }
    ToldFailures(const ToldFailures&) = delete;
    ToldFailures& operator=(const ToldFailures&) = delete;
    std::vector<std::pair<QString, int>> told;

private:
    ProfileSaveFailureHandler m_previous;
};

std::vector<std::pair<QString, int>> ToldOnce(int error)
{
    return {{ProfileFilePath(), error}};
}

// A settings file as the program leaves one: values of each kind in a few sections.
void WriteTypicalSettings()
{
    ProfileWriteBatch batch;
    for (int i = 0; i < 12; ++i) {
        WriteProfileInt("Wavor", QStringLiteral("Number%1").arg(i), i * 1000 - 7);
        WriteProfileString("Settings", QStringLiteral("Path%1").arg(i),
                           QString::fromUtf8("/home/ü/take %1, \"a\"").arg(i));
        WriteProfileBinary("Toolbars", QStringLiteral("Bar%1").arg(i), QByteArray(i + 3, char(i)));
    }
    ASSERT_TRUE(batch.Commit());
}

QStringList WorkCopies()
{
    return QFileInfo(ProfileFilePath())
        .absoluteDir()
        .entryList({"*wavor-work*"}, QDir::Files | QDir::Hidden);
}

}  // namespace

// Whatever byte a full disk stops the new file at, the old file stays whole under its name,
// the values read are the old ones, no copy is left, and the failure is told once.
TEST(Profile, AFullDiskAtEveryByteLeavesTheOldFileWholeAndIsTold)
{
    WriteTypicalSettings();
    const QByteArray before = ReadFileBytes(ProfileFilePath());
    IniSettings changed = IniSettings::Parse(before);
    changed.SetValue("Settings/Path3", "/a/new/place");
    const qsizetype newSize = changed.Text().size();
    ASSERT_GT(newSize, before.size() / 2);
    for (qsizetype room = 0; room < newSize; ++room) {
        SCOPED_TRACE(room);
        ToldFailures failures;
        {
            const SettingsDisk disk(room);
            EXPECT_FALSE(WriteProfileString("settings", "path3", "/a/new/place"));
        }
        ASSERT_EQ(ReadFileBytes(ProfileFilePath()), before);
        ASSERT_EQ(failures.told, ToldOnce(ENOSPC));
        ASSERT_EQ(GetProfileString("Settings", "Path3"),
                  QString::fromUtf8("/home/ü/take 3, \"a\""));
        ASSERT_TRUE(WorkCopies().isEmpty());
    }
    const SettingsDisk disk(newSize);
    EXPECT_TRUE(WriteProfileString("settings", "path3", "/a/new/place"));
    EXPECT_EQ(ReadFileBytes(ProfileFilePath()), changed.Text());
}

// Many values written in a batch are one new file; readers see them at once; a value written
// as it is stored writes nothing.
TEST(Profile, ABatchWritesTheFileOnceWhenItEnds)
{
    WriteTypicalSettings();
    const SettingsDisk disk;
    {
        ProfileWriteBatch batch;
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(WriteProfileInt("Wavor", QStringLiteral("New%1").arg(i), i));
            EXPECT_EQ(GetProfileInt("wavor", QStringLiteral("new%1").arg(i), -1), i);
        }
        EXPECT_TRUE(DeleteProfileValue("Wavor", "Number0"));
        {
            ProfileWriteBatch inner;
            EXPECT_TRUE(WriteProfileString("Other", "Inner", "x"));
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(disk.WriteCalls(), 0);
        EXPECT_TRUE(batch.Commit());
        EXPECT_EQ(disk.WriteCalls(), 1);
    }
    const IniSettings onDisk = IniSettings::Parse(ReadFileBytes(ProfileFilePath()));
    EXPECT_EQ(onDisk.Value("Wavor/New19"), QVariant("19"));
    EXPECT_EQ(onDisk.Value("Other/Inner"), QVariant("x"));
    EXPECT_FALSE(onDisk.Contains("Wavor/Number0"));
    EXPECT_TRUE(WriteProfileInt("Wavor", "New5", 5));
    EXPECT_TRUE(WriteProfileString("WAVOR", "new5", "5"));
    EXPECT_EQ(disk.WriteCalls(), 1);
}

// A batch whose file cannot be written undoes all of its changes and tells the failure once.
TEST(Profile, ABatchThatCannotBeWrittenIsUndoneAndToldOnce)
{
    WriteTypicalSettings();
    const QByteArray before = ReadFileBytes(ProfileFilePath());
    ToldFailures failures;
    {
        const SettingsDisk disk(before.size() / 2);
        ProfileWriteBatch batch;
        EXPECT_TRUE(WriteProfileInt("Wavor", "Number1", 1));
        EXPECT_TRUE(WriteProfileString("Fresh", "Value", "v"));
        EXPECT_FALSE(batch.Commit());
        EXPECT_FALSE(batch.Commit());
    }
    EXPECT_EQ(failures.told, ToldOnce(ENOSPC));
    EXPECT_EQ(ReadFileBytes(ProfileFilePath()), before);
    EXPECT_EQ(GetProfileInt("Wavor", "Number1", 0), 993);
    EXPECT_EQ(GetProfileString("Fresh", "Value", "none"), "none");
}

// A settings file that is a symbolic link stays one: the file it names is replaced.
TEST(Profile, ALinkedSettingsFileKeepsItsLink)
{
    const QString real = TestFolder() + "/elsewhere.ini";
    WriteFileBytes(real, "[Wavor]\nKept=1\n");
    QDir().mkpath(QFileInfo(ProfileFilePath()).path());
    ASSERT_TRUE(QFile::link(real, ProfileFilePath()));
    EXPECT_TRUE(WriteProfileInt("Wavor", "Added", 2));
    EXPECT_TRUE(QFileInfo(ProfileFilePath()).isSymLink());
    EXPECT_EQ(ReadFileBytes(real), "[Wavor]\nAdded=2\nKept=1\n");
}

// A file changed by someone else is read again; one that cannot be read is never written over.
TEST(Profile, AFileChangedOutsideIsReadAgainAndAnUnreadableOneIsKept)
{
    EXPECT_TRUE(WriteProfileInt("Wavor", "A", 1));
    WriteFileBytes(ProfileFilePath(), "[Wavor]\nA=22\nB=3\n");
    EXPECT_EQ(GetProfileInt("Wavor", "A", 0), 22);
    EXPECT_EQ(GetProfileInt("Wavor", "B", 0), 3);

    QFile::remove(ProfileFilePath());
    ASSERT_TRUE(QDir().mkpath(ProfileFilePath()));
    ToldFailures failures;
    EXPECT_FALSE(WriteProfileInt("Wavor", "A", 5));
    EXPECT_EQ(failures.told, ToldOnce(EISDIR));
    EXPECT_TRUE(QFileInfo(ProfileFilePath()).isDir());
}
