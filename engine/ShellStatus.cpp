// engine/ShellStatus.cpp — see ShellStatus.h.
#include "ShellStatus.h"

#include "platform/ServiceSlot.h"

namespace {
// Holds the one shell pointer that the functions below share; each forwarder looks it up afresh,
// so a newly installed shell, or null, takes effect from the next call.
ServiceSlot<IShellStatus> g_shellStatus;
}

IShellStatus* SetShellStatus(IShellStatus* status)
{
    return g_shellStatus.Install(status);
}

IShellStatus* GetShellStatus()
{
    return g_shellStatus.Get();
}

void ShellSetStatusText(const QString& text)
{
    // One lookup serves both the null test and the call.
    if (IShellStatus* status = g_shellStatus.Get()) status->SetStatusText(text);
}

void ShellSetStatusTextId(int stringId)
{
    if (IShellStatus* status = g_shellStatus.Get()) status->SetStatusTextId(stringId);
}

void ShellBeginStatusProgress(int64_t start, int64_t end)
{
    if (IShellStatus* status = g_shellStatus.Get()) status->BeginStatusProgress(start, end);
}

void ShellSetStatusProgress(int64_t position)
{
    if (IShellStatus* status = g_shellStatus.Get()) status->SetStatusProgress(position);
}

void ShellEndStatusProgress()
{
    if (IShellStatus* status = g_shellStatus.Get()) status->EndStatusProgress();
}

int ShellSetProgressDlgPos(int64_t position)
{
    IShellStatus* status = g_shellStatus.Get();
    // 0 means no shell or no open dialog alike; without a shell, no pending events are dispatched
    // either.
    return status ? status->SetProgressDlgPos(position) : 0;
}

// Nothing here pairs this with ShellEndProgress: a caller that returns early leaves the shell's
// timer running.
void ShellBeginProgress(int64_t start, int64_t end)
{
    if (IShellStatus* status = g_shellStatus.Get()) status->BeginProgress(start, end);
}

void ShellEndProgress()
{
    if (IShellStatus* status = g_shellStatus.Get()) status->EndProgress();
}
