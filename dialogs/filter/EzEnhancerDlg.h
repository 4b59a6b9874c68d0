// dialogs/filter/EzEnhancerDlg.h — CEnhancerDlg, the "EZ Enhancer" window: the exciter amount, the
// level and three tone controls (bass, mids, treble), with a clip light that a poll of the
// filter's clip flag flashes while a run goes on. A tone slider's value is the valve's cut at
// that band in hundredths of a dB, so its top end (-1000) is the largest boost.
//
// Parameters handed to the filter (the rest 0): [0] exciter (the valve's mix, percent), [1] level
// (punch and crunch's input trim), [2] bass, [3] mids, [4] treble.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

class CLed;
class CMacSliderCtrl;
class CNumEdit;
class QCheckBox;
class QTimer;

class CEnhancerDlg final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kEzEnhancer;
    static constexpr int kSkinSet = 2;
    static constexpr int kToneLimit = 1000, kToneTick = 500;
    static constexpr int kClipPollMs = 200, kClipPingMs = 500;
    explicit CEnhancerDlg(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // The poll: a clip since the last one flashes the light.
    void OnTimer();

    CNumEdit* Exciter() const { return m_exciter; }
    CNumEdit* Level() const { return m_level; }
    CMacSliderCtrl* Bass() const { return m_bass; }
    CMacSliderCtrl* Mids() const { return m_mids; }
    CMacSliderCtrl* Treble() const { return m_treble; }
    QCheckBox* Bypass() const { return m_bypass; }
    CLed* ClipLed() const { return m_clip; }
    QTimer* PollTimer() const { return m_timer; }

private:
    void BuildControls();
    CMacSliderCtrl* MakeToneSlider();

    CNumEdit *m_exciter, *m_level;
    CMacSliderCtrl *m_bass, *m_mids, *m_treble;
    QCheckBox* m_bypass;
    CLed* m_clip;
    QTimer* m_timer;
    bool m_showing = false;  // the controls are being filled: the tone sliders stay quiet
};
