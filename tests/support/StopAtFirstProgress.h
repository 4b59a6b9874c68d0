// tests/support/StopAtFirstProgress.h — a status sink that presses the user's stop (g_bAbort) as
// soon as a run reports its first progress: how tests stop a long operation at a known point.
#pragma once
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"

class StopAtFirstProgress final : public IShellStatus {
public:
    int reports = 0;  // progress reports seen
    void SetStatusText(const QString&) override {}
    void SetStatusTextId(int) override {}
    void BeginStatusProgress(int64_t, int64_t) override {}
    void SetStatusProgress(int64_t) override
    {
        ++reports;
        g_bAbort = 1;
    }
    void EndStatusProgress() override {}
    int SetProgressDlgPos(int64_t) override { return 0; }
    void BeginProgress(int64_t, int64_t) override {}
    void EndProgress() override {}
};
