// engine/ShellStatus.h — the status bar and progress services of the application shell, as the
// engine and the filters call them during long work. The main frame implements IShellStatus
// and installs it at start-up; until then (and in tests without one) every call does nothing,
// and SetProgressDlgPos answers 0. GUI thread only.
#pragma once
#include <QString>

#include <cstdint>

class IShellStatus {
public:
    virtual ~IShellStatus() = default;

    // Status-bar pane 0.
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetStatusTextId(int stringId) = 0;
    // Status-bar progress over [start, end]; ending shows "Ready" again.
    virtual void BeginStatusProgress(int64_t start, int64_t end) = 0;
    virtual void SetStatusProgress(int64_t position) = 0;
    virtual void EndStatusProgress() = 0;
    // When the application's progress dialog is open: sets its position, dispatches pending
    // events and answers nonzero; otherwise does nothing and answers 0.
    virtual int SetProgressDlgPos(int64_t position) = 0;
    // The main frame's run progress: status-bar progress over [start, end] with a one-second
    // timer that follows the run's progress (CRunProgress); EndProgress stops it and shows "Ready".
    virtual void BeginProgress(int64_t start, int64_t end) = 0;
    virtual void EndProgress() = 0;
};

// Installs the shell's implementation (not owned; null removes it). Returns the previous one.
IShellStatus* SetShellStatus(IShellStatus* status);
IShellStatus* GetShellStatus();

// Forwarders that do nothing while no shell is installed.
void ShellSetStatusText(const QString& text);
void ShellSetStatusTextId(int stringId);
void ShellBeginStatusProgress(int64_t start, int64_t end);
void ShellSetStatusProgress(int64_t position);
void ShellEndStatusProgress();
int ShellSetProgressDlgPos(int64_t position);
void ShellBeginProgress(int64_t start, int64_t end);
void ShellEndProgress();
