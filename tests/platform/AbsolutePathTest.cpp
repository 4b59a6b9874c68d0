// tests/platform/AbsolutePathTest.cpp — a user's file name made absolute and clean: a name
// starting with ':' is a file of the folder it is relative to, never one of Qt's resources, at
// each entry that goes through the helper (the command line and hand-over, typed folders,
// stored paths and lists).
#include "platform/riff/AbsolutePath.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(AbsolutePath, ANameIsAFileWhateverItStartsWith)
{
    struct Case {
        const char* name;
        QString folder;  // "" for the current folder
        QString given;
        QString expected;  // "<in>" stands for the folder made absolute
    };
    // clang-format off
    const Case cases[] = {
        {"empty stays empty",         "",         "",                ""},
        {"a relative name",           "",         "take.wav",        "<in>/take.wav"},
        {"a leading colon",           "",         ":take.wav",       "<in>/:take.wav"},
        {"a resource-like path",      "",         ":/icons/a.png",   "<in>/:/icons/a.png"},
        {"colons alone",              "",         "::",              "<in>/::"},
        {"a leading dash and blanks", "",         "-x take 2.wav",   "<in>/-x take 2.wav"},
        {"dots resolved",             "",         "a/./b/../:c.wav", "<in>/a/:c.wav"},
        {"absolute stays, cleaned",   "/music",   "//x//../:y.wav",  "/:y.wav"},
        {"in a folder",               "/music/a", ":take.wav",       "/music/a/:take.wav"},
        {"in a folder, up",           "/music/a", "../b.wav",        "/music/b.wav"},
        {"in a relative folder",      "sub",      ":take.wav",       "<in>/:take.wav"},
        {"in a colon folder",         ":lists",   "b.wav",           "<in>/b.wav"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = c.folder.startsWith('/')
                               ? c.folder
                               : QDir::cleanPath(QDir::currentPath() + '/' + c.folder);
        QString expected = c.expected;
        expected.replace("<in>", in);
        EXPECT_EQ(AbsoluteCleanPathIn(c.folder, c.given), expected);
        if (c.folder.isEmpty()) {
            EXPECT_EQ(AbsoluteCleanPath(c.given), expected);
        }
    }
}

// What the helper gives names the file for Qt's file classes too: a file ":take.wav" of a
// folder is found through it, where Qt's own joining takes the name for a resource.
TEST(AbsolutePath, TheFileOfAColonNameIsFound)
{
    const QString name = QStringLiteral(":take.wav");
    WriteFileBytes(TestFolder() + '/' + name, "RIFF");
    EXPECT_EQ(QDir(TestFolder()).absoluteFilePath(name), name) << "Qt takes it for a resource";
    const QFileInfo found(AbsoluteCleanPathIn(TestFolder(), name));
    EXPECT_TRUE(found.isFile());
    EXPECT_EQ(found.size(), 4);
}
