// tests/dialogs/filter/HarnessRunner.h — a run service for window tests: every run a window starts
// runs its filter over `input` through the real block loop (as the main frame's driver does),
// keeps what the run wrote, counts the runs and remembers which were previews. `during`, when
// set, is called inside each run before the filter runs (a window's state mid-run).
#pragma once
#include "dialogs/filter/FilterRunService.h"
#include "tests/filters/support/FilterHarness.h"
#include "tests/support/TestEnvironment.h"

#include <functional>
#include <utility>
#include <vector>

struct HarnessRunner {
    TestAudio input;
    TestAudio output;
    int runs = 0;
    std::vector<bool> previews;
    std::function<void()> during;
    explicit HarnessRunner(TestAudio in) : input(std::move(in))
    {
        SetFilterRunner(
            [this](int, COvFilter* filter, IFilterDialogLink*, bool preview, ChannelMode) {
                ++runs;
                previews.push_back(preview);
                if (during) during();
                FilterRunResult_ r = RunFilterOnAudio(*filter, input, TestFolder());
                output = r.output;
                return r.result == 0 ? 1 : 0;
            });
    }
    ~HarnessRunner() { SetFilterRunner(nullptr); }
    HarnessRunner(const HarnessRunner&) = delete;
    HarnessRunner& operator=(const HarnessRunner&) = delete;
};
