// tests/dialogs/filter/FilterWindowsFrame.h — the real program frame with the filter dialog factory
// and the run driver plugged in, as the program does at start-up; the factory and the driver
// installed before are put back when it goes. Header only: for the test executables that link
// the shell.
#pragma once
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FilterRunService.h"
#include "shell/FilterDialogServices.h"
#include "tests/shell/ProgramFrameFixture.h"

#include <utility>

struct FilterWindowsFrame : ProgramFrame {
    FilterRunner previousRunner = SetFilterRunner(
        [this](int type, COvFilter* f, IFilterDialogLink* d, bool preview, ChannelMode mode) {
            return frame->Runs().RunFilter(type, f, d, preview, mode);
        });
    CreateFilterDialogFn previousFactory = SetCreateFilterDialog(&CreateFilterDialog);

    ~FilterWindowsFrame()
    {
        SetCreateFilterDialog(previousFactory);
        SetFilterRunner(std::move(previousRunner));
    }
};
