// platform/ui/ActiveWindowKeeper.h — gives the activation back to the window the user was in once
// something that took it has gone: a message box, a run's progress window, a sub-window. A window
// manager activates some other window when the active one closes (most often the main window),
// and the user's next key, Esc or typed value would go there instead.
//
//     { ActiveWindowKeeper keep; RunTheFilter(); }   // the filter window is active again
//
// GUI thread only.
#pragma once
#include <QPointer>
#include <QWidget>

class ActiveWindowKeeper {
public:
    ActiveWindowKeeper();  // remembers the active window (none: nothing to give back)
    // Gives the activation to `window` instead (the active window when null).
    explicit ActiveWindowKeeper(QWidget* window);
    ~ActiveWindowKeeper();  // activates it again when it is still shown and no longer active
    ActiveWindowKeeper(const ActiveWindowKeeper&) = delete;
    ActiveWindowKeeper& operator=(const ActiveWindowKeeper&) = delete;

private:
    QPointer<QWidget> m_window;
};
