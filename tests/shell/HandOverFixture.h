// tests/shell/HandOverFixture.h — what the single-instance tests share: XDG_RUNTIME_DIR pointed
// at a folder of the test and restored afterwards, a running program with a later start, and
// the later start's hand-over run on another thread while this one turns its event loop.
// Header only.
#pragma once
#include "shell/SingleInstance.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestEnvironment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLocalSocket>
#include <QStringList>

#include <sys/stat.h>

#include <atomic>
#include <thread>

// Restores XDG_RUNTIME_DIR as it was when the test began.
class RuntimeDirGuard {
public:
    RuntimeDirGuard()
        : m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), m_old(qgetenv("XDG_RUNTIME_DIR"))
    {
    }
    ~RuntimeDirGuard()
    {
        if (m_had)
            qputenv("XDG_RUNTIME_DIR", m_old);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeDirGuard(const RuntimeDirGuard&) = delete;
    RuntimeDirGuard& operator=(const RuntimeDirGuard&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// Points XDG_RUNTIME_DIR at a private folder of the running test (restore it with a guard).
inline void UseTestRuntimeFolder()
{
    const QString folder = TestFolder() + "/run";
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

// The running program and a later start of it, their lock and socket in the test's folder.
struct RunningAndLaterStart {
    RuntimeDirGuard guard;
    bool folderSet = (UseTestRuntimeFolder(), true);  // before the two below are made
    CSingleInstance running{TestFolder() + "/settings.ini"};
    const CSingleInstance later{TestFolder() + "/settings.ini"};
};

// Hands the paths over from another thread, as a later start does, while this thread turns
// its event loop; true when the running program confirmed them.
inline bool HandOverFromAnotherStart(const CSingleInstance& start, const QStringList& paths)
{
    std::atomic<bool> ended{false};
    bool confirmed = false;
    std::thread starter([&] {
        confirmed = start.HandOver(paths);
        ended = true;
    });
    WaitUntil([&] { return ended.load(); });
    starter.join();
    return confirmed;
}

// True when no connection of the running program is open any more (each one closed, or freed
// already: a socket closed in a nested event loop may be freed only once that loop has ended).
inline bool NoConnectionOpen(const CSingleInstance& running)
{
    for (const QLocalSocket* socket : running.findChildren<QLocalSocket*>())
        if (socket->state() != QLocalSocket::UnconnectedState) return false;
    return true;
}

// What a modal window's event loop does while a later start ends: it turns until the start's
// connection is closed, and frees the closed connection. True when both happened.
inline bool TurnUntilTheConnectionIsClosedAndFreed(const CSingleInstance& running)
{
    if (!WaitUntil([&running] { return NoConnectionOpen(running); }, 5000)) return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return running.findChildren<QLocalSocket*>().isEmpty();
}
