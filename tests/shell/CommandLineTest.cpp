// tests/shell/CommandLineTest.cpp — switches taken out, the rest opened as one path.
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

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
        {"nologo before the file",  {"-nologo", "a.wav"},                false, "a.wav"},
        {"nologo after the file",   {"a.wav", "--nologo"},               false, "a.wav"},
        {"no-splash alone",         {"--no-splash"},                     false, ""},
        {"unquoted blanks",         {"/music/my", "take.wav"},           true,  "/music/my take.wav"},
        {"unknown dash word kept",  {"-take.wav"},                       true,  "-take.wav"},
        {"after -- a switch is a path", {"--", "-nologo"},               true,  "-nologo"},
        {"switch then -- then file", {"--nologo", "--", "--", "x.wav"},  false, "-- x.wav"},
        {"slash word is a path",    {"/nologo"},                         true,  "/nologo"},
    };
    // clang-format on
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = CommandLine::Parse(c.arguments);
        EXPECT_EQ(line.showSplash, c.showSplash);
        EXPECT_EQ(line.path, c.path);
    }
}
