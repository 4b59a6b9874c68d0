// shell/DisplayCheck.h — whether the program has a display to open its windows on, told in one
// line before the toolkit is started: without it, Qt's window-system plug-in aborts the process
// (SIGABRT) with a message about reinstalling the application.
//
//     if (const QString line = DisplayCheck::MissingDisplay(options); !line.isEmpty()) ...
//     { DisplayCheck check(options); QApplication app(...); }   // or one line and status 1
//
// The window system is the one Qt would load: "-platform name" on the command line, else
// QT_QPA_PLATFORM, else the X11 one (or Wayland in a Wayland session). X11 and Wayland need a
// display named (DISPLAY or "-display", WAYLAND_DISPLAY or the session's socket); the others
// (offscreen, vnc, eglfs, linuxfb, ...) need none. GUI thread, before and around the
// QApplication's construction.
#pragma once
#include <QString>
#include <QStringList>

class DisplayCheck {
public:
    static constexpr int kNoDisplayExitCode = 1;

    // One line (ending with a line break) saying that there is no display, when the window
    // system Qt would load needs one and none is named; empty otherwise.
    // toolkitArguments: Qt's options of the command line (CommandLine::toolkitArguments).
    static QString MissingDisplay(const QStringList& toolkitArguments);

    // While it lives: a window system that cannot be started (a display named but not there)
    // ends the process with kNoDisplayExitCode and one line on standard error, instead of Qt's
    // abort; Qt's own messages of those moments are held back, and given out when the
    // window system started after all.
    explicit DisplayCheck(const QStringList& toolkitArguments);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;
};
