// tests/shell/CommandLineTest.cpp — switches taken out, the rest opened as one path.
#include "shell/CommandLine.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    bool showSplash;
    QString path;
};

}  // namespace

TEST(CommandLine, TakesOutItsSwitchesAndKeepsTheRestAsOnePath)
{
    // clang-format off
    const CommandLineCase cases[] = {
        {"nothing",                 {},                                  true,  ""},
        {"a file",                  {"/music/take 1.wav"},               true,  "/music/take 1.wav"},
        {"nologo before the file",  {"-nologo", "a.wav"},                false, "<cwd>/a.wav"},
        {"nologo after the file",   {"a.wav", "--nologo"},               false, "<cwd>/a.wav"},
        {"no-splash alone",         {"--no-splash"},                     false, ""},
        {"unquoted blanks",         {"/music/my", "take.wav"},           true,  "/music/my take.wav"},
        {"unknown dash word kept",  {"-take.wav"},                       true,  "<cwd>/-take.wav"},
        {"after -- a switch is a path", {"--", "-nologo"},               true,  "<cwd>/-nologo"},
        {"switch then -- then file", {"--nologo", "--", "--", "x.wav"},  false, "<cwd>/-- x.wav"},
        {"slash word is a path",    {"/nologo"},                         true,  "/nologo"},
        {"dots are resolved",       {"/music/old/../take.wav"},          true,  "/music/take.wav"},
        {"relative with dots",      {"sub/../b.wav"},                    true,  "<cwd>/b.wav"},
    };
    // clang-format on
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = CommandLine::Parse(c.arguments);
        EXPECT_EQ(line.showSplash, c.showSplash);
        // A relative path is made absolute against the folder current at start-up, at once:
        // the program never reads it against another folder later.
        QString expected = c.path;
        expected.replace(QStringLiteral("<cwd>"), QDir::currentPath());
        EXPECT_EQ(line.path, expected);
    }
}

TEST(CommandLine, TheDesktopEntryIsWrittenOnlyWhenAsked)
{
    EXPECT_FALSE(CommandLine::Parse({"/music/a.wav"}).installDesktopEntry);
    const CommandLine asked = CommandLine::Parse({"--install-desktop-entry", "/music/a.wav"});
    EXPECT_TRUE(asked.installDesktopEntry);
    EXPECT_EQ(asked.path, "/music/a.wav");
    const CommandLine named = CommandLine::Parse({"--", "--install-desktop-entry"});
    EXPECT_FALSE(named.installDesktopEntry);
    EXPECT_EQ(named.path, QDir::currentPath() + "/--install-desktop-entry");
}
