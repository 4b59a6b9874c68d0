// dialogs/filter/AnalogNoiseDlg.cpp — the dynamic noise filter window.
#include "AnalogNoiseDlg.h"

#include "EffectControls.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Turns five value boxes with sliders and a mode switch into the parameter list of a noise filter,
// and shows on a bar what that filter reports back. ControlsToFilter sends the whole set at once,
// FilterToControls brings stored parameters back, and Run sends the controls once more before it
// starts. The gain box has two ranges, so BindHfGain has to run before a gain is written into it.
// Meter values take a separate path: they arrive on the run's thread and are queued to the window.
constexpr int kLoadedLowestCut = 700;   // -70.0 dB after a preset
constexpr int kClickedLowestCut = 900;  // -90.0 dB after Enhancer Mode is switched
constexpr int kEnhancerTop = 100;       // +10.0 dB
constexpr int kPreviewMeter = 256;
}  // namespace

CAnalogNoise::CAnalogNoise(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CAnalogNoise::BuildControls()
{
    const SliderField threshold = MakeSliderField(this, 0, 10000, 8000, false, 1);
    const SliderField frequency = MakeSliderField(this, 200, 20000, 2000, true, 1);
    const SliderField attack = MakeSliderField(this, 1, 300, 20, false, 1);
    const SliderField release = MakeSliderField(this, 1, 500, 200, false, 1);
    m_threshold = threshold.edit, m_thresholdSlider = threshold.slider;
    m_frequency = frequency.edit, m_frequencySlider = frequency.slider;
    m_attack = attack.edit, m_attackSlider = attack.slider;
    m_release = release.edit, m_releaseSlider = release.slider;
    // Built by hand rather than through MakeSliderField, because BindHfGain attaches this same box
    // and slider again whenever the mode may have changed.
    m_hfGain = new CNumEdit(this);
    m_hfGainSlider = new CMacSliderCtrl(Qt::Vertical, this);
    BindHfGain(false, kLoadedLowestCut);
    QGridLayout* values =
        SliderColumnsLayout(this,
                            {{QStringLiteral("Noise Threshold"), m_threshold, m_thresholdSlider},
                             {QStringLiteral("Filter Freq (Hz)"), m_frequency, m_frequencySlider},
                             {QStringLiteral("Attack time (ms)"), m_attack, m_attackSlider},
                             {QStringLiteral("Release  time (ms)"), m_release, m_releaseSlider},
                             {QStringLiteral("HF Gain (dB)"), m_hfGain, m_hfGainSlider}},
                            {});

    m_enhancer = new QCheckBox(QStringLiteral("&Enhancer\nMode"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_meter = MakeLevelBar(this, CAnalogFilter::kLevels, CAnalogFilter::kLevels);

    QVBoxLayout* side = StackAboveStretch({m_enhancer, m_bypass});
    auto* top = new QHBoxLayout;
    top->addLayout(values, 1);
    top->addLayout(side);
    auto* meterRow = new QHBoxLayout;
    meterRow->addWidget(new QLabel(QStringLiteral("Noise Reduction:"), this));
    meterRow->addWidget(m_meter, 1);
    // Index 1 places the meter row directly below the first item of the returned layout.
    LayOutOverSharedButtons(top)->insertLayout(1, meterRow);

    SendEditsToFilter({m_threshold, m_frequency, m_attack, m_release, m_hfGain});
    // The clicked signal comes from the user only. setChecked in FilterToControls does not emit
    // it, so loading values does not rebind the gain to the clicked range.
    connect(m_enhancer, &QCheckBox::clicked, this, [this] { OnEnhancerMode(); });
    ConnectBypass(m_bypass);
}

// Both ranges start at a gain of 0, so a binding drops the gain set before. With lowestCut 700 the
// box runs from -700 to 0, shown as -70.0 to 0.0 dB; enhancer mode ignores lowestCut.
void CAnalogNoise::BindHfGain(bool enhancer, int lowestCut)
{
    if (enhancer)
        m_hfGain->AttachSlider(m_hfGainSlider, 0, kEnhancerTop, 0, false, 10);
    else
        m_hfGain->AttachSlider(m_hfGainSlider, -lowestCut, 0, 0, false, 10);
}

bool CAnalogNoise::InitDialog()
{
    return InitDialogWithParams();
}

bool CAnalogNoise::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // The list is positional: the 0 after the release time fills slot 4, so that the gain lands in
    // slot 5 and the mode in slot 6.
    SetFilterParams({m_threshold->GetValue(), m_frequency->GetValue(), m_attack->GetValue(),
                     m_release->GetValue(), 0, m_hfGain->GetValue(),
                     m_enhancer->isChecked() ? 1 : 0, 0, 0, 0, 0});
    return true;
}

void CAnalogNoise::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_attack->SetValue(p[CAnalogFilter::kAttackMs]);
    m_release->SetValue(p[CAnalogFilter::kReleaseMs]);
    m_threshold->SetValue(p[CAnalogFilter::kThreshold]);
    m_frequency->SetValue(p[CAnalogFilter::kFilterFreq]);
    const bool enhancer = p[CAnalogFilter::kEnhancer] != 0;
    m_enhancer->setChecked(enhancer);
    // Must come before the gain is set, since binding puts it back to 0. A stored boost of 50
    // (+5.0 dB) also needs the enhancer range 0 to 100 in place first.
    BindHfGain(enhancer, kLoadedLowestCut);
    m_hfGain->SetValue(p[CAnalogFilter::kHfGain]);
}

void CAnalogNoise::OnEnhancerMode()
{
    BindHfGain(m_enhancer->isChecked(), kClickedLowestCut);
    // Sent after the rebinding, so the filter gets the new mode together with the gain of 0, not
    // with a cut left from the other range.
    ControlsToFilter();
}

void CAnalogNoise::ShowNoiseReduction(int levelIndex)
{
    // The scale is reversed: index 0 or less fills the bar with kLevels, and the last index,
    // kLevels - 1, or anything above it leaves 1, so a report never empties the bar.
    const int shown =
        CAnalogFilter::kLevels - std::clamp(levelIndex, 0, CAnalogFilter::kLevels - 1);
    // Queued with this window as context: dropped when the window is gone first.
    QMetaObject::invokeMethod(
        this, [this, shown] { m_meter->setValue(shown); }, Qt::QueuedConnection);
}

void CAnalogNoise::Run()
{
    if (StopInsteadOfRun()) return;
    // False means there is no filter, so StartRun is not reached without one.
    if (!ControlsToFilter()) return;
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}

void CAnalogNoise::Preview()
{
    CFilterDialog::Preview();
    m_meter->setValue(kPreviewMeter);
}
