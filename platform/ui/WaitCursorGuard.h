// platform/ui/WaitCursorGuard.h — the wait cursor over the whole application for the lifetime
// of the guard, given back on every path out of the scope. Guards nest: each restores one.
#pragma once
#include <QGuiApplication>

class WaitCursorGuard {
public:
    WaitCursorGuard() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursorGuard() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursorGuard(const WaitCursorGuard&) = delete;
    WaitCursorGuard& operator=(const WaitCursorGuard&) = delete;
};
