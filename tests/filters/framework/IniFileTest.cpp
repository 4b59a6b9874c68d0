// tests/filters/framework/IniFileTest.cpp — the tests of IniFile.
#include "filters/framework/IniFile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/LargestAllocation.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

}  // namespace

// Checks IniFile as a text held in memory that Load or SetText fills, SetValue edits and Save
// writes back. Some tests go through files in the test folder and compare raw bytes, so spacing,
// comments and line ends count; others stay in memory and compare Text. Loading a missing file
// succeeds and leaves no sections, while saving into a missing folder fails.
TEST(IniFile, ChangingOneValueKeepsEverythingElseInPlace)
{
    const QString path = TestFolder() + "/keep.pst";
    WriteFileBytes(path,
                   "; made by hand\r\n[Other]\r\nA=1\r\nb = two \r\n\r\n[Hiss]\r\n"
                   "Set=1,2,3\r\nAmp=0.5,\r\n\r\n[Last]\r\nZ=9\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    // The key's line takes the caller's spelling, giving "SET=4,5,6", while the section header
    // stays "[Hiss]".
    ini.SetValue("hiss", "SET", "4,5,6");  // names ignore case
    // Bin lands after Amp and before the blank line, so the gap ahead of [Last] is kept.
    ini.SetValue("Hiss", "Bin", "7,");     // new key after the section's last line
    ini.SetValue("New", "Set", "8");       // new section at the end
    ASSERT_TRUE(ini.Save(path));
    // The added lines end in CR LF like the lines already in the file.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("; made by hand\r\n[Other]\r\nA=1\r\nb = two \r\n\r\n"
                                              "[Hiss]\r\nSET=4,5,6\r\nAmp=0.5,\r\nBin=7,\r\n\r\n"
                                              "[Last]\r\nZ=9\r\n[New]\r\nSet=8\r\n"));
}

TEST(IniFile, ReadsValuesAsPrivateProfilesDo)
{
    IniFile ini;
    // The line starting with a semicolon must not be taken for Key, nor may the Key of [T] answer
    // for [S].
    ini.SetText("[S]\n; Key=comment\nKey =  spaced value  \nQ=\"quoted\"\nE=\n[T]\nKey=other\n");
    EXPECT_EQ(ini.Value("s", "key"), QString("spaced value"));
    EXPECT_EQ(ini.Value("S", "Q"), QString("quoted"));
    // A key without text gives an empty string, whereas a missing key gives no value at all.
    EXPECT_EQ(ini.Value("S", "E"), QString());
    EXPECT_EQ(ini.Value("T", "Key"), QString("other"));
    EXPECT_FALSE(ini.Value("S", "Missing").has_value());
    EXPECT_FALSE(ini.Value("Missing", "Key").has_value());
    EXPECT_EQ(ini.Sections(), QStringList({"S", "T"}));
}

TEST(IniFile, ValueWithLineBreakStaysOneLine)
{
    IniFile ini;
    // Written as it is, the break would end the line and leave "b" on a line of its own; it
    // becomes a blank instead.
    ini.SetValue("S", "K", "a\nb");
    ini.SetValue("S", "L", "c");
    EXPECT_EQ(ini.Text(), QString("[S]\nK=a b\nL=c\n"));
}

TEST(IniFile, NamesWithLineBreaksAreRefused)
{
    IniFile ini;
    ASSERT_TRUE(ini.SetValue("S", "K", "1"));
    // Each pair would add a line or a section header if written unchanged, for example "X=2" as a
    // second key.
    for (const auto& [section, key] :
         {std::pair{"S\nT", "K"}, std::pair{"S", "K\r\nX=2"}, std::pair{"S]\n[T", "K"}}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(ini.SetValue(section, key, "2"));
    }
    EXPECT_EQ(ini.Text(), QString("[S]\nK=1\n"));
}

TEST(IniFile, UnicodeRoundTripsAsUtf8AndOldFilesReadAsWindows1252)
{
    const QString path = TestFolder() + "/text.ini";
    IniFile ini;
    ini.SetValue("S", "Name", QString::fromUtf8("Café € ✓"));
    ASSERT_TRUE(ini.Save(path));
    EXPECT_TRUE(ReadFileBytes(path).contains("Caf\xC3\xA9 \xE2\x82\xAC \xE2\x9C\x93"));
    IniFile back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Value("S", "Name"), QString::fromUtf8("Café € ✓"));

    // These bytes are not valid UTF-8, so they are read as Windows-1252: E9 is é, 80 is € and 96
    // is the en dash.
    WriteFileBytes(path, "[S]\nName=Caf\xE9 \x80\x96\n");
    // The object already holds the first file's text, which this load must replace.
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.Value("S", "Name"), QString::fromUtf8("Café €–"));
}

TEST(IniFile, MissingFileIsEmptyAndUnwritablePathFails)
{
    IniFile ini;
    EXPECT_TRUE(ini.Load(TestFolder() + "/none.ini"));
    EXPECT_TRUE(ini.Sections().isEmpty());
    ini.SetValue("S", "K", "1");
    EXPECT_FALSE(ini.Save(TestFolder() + "/no/such/folder/x.ini"));
}

// A small file is read into a buffer of its own size, never one of the cap it is read under.
TEST(IniFile, ASmallFileIsReadWithoutABufferOfTheCap)
{
    if (!LargestAllocation::Available()) GTEST_SKIP() << "needs the sanitizer's allocator";
    const QString path = TestFolder() + "/small.pst";
    WriteFileBytes(path, "[Hiss]\nSet=1,2,3\n");
    IniFile ini;
    const LargestAllocation largest;
    ASSERT_TRUE(ini.Load(path));
    // A quarter of the cap leaves room for small allocations, yet a buffer of the cap's size would
    // fail.
    EXPECT_LT(largest.Bytes(), std::size_t(IniFile::kMaxFileBytes / 4));
    EXPECT_EQ(ini.Value("Hiss", "Set"), QString("1,2,3"));
}
