#include "platform/profile/Profile.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

TEST(Profile, ValuesRoundTripWithTheirTypes)
{
    EXPECT_TRUE(WriteProfileInt("Wavor", "UseWDM", -42));
    EXPECT_TRUE(WriteProfileString("Wavor", "LastPath", QString::fromUtf8("/home/ü/Aufnahmen, alt")));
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
