// engine/ShellStatus.cpp — see ShellStatus.h.
#include "ShellStatus.h"

namespace {
IShellStatus* g_shellStatus = nullptr;
}

IShellStatus* SetShellStatus(IShellStatus* status)
{
    IShellStatus* previous = g_shellStatus;
    g_shellStatus = status;
    return previous;
}

IShellStatus* GetShellStatus()
{
    return g_shellStatus;
}

void ShellSetStatusText(const QString& text)
{
    if (g_shellStatus) g_shellStatus->SetStatusText(text);
}

void ShellSetStatusTextId(int stringId)
{
    if (g_shellStatus) g_shellStatus->SetStatusTextId(stringId);
}

void ShellBeginStatusProgress(int64_t start, int64_t end)
{
    if (g_shellStatus) g_shellStatus->BeginStatusProgress(start, end);
}

void ShellSetStatusProgress(int64_t position)
{
    if (g_shellStatus) g_shellStatus->SetStatusProgress(position);
}

void ShellEndStatusProgress()
{
    if (g_shellStatus) g_shellStatus->EndStatusProgress();
}

int ShellSetProgressDlgPos(int64_t position)
{
    return g_shellStatus ? g_shellStatus->SetProgressDlgPos(position) : 0;
}

void ShellBeginProgress(int64_t start, int64_t end)
{
    if (g_shellStatus) g_shellStatus->BeginProgress(start, end);
}

void ShellEndProgress()
{
    if (g_shellStatus) g_shellStatus->EndProgress();
}
