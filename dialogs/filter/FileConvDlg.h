// dialogs/filter/FileConvDlg.h — CFileConv, the "File Conversion" window: one radio group of
// eleven conversions (stereo to mono, stereo layouts, mono to stereo), a gain per channel, a
// time offset between the channels and a phase switch per channel. The conversion chosen is
// also the run's channel mode, so the destination gets the right channel count.
//
// Parameters handed to the filter (the rest 0): [0] left gain, [1] right gain (tenths of a dB),
// [2] time offset (hundredths of a millisecond), [3] conversion mode, [4] invert L, [5] invert R.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QLabel;

class CFileConv final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kFileConversion;
    static constexpr int kRadioCount = 11;
    explicit CFileConv(QWidget* parent = nullptr);

    // The conversion mode of a radio index (the order of the buttons), and the index showing a
    // mode; a mode no radio has shows as the first one.
    static int ModeOfRadio(int radio);
    static int RadioOfMode(int mode);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    // The choice is fitted to the newly active recording's channels.
    void OnActiveViewChanged(CWavorView* view) override;

    int GetMode() const;
    CNumEdit* LeftGain() const { return m_left; }
    CNumEdit* RightGain() const { return m_right; }
    CNumEdit* TimeOffset() const { return m_offset; }
    QButtonGroup* Conversion() const { return m_conversion; }
    QCheckBox* InvertLeft() const { return m_invertLeft; }
    QCheckBox* InvertRight() const { return m_invertRight; }
    QCheckBox* Bypass() const { return m_bypass; }

private:
    void BuildControls();
    // Both gains back to 0 dB and shown, then the mode's rule: L+R takes -6 dB on each, a
    // left-only mode hides the right gain, a right-only mode the left.
    void ShowGainsFor(int mode);
    void EnableConversion(bool enable);
    void FitConversionToSource();

    CNumEdit *m_left, *m_right, *m_offset;
    QLabel *m_leftLabel, *m_rightLabel;
    QButtonGroup* m_conversion;
    QCheckBox *m_invertLeft, *m_invertRight, *m_bypass;
};
