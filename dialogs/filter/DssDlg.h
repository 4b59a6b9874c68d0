// dialogs/filter/DssDlg.h — CDssDlg, the "Dynamic Spectral Subtraction" window: the reference mode,
// the attenuation, the channel time offset (a slider for the coarse value, a knob that turns it
// sample by sample and wraps every hundred steps), the FFT size, the advance and the output
// level, Keep Residue and Bypass.
//
// Parameters handed to the filter (the rest 0): [0] attenuation, [1] offset in samples,
// [2] mode, [3] FFT size index 0..5, [4] advance %, [5] output level in tenths of a dB.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CMacSliderCtrl;
class CNumEdit;
class CRoundSliderCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

// How far one movement of a knob that wraps at 100 turned it: the difference, taken the short
// way round (from 95 to 5 is +10, from 5 to 95 is -10).
int KnobDelta(int previous, int now);
// The offset as time: "%8.3fms" of samples / rate in milliseconds; empty without a recording.
QString OffsetTimeText(int samples, int rate, bool haveRecording);

class CDssDlg final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kSpectralSubtraction;
    static constexpr int kDefaultSizeIndex = 3;  // "2048"
    explicit CDssDlg(QWidget* parent = nullptr);
    ~CDssDlg() override;

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // The fine knob moved to that position.
    void OnKnob(int position);

    QComboBox* Mode() const { return m_mode; }
    CNumEdit* Attenuation() const { return m_attenuation; }
    CNumEdit* Offset() const { return m_offset; }
    CRoundSliderCtrl* Knob() const { return m_knob; }
    QLabel* TimeText() const { return m_time; }
    QComboBox* FftSize() const { return m_fftSize; }
    QSpinBox* Advance() const { return m_advance; }
    CNumEdit* OutputLevel() const { return m_level; }
    QCheckBox* KeepResidue() const { return m_keepResidue; }
    QCheckBox* Bypass() const { return m_bypass; }

private:
    void BuildControls();
    void ConnectControls();
    void ShowTime();

    QComboBox *m_mode, *m_fftSize;
    CNumEdit *m_attenuation, *m_offset, *m_level;
    CMacSliderCtrl *m_attenuationSlider, *m_offsetSlider, *m_levelSlider;
    CRoundSliderCtrl* m_knob;
    int m_nKnobPosition = 50;  // where the knob was last
    QLabel* m_time;
    QSpinBox* m_advance;
    QCheckBox *m_keepResidue, *m_bypass;
};
