// tests/platform/ProfileTest.cpp — the tests of Profile.
#include "platform/profile/Profile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <cerrno>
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
