// platform/ui/ToolWindow.h — single-instance modeless tool windows held in global pointers.
// A tool window exists at most once. Its global holds it from creation until the window is
// destroyed; closing the window destroys it (at the next turn of the event loop) and the
// global clears itself then, so `if (g_pSpectrum)` always tells whether the window exists.
//
//     CSpectrum* g_pSpectrum = nullptr;
//     ToggleToolWindow(g_pSpectrum, [&] { return new CSpectrum(mainFrame); });
//
// `make` returns a new window (owned by its parent widget, or by nobody); it is shown and
// raised. Everything here runs on the GUI thread.
#pragma once
#include <QObject>
#include <QWidget>

// Stores the window in the global, marks it to be deleted when closed and arranges for the
// global to be cleared when the window is destroyed (only while it still holds this window).
template <class W>
void HoldToolWindow(W* window, W*& global)
{
    global = window;
    if (!window) return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    W** slot = &global;
    QObject::connect(window, &QObject::destroyed, [slot, window] {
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
