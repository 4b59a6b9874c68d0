// tests/shell/CommandLineTest.cpp — each argument one file, the options taken out, what asks for
// no program run told apart, and an unknown option refused.
#include "shell/CommandLine.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

using Action = CommandLine::Action;

// Describes a command line that parses without error; usage errors have tables of their own,
// because ExpectParsedAs demands an empty error text.
struct CommandLineCase {
    const char* name;
    QStringList arguments;
    Action action;
    bool showSplash;
    QStringList paths;  // "<cwd>" stands for the current folder
    // The toolkit's own options with their values, in the order given.
    QStringList toolkit;
};

// Fills in the folder when the case is checked, so the tables hold wherever the tests are started.
// The list is taken by value, which leaves the table's entry unchanged.
QStringList InCurrentFolder(QStringList paths)
{
    for (QString& path : paths) path.replace(QStringLiteral("<cwd>"), QDir::currentPath());
    return paths;
}

void ExpectParsedAs(const CommandLineCase& c)
{
    SCOPED_TRACE(c.name);
    const CommandLine line = CommandLine::Parse(c.arguments);
    // The checks are EXPECTs, so one failing case reports each differing field and the remaining
    // cases still run.
    EXPECT_EQ(line.action, c.action) << line.error.toStdString();
    EXPECT_EQ(line.showSplash, c.showSplash);
    // A relative path is made absolute against the folder current at start-up, at once: the
    // program never reads it against another folder later.
    EXPECT_EQ(line.paths, InCurrentFolder(c.paths));
    EXPECT_EQ(line.toolkitArguments, c.toolkit);
    EXPECT_TRUE(line.error.isEmpty());
}

}  // namespace

// Only the first "--" ends the options; a second one is a file name. Of the actions, help beats
// version and version beats the desktop entry, in whatever order they stand, and files beside them
// are still collected. "-platform" takes the next argument as its value, so "offscreen" must not
// end up among the files. Names with a leading colon become absolute because Qt would otherwise
// read ":/icons/a.wav" as a path into its built-in resources.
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
        {"a leading colon is a file", {":take.wav"},                 Action::Start, true,  {"<cwd>/:take.wav"}, {}},
        {"no resource path either", {":/icons/a.wav", "::"},         Action::Start, true,  {"<cwd>/:/icons/a.wav", "<cwd>/::"}, {}},
        {"colon, dash and blanks after --", {"--", "-x.wav", ":a b.wav"}, Action::Start, true, {"<cwd>/-x.wav", "<cwd>/:a b.wav"}, {}},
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
    for (const CommandLineCase& c : cases) ExpectParsedAs(c);
}

// One bad argument makes the whole line a usage error, even beside a valid file or a request for
// help.
TEST(CommandLine, AnUnknownOptionIsAUsageErrorThatNamesIt)
{
    struct Case {
        const char* name;
        QStringList arguments;
        // The piece the message must contain: the argument in quotes or, for an empty argument
        // that has nothing to quote, the words that describe it.
        QString named;
    };
    // A single dash is not taken as standard input, and "-take.wav" is refused as an option; such
    // a file has to be given as "./-take.wav" or after "--". "-platform" fails here because it
    // comes last and has no value.
    const Case cases[] = {
        {"unknown long option", {"a.wav", "--frobnicate"}, "'--frobnicate'"},
        {"unknown short option", {"-x"}, "'-x'"},
        {"a file named like an option, without --", {"-take.wav"}, "'-take.wav'"},
        {"a lone dash", {"-"}, "'-'"},
        {"an error wins over help", {"--bogus", "--help"}, "'--bogus'"},
        {"Qt's option without its value", {"a.wav", "-platform"}, "'-platform'"},
        {"an empty argument", {"a.wav", ""}, "empty argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = CommandLine::Parse(c.arguments);
        EXPECT_EQ(line.action, Action::UsageError);
        EXPECT_TRUE(line.error.contains(c.named)) << line.error.toStdString();
        // ErrorText is the form meant for the terminal: it puts the program's name before the bare
        // message and points to --help.
        EXPECT_TRUE(line.ErrorText().startsWith("Wavor32: "));
        EXPECT_TRUE(line.ErrorText().contains("--help"));
    }
    // 2 is the customary Unix exit code for wrong usage; scripts can tell it from success by that
    // value.
    EXPECT_EQ(CommandLine::kUsageErrorExitCode, 2);
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheVersionNamesTheProduct)
{
    const QString usage = CommandLine::UsageText();
    EXPECT_TRUE(usage.startsWith("Usage: Wavor32 [option...] [file...]\n"));
    for (const char* option :
         {"--help", "--version", "--install-desktop-entry", "--no-splash", "-nologo", "--"})
        EXPECT_TRUE(usage.contains(option)) << option;
    // Only the fixed beginning is compared, so the test holds when the version number changes.
    EXPECT_TRUE(CommandLine::VersionText().startsWith("Wavor Audio Restoration Tools "));
}

// A file URL becomes a plain path, with its escapes decoded once as bytes and then read as UTF-8:
// "%C3%A9" is the single letter é, and "100%25%2c%2C" gives "100%,,". The scheme is matched in
// either case, and the host may be missing or localhost. "--" stops options but not URLs, so a URL
// after it is still converted. "file:take.wav" has no slash after the colon and remains an
// ordinary relative name.
TEST(CommandLine, AFileUrlNamesItsLocalFile)
{
    // clang-format off
    const CommandLineCase cases[] = {
        {"as a file manager passes it", {"file:///home/u/a.wav"},               Action::Start, true, {"/home/u/a.wav"}, {}},
        {"blanks and UTF-8 escaped",    {"file:///music/take%201%20%C3%A9t%C3%A9.wav"}, Action::Start, true, {u8"/music/take 1 été.wav"}, {}},
        {"escapes of either case",      {"file:///music/100%25%2c%2C.wav"},      Action::Start, true, {"/music/100%,,.wav"}, {}},
        {"localhost",                   {"file://localhost/music/a.wav"},       Action::Start, true, {"/music/a.wav"}, {}},
        {"one slash",                   {"file:/music/a.wav"},                  Action::Start, true, {"/music/a.wav"}, {}},
        {"the scheme in capitals",      {"FILE:///music/a.wav"},                Action::Start, true, {"/music/a.wav"}, {}},
        {"made clean",                  {"file:///music/old/../a.wav"},         Action::Start, true, {"/music/a.wav"}, {}},
        {"beside a name and a switch",  {"a.wav", "file:///b.wav", "--nologo"}, Action::Start, false, {"<cwd>/a.wav", "/b.wav"}, {}},
        {"after --",                    {"--", "file:///b.wav"},                Action::Start, true, {"/b.wav"}, {}},
        {"a name that only starts so",  {"file:take.wav"},                      Action::Start, true, {"<cwd>/file:take.wav"}, {}},
    };
    // clang-format on
    for (const CommandLineCase& c : cases) ExpectParsedAs(c);
}

// The valid "a.wav" passed along with each URL must not rescue the line: the program is not to
// start with only some of the files asked for.
TEST(CommandLine, AUrlThatNamesNoLocalFileIsAUsageErrorThatSaysSo)
{
    struct Case {
        const char* name;
        QString url;
        // Three answers are told apart: a scheme other than file, a file URL whose host is another
        // computer, and a file URL that can't be turned into one local path.
        QString says;
    };
    // An escaped slash is refused because decoding would turn the single name "a%2Fb.wav" into a
    // folder and a file, and a zero byte because it would end the name early in C calls. "?" and
    // "#" start a query and a fragment in a URL, and a local path has neither.
    const Case cases[] = {
        {"a web address", "https://example.org/a.wav", "is not a local file"},
        {"another protocol", "sftp://host/music/a.wav", "is not a local file"},
        {"another computer", "file://studio/music/a.wav", "another computer (studio)"},
        {"a cut-short escape", "file:///music/a%2", "is not a file URL"},
        {"an escape that is no number", "file:///music/a%zz.wav", "is not a file URL"},
        {"an escaped slash", "file:///music/a%2Fb.wav", "is not a file URL"},
        {"an escaped zero byte", "file:///music/a%00.wav", "is not a file URL"},
        {"a query", "file:///music/a.wav?x=1", "is not a file URL"},
        {"a fragment", "file:///music/a.wav#start", "is not a file URL"},
        {"no path", "file://localhost", "is not a file URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = CommandLine::Parse({"a.wav", c.url});
        EXPECT_EQ(line.action, Action::UsageError);
        // The URL is quoted exactly as it was typed, escapes included, so the user can find it in
        // the command.
        EXPECT_TRUE(line.error.contains("'" + c.url + "'")) << line.error.toStdString();
        EXPECT_TRUE(line.error.contains(c.says)) << line.error.toStdString();
    }
}
