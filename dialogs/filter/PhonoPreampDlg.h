// dialogs/filter/PhonoPreampDlg.h — CPhonoPreampDlg, the "Virtual Phono Preamp" window: the preamp
// hardware and record type (its equalisation curve), volume, balance, bass, mids and treble,
// rumble filter, mono and the tone switch. While a run goes on a timer polls the filter's clip
// state and flashes the Overload light.
//
// Parameters handed to the filter (p10 0): [0] hardware 0-2, [1] record type 0-4, [2] volume
// (0.1 dB), [3] balance %, [4]-[6] bass, mids, treble (0.1 dB), [7] rumble, [8] mono, [9] tone.
#pragma once
#include "EffectControls.h"
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

#include <QTimer>

class CLed;
class QButtonGroup;
class QCheckBox;

class CPhonoPreampDlg final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kPhonoPreamp;
    static constexpr int kPollMs = 200;
    static constexpr int kClipFlashMs = 200;
    explicit CPhonoPreampDlg(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;

    // The clip poll of the run timer (GUI thread): flashes the light when the filter clipped.
    void PollClip();
    bool IsPolling() const { return m_poll.isActive(); }

    QButtonGroup* Hardware() const { return m_hardware; }
    QButtonGroup* RecordType() const { return m_record; }
    CNumEdit* Volume() const { return m_volume.edit; }
    CNumEdit* Balance() const { return m_balance.edit; }
    CNumEdit* Bass() const { return m_bass.edit; }
    CNumEdit* Mids() const { return m_mids.edit; }
    CNumEdit* Treble() const { return m_treble.edit; }
    CMacSliderCtrl* BassSlider() const { return m_bass.slider; }
    QCheckBox* Rumble() const { return m_rumble; }
    QCheckBox* Mono() const { return m_mono; }
    QCheckBox* ToneControls() const { return m_tone; }
    QCheckBox* Bypass() const { return m_bypass; }
    CLed* Overload() const { return m_overload; }

private:
    void BuildControls();
    void ApplyEnabling();  // record types off for line input, tone edits by the tone switch

    QButtonGroup *m_hardware = nullptr, *m_record = nullptr;
    SliderField m_volume, m_balance, m_bass, m_mids, m_treble;
    QCheckBox *m_rumble = nullptr, *m_mono = nullptr, *m_tone = nullptr, *m_bypass = nullptr;
    CLed* m_overload = nullptr;
    QTimer m_poll;
};
