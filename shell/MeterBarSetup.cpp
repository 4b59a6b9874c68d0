// shell/MeterBarSetup.cpp — the meter bar's LED and Reset button.
#include "MeterBarSetup.h"

#include "platform/ui/Led.h"
#include "platform/ui/ShadeButton.h"
#include "platform/ui/SubclassControl.h"

#include <QColor>

namespace {

void SetUpLed(IMeterBarControls& bar)
{
    CLed* led = SubclassControl<CLed>(bar.FindControl(kMeterLedControlId));
    if (led == nullptr) return;
    led->SetLed(CLed::kRed, CLed::kLit, CLed::kRound);
    bar.AttachLed(led);
}

void SetUpResetButton(IMeterBarControls& bar)
{
    auto* button = SubclassControl<CxShadeButton>(bar.FindControl(kMeterResetControlId));
    if (button == nullptr) return;
    button->SetShadeEffect(kMeterResetShadeType, kMeterResetGranularity, kMeterResetHighlight,
                           kMeterResetColouring,
                           QColor(kMeterResetRed, kMeterResetGreen, kMeterResetBlue));
    button->SetTextFlags(kMeterResetTextFlags);
    bar.AttachResetButton(button);
}

}  // namespace

int SetUpMeterBarControls(IMeterBarControls& bar, int leftId, int rightId, bool bDefaultColors)
{
    bar.SetLevelControlIds(leftId, rightId);
    SetUpLed(bar);
    if (!bDefaultColors) SetUpResetButton(bar);
    return 1;
}
