// dialogs/edit/NormalizeDlg.h — CNormalize, "Normalized Gain Scaling": the peak level to scale the
// selection to, -20.0 .. +10.0 dB in tenths with a slider. It opens at the level used last
// ("LastGain" of "GainNormalize", tenths) and stores the level chosen on OK.
#pragma once
#include "filters/widgets/FancyDialog.h"

class CNumEdit;
class QSlider;

class CNormalize : public CFancyDialog {
public:
    static constexpr int kMinTenths = -200;
    static constexpr int kMaxTenths = 100;

    explicit CNormalize(QWidget* parent = nullptr);

    double m_dTargetDb = 0.0;  // read after OK

    CNumEdit* LevelEdit() const { return m_level; }
    QSlider* LevelSlider() const { return m_slider; }

    void accept() override;

private:
    CNumEdit* m_level;
    QSlider* m_slider;
};
