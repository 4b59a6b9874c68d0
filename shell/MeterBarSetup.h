// shell/MeterBarSetup.h — set-up of the level-meter bar's controls by the main frame: the bar
// learns the ids of its two level controls, its control 1627 becomes its clip LED (a CLed) and,
// unless the default colours are chosen, its "Reset" button 1929 becomes a shaded button in the
// program's meter-bar style.
#pragma once

class CLed;
class CxShadeButton;
class QWidget;

inline constexpr int kMeterLeftLevelId = 1628;  // ids the main frame passes
inline constexpr int kMeterRightLevelId = 1629;
inline constexpr int kMeterLedControlId = 1627;    // the clip LED
inline constexpr int kMeterResetControlId = 1929;  // the "Reset" button

// What the set-up needs of the meter bar; the bar implements it.
class IMeterBarControls {
public:
    virtual ~IMeterBarControls() = default;
    // Stores the ids of the left and right level controls.
    virtual void SetLevelControlIds(int leftId, int rightId) = 0;
    // The bar's child control with that "controlId" (platform/ui/SubclassControl.h); null when
    // there is none.
    virtual QWidget* FindControl(int controlId) = 0;
    // The LED and the shaded Reset button that now stand where the plain controls were (the
    // plain ones are deleted): the bar keeps them and connects to them.
    virtual void AttachLed(CLed* led) = 0;
    virtual void AttachResetButton(CxShadeButton* button) = 0;
};

// The Reset button's style: shade type, granularity, highlight, colouring, colour (RGB), text
// style word.
inline constexpr int kMeterResetShadeType = 7;
inline constexpr int kMeterResetGranularity = 8;
inline constexpr int kMeterResetHighlight = 15;
inline constexpr int kMeterResetColouring = 5;
inline constexpr int kMeterResetRed = 195, kMeterResetGreen = 61, kMeterResetBlue = 32;
inline constexpr unsigned kMeterResetTextFlags = 0x4000;

// Stores the two ids in the bar; replaces control 1627 by a CLed set to red, lit, round; unless
// bDefaultColors (the "DefaultColors" setting, settings::kDefaultColors), replaces control
// 1929 by a CxShadeButton in the style above. A control the bar does not have is skipped.
// Returns 1.
int SetUpMeterBarControls(IMeterBarControls& bar, int leftId, int rightId, bool bDefaultColors);
