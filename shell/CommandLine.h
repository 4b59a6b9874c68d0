// shell/CommandLine.h — the program's command line, read before any window exists. Each argument
// that is not an option is one file to open (a name with blanks arrives whole, quoted by the
// shell), made absolute against the current folder and clean (":take.wav" too: a name never
// names one of Qt's resources); an empty argument is a usage error. "--" ends the options, so
// a file named like an option is given after it (or as "./-name"). A "file:" URL, as file managers
// and browsers pass one ("file:///music/a%20b.wav", "file://localhost/...", "file:/..."), names its
// local file, its %XX escapes decoded to the name's bytes; a URL of another computer or of
// another kind ("http://...", "sftp://...") is a usage error.
// Options: "--help" / "-h" and "--version" answer on standard output; "--install-desktop-entry"
// writes the desktop entry and the icon and ends; "-nologo", "--nologo" and "--no-splash" start
// without splash and tip of the day. Qt's own window-system options ("-platform name",
// "-style name", ...) are kept apart for the application object. Any other word starting with
// '-' is a usage error.
#pragma once
#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action {
        Start,                // the program, opening `paths`
        Help,                 // print UsageText(), end with 0
        Version,              // print VersionText(), end with 0
        InstallDesktopEntry,  // write the entry and the icon, say where, end
        UsageError,           // print `error` and a hint on standard error, end with 2
    };
    static constexpr int kUsageErrorExitCode = 2;

    Action action = Action::Start;
    bool showSplash = true;        // false after a splash-suppressing switch
    QStringList paths;             // in the order given; empty when no file is named
    QStringList toolkitArguments;  // Qt's options with their values, in the order given
    QString error;                 // for UsageError: what was wrong, one line

    // arguments: the words after the program's name.
    static CommandLine Parse(const QStringList& arguments);

    static QString UsageText();    // several lines, ends with a line break
    static QString VersionText();  // ends with a line break
    // The usage error's text: the program's name, the error, and where to find the usage.
    QString ErrorText() const;
};
