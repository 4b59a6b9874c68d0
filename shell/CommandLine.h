// shell/CommandLine.h — the program's command line: the switches it recognises are taken out,
// and what remains is the one path to open (its words joined by single blanks, so that a path
// with blanks given without quotes still arrives whole).
// Recognised switches: "-nologo", "--nologo" and "--no-splash" (no splash, no tip of the day);
// "--install-desktop-entry" (write the desktop entry that offers this program for its file
// types; no start writes it otherwise).
// After "--" every word belongs to the path. Anything else, a word starting with '-' included,
// is part of the path. The path is made absolute (against the current folder at start-up) and
// clean.
#pragma once
#include <QString>
#include <QStringList>

struct CommandLine {
    bool showSplash = true;  // false after a splash-suppressing switch
    bool installDesktopEntry = false;
    QString path;  // empty when no file is named

    // arguments: the words after the program's name.
    static CommandLine Parse(const QStringList& arguments);
};
