// platform/ui/ToolWindow.h — single-instance modeless tool windows held in global pointers.
// A tool window exists at most once. Its global holds it from creation until the window is
// closed (or hidden: a hidden tool window is finished with and goes as well); the window is
// then destroyed at the next turn of the event loop, but the global is cleared at once, so
// `if (g_pSpectrum)` tells whether a live window exists and a window closed and reopened in
// the same turn of the event loop is a new window that its global keeps.
//
//     CSpectrum* g_pSpectrum = nullptr;
//     ToggleToolWindow(g_pSpectrum, [&] { return new CSpectrum(mainFrame); });
//
// `make` returns a new window (owned by its parent widget, or by nobody); it is shown and
// raised. Everything here runs on the GUI thread.
#pragma once
#include <QObject>
#include <QWidget>

#include <functional>

// Calls `release` once when the window is closed, hidden by the program or destroyed, and
// has it deleted at the next turn of the event loop when it was closed or hidden.
void WatchToolWindowEnd(QWidget* window, std::function<void()> release);

// Stores the window in the global, marks it to be deleted when closed and arranges for the
// global to be cleared when the window ends (only while it still holds this window).
template <class W>
void HoldToolWindow(W* window, W*& global)
{
    global = window;
    if (!window) return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    W** slot = &global;
    WatchToolWindowEnd(window, [slot, window] {
        if (*slot == window) *slot = nullptr;
    });
}

// Shows and raises a tool window and gives it the focus.
void BringToolWindowToTop(QWidget* window);

// Creates the window on first use; brings it to the top either way. Returns it.
template <class W, class Make>
W* OpenToolWindow(W*& global, Make make)
{
    if (!global) HoldToolWindow<W>(make(), global);
    if (global) BringToolWindowToTop(global);
    return global;
}

// Closes the window when it exists (returns false), otherwise creates and shows it (true).
template <class W, class Make>
bool ToggleToolWindow(W*& global, Make make)
{
    if (global) {
        global->close();
        return false;
    }
    OpenToolWindow(global, make);
    return true;
}
