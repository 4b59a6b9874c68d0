// tests/shell/CommandLineTest.cpp — each argument one file, the options taken out, what asks for
// no program run told apart, and an unknown option refused.
#include "shell/CommandLine.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

using Action = CommandLine::Action;

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    Action action;
    bool showSplash;
    QStringList paths;  // "<cwd>" stands for the current folder
    QStringList toolkit;
};

QStringList InCurrentFolder(QStringList paths)
{
    for (QString& path : paths) path.replace(QStringLiteral("<cwd>"), QDir::currentPath());
    return paths;
}

}  // namespace

TEST(CommandLine, EachArgumentIsOneFileAndTheOptionsAreTakenOut)
{
    // clang-format off
    const CommandLineCase cases[] = {
        {"nothing",                 {},                              Action::Start, true,  {}, {}},
        {"a file with blanks",      {"/music/take 1.wav"},           Action::Start, true,  {"/music/take 1.wav"}, {}},
        {"two files",               {"a.wav", "/music/b.wav"},       Action::Start, true,  {"<cwd>/a.wav", "/music/b.wav"}, {}},
        {"nologo before the file",  {"-nologo", "a.wav"},            Action::Start, false, {"<cwd>/a.wav"}, {}},
        {"nologo after the file",   {"a.wav", "--nologo"},           Action::Start, false, {"<cwd>/a.wav"}, {}},
        {"no-splash alone",         {"--no-splash"},                 Action::Start, false, {}, {}},
        {"after -- a switch is a file", {"--", "-nologo", "--help"}, Action::Start, true,  {"<cwd>/-nologo", "<cwd>/--help"}, {}},
        {"a dash name as ./-name",  {"./-take.wav"},                 Action::Start, true,  {"<cwd>/-take.wav"}, {}},
        {"a second -- is a file",   {"--nologo", "--", "--"},        Action::Start, false, {"<cwd>/--"}, {}},
        {"slash word is a path",    {"/nologo"},                     Action::Start, true,  {"/nologo"}, {}},
        {"dots are resolved",       {"/music/old/../take.wav"},      Action::Start, true,  {"/music/take.wav"}, {}},
        {"relative with dots",      {"sub/../b.wav"},                Action::Start, true,  {"<cwd>/b.wav"}, {}},
        {"Qt's options kept apart", {"-platform", "offscreen", "a.wav", "--style=fusion", "-reverse"},
                                    Action::Start, true, {"<cwd>/a.wav"}, {"-platform", "offscreen", "--style=fusion", "-reverse"}},
        {"help",                    {"--help"},                      Action::Help,    true, {}, {}},
        {"h",                       {"a.wav", "-h"},                 Action::Help,    true, {"<cwd>/a.wav"}, {}},
        {"version",                 {"--version"},                   Action::Version, true, {}, {}},
        {"help before version",     {"--version", "--help"},         Action::Help,    true, {}, {}},
        {"desktop entry",           {"--install-desktop-entry"},     Action::InstallDesktopEntry, true, {}, {}},
        {"version before the entry", {"--install-desktop-entry", "--version"}, Action::Version, true, {}, {}},
    };
    // clang-format on
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = CommandLine::Parse(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.showSplash, c.showSplash);
        // A relative path is made absolute against the folder current at start-up, at once:
        // the program never reads it against another folder later.
        EXPECT_EQ(line.paths, InCurrentFolder(c.paths));
        EXPECT_EQ(line.toolkitArguments, c.toolkit);
        EXPECT_TRUE(line.error.isEmpty());
    }
}

TEST(CommandLine, AnUnknownOptionIsAUsageErrorThatNamesIt)
{
    struct Case {
        const char* name;
        QStringList arguments;
        QString named;
    };
    const Case cases[] = {
        {"unknown long option", {"a.wav", "--frobnicate"}, "'--frobnicate'"},
        {"unknown short option", {"-x"}, "'-x'"},
        {"a file named like an option, without --", {"-take.wav"}, "'-take.wav'"},
        {"a lone dash", {"-"}, "'-'"},
        {"an error wins over help", {"--bogus", "--help"}, "'--bogus'"},
        {"Qt's option without its value", {"a.wav", "-platform"}, "'-platform'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = CommandLine::Parse(c.arguments);
        EXPECT_EQ(line.action, Action::UsageError);
        EXPECT_TRUE(line.error.contains(c.named)) << line.error.toStdString();
        EXPECT_TRUE(line.ErrorText().startsWith("Wavor32: "));
        EXPECT_TRUE(line.ErrorText().contains("--help"));
    }
    EXPECT_EQ(CommandLine::kUsageErrorExitCode, 2);
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheVersionNamesTheProduct)
{
    const QString usage = CommandLine::UsageText();
    EXPECT_TRUE(usage.startsWith("Usage: Wavor32 [option...] [file...]\n"));
    for (const char* option :
         {"--help", "--version", "--install-desktop-entry", "--no-splash", "-nologo", "--"})
        EXPECT_TRUE(usage.contains(option)) << option;
    EXPECT_TRUE(CommandLine::VersionText().startsWith("Wavor Audio Restoration Tools "));
}
