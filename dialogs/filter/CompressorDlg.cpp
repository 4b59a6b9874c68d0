// dialogs/filter/CompressorDlg.cpp — the dynamics processor window.
#include "CompressorDlg.h"

#include "GainMeter.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

#include <algorithm>

namespace {
using C = CCompressorFilter;
// Links the dynamics filter's eleven parameters to sliders and check boxes, and shows the gains
// and clipping the filter reports. Field takes a slider's limits from the filter's own range
// table; the crossover uses limits from the window class instead. ControlsToFilter packs the
// controls by position, and FilterToControls unpacks them by the filter's index constants and then
// calls ApplyEnabling to grey out what the ticked boxes rule out. During a run ShowGains hands the
// figures over from the run's thread to the GUI thread through a queued call.
SliderField Field(QWidget* parent, int p, int initial, bool logarithmic, int divisor)
{
    const auto r = C::kRanges[p];
    return MakeSliderField(parent, r.min, r.max, initial, logarithmic, divisor);
}
}  // namespace

CCompressor::CCompressor(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CCompressor::BuildControls()
{
    // Start values are in the parameter's own small units, and the last argument is the number of
    // those units in one shown unit: -200 with 10 is -20.0 dB, and the release's 200 with 100 is
    // 2.00 seconds.
    m_threshold = Field(this, C::kThreshold, -200, false, 10);
    m_release = Field(this, C::kRelease, 200, true, 100);
    m_ratio = Field(this, C::kRatio, 100, true, 10);
    m_attack = Field(this, C::kAttack, 500, true, 10);
    m_output = Field(this, C::kOutputLevel, 0, false, 10);
    m_expThreshold = Field(this, C::kExpanderThreshold, -200, false, 10);
    m_expRatio = Field(this, C::kExpanderRatio, 100, true, 10);
    // The crossover is in whole hertz, hence the divisor of 1, and it starts at its lower limit of
    // 1000.
    m_frequency =
        MakeSliderField(this, kMinCrossoverHz, kMaxCrossoverHz, kMinCrossoverHz, false, 1);
    m_alc = new QCheckBox(QStringLiteral("&ALC"), this);
    m_deEsser = new QCheckBox(QStringLiteral("D&eEsser"), this);
    m_expander = new QCheckBox(QStringLiteral("Expander/&Gate"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_compMeter = new CGainMeter(CGainMeter::Direction::FromLeft, this);
    m_expMeter = new CGainMeter(CGainMeter::Direction::FromRight, this);
    m_clip = new CLed(this);

    // Grids, so that the edits line up whether their caption takes one line or two.
    auto* compressorBox = new QGroupBox(QStringLiteral("Compressor"), this);
    compressorBox->setLayout(
        SliderColumnsLayout(this,
                            {{QStringLiteral("Threshold"), m_threshold.edit, m_threshold.slider},
                             {QStringLiteral("Ratio"), m_ratio.edit, m_ratio.slider},
                             {QStringLiteral("Attack\nms"), m_attack.edit, m_attack.slider},
                             {QStringLiteral("Release\nsec"), m_release.edit, m_release.slider},
                             {QStringLiteral("Output Level\ndB"), m_output.edit, m_output.slider}},
                            Qt::AlignLeft | Qt::AlignBottom));
    auto* expanderBox = new QGroupBox(QStringLiteral("Expander/Gate"), this);
    expanderBox->setLayout(SliderColumnsLayout(
        this,
        {{QStringLiteral("Threshold"), m_expThreshold.edit, m_expThreshold.slider},
         {QStringLiteral("Ratio"), m_expRatio.edit, m_expRatio.slider}},
        Qt::AlignLeft | Qt::AlignBottom));
    auto* deEsserRow = new QHBoxLayout;
    AddSliderColumn(deEsserRow, this, QStringLiteral("Frequency\nHz"), m_frequency);

    auto* side = new QVBoxLayout;
    for (QCheckBox* box : {m_expander, m_deEsser, m_alc, m_bypass}) side->addWidget(box);
    side->addLayout(deEsserRow, 1);
    auto* meters = new QHBoxLayout;
    auto* compColumn = new QVBoxLayout;
    compColumn->addWidget(new QLabel(QStringLiteral("Comp (dB)"), this));
    compColumn->addWidget(m_compMeter);
    auto* expColumn = new QVBoxLayout;
    expColumn->addWidget(new QLabel(QStringLiteral("Gate (dB)"), this));
    expColumn->addWidget(m_expMeter);
    meters->addLayout(compColumn, 1);
    meters->addWidget(m_clip);
    meters->addWidget(new QLabel(QStringLiteral("Clip"), this));
    meters->addLayout(expColumn, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(compressorBox, 1);
    top->addWidget(expanderBox);
    top->addLayout(side);
    // Index 1 puts the meter row directly after the first item of the returned layout.
    LayOutOverSharedButtons(top)->insertLayout(1, meters);

    SendEditsToFilter({m_threshold.edit, m_release.edit, m_ratio.edit, m_attack.edit, m_output.edit,
                       m_expThreshold.edit, m_expRatio.edit, m_frequency.edit});
    for (QCheckBox* box : {m_alc, m_deEsser, m_expander})
        connect(box, &QCheckBox::clicked, this, [this] {
            // The filter gets the new state first, then the window greys its controls to match.
            // Bypass is left out of this loop because it is not one of the parameters;
            // ConnectBypass wires it.
            ControlsToFilter();
            ApplyEnabling();
        });
    ConnectBypass(m_bypass);
}

bool CCompressor::InitDialog()
{
    return InitDialogWithParams();
}

// Derives the enabled state from the three boxes alone, so it can be called after any change to
// them, by the user or by FilterToControls.
void CCompressor::ApplyEnabling()
{
    const bool expander = m_expander->isChecked();
    // DisableWithBuddy takes the opposite sense to setEnabled, hence the negation: the expander's
    // two edits are usable while its box is ticked.
    for (const SliderField* f : {&m_expThreshold, &m_expRatio})
        f->edit->DisableWithBuddy(!expander);
    // ALC and the de-esser exclude each other: ticking one greys out the other until it is
    // unticked again.
    m_alc->setEnabled(!m_deEsser->isChecked());
    m_deEsser->setEnabled(!m_alc->isChecked());
    // The crossover matters to the de-esser, so its edit is open when the de-esser is ticked and
    // ALC is not.
    m_frequency.edit->DisableWithBuddy(!(m_deEsser->isChecked() && !m_alc->isChecked()));
}

bool CCompressor::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // The order here is the filter's parameter order, not that of the window: release comes
    // second, before ratio and attack. A value moved in this list would land in another parameter.
    SetFilterParams({m_threshold.edit->GetValue(), m_release.edit->GetValue(),
                     m_ratio.edit->GetValue(), m_attack.edit->GetValue(), m_output.edit->GetValue(),
                     m_alc->isChecked() ? 1 : 0, m_deEsser->isChecked() ? 1 : 0,
                     m_expThreshold.edit->GetValue(), m_expRatio.edit->GetValue(),
                     m_expander->isChecked() ? 1 : 0, m_frequency.edit->GetValue()});
    return true;
}

void CCompressor::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_threshold.edit->SetValue(p[C::kThreshold]);
    m_release.edit->SetValue(p[C::kRelease]);
    m_ratio.edit->SetValue(p[C::kRatio]);
    m_attack.edit->SetValue(p[C::kAttack]);
    m_output.edit->SetValue(p[C::kOutputLevel]);
    m_expThreshold.edit->SetValue(p[C::kExpanderThreshold]);
    m_expRatio.edit->SetValue(p[C::kExpanderRatio]);
    // A filter that holds no crossover yet, with 0 in this parameter, shows as 1000 Hz, the lowest
    // value the slider offers.
    m_frequency.edit->SetValue(std::max(p[C::kCrossoverHz], kMinCrossoverHz));
    m_alc->setChecked(p[C::kAlc] != 0);
    m_deEsser->setChecked(p[C::kDeEsser] != 0);
    m_expander->setChecked(p[C::kExpander] != 0);
    // setChecked does not emit clicked, so the handlers from BuildControls do not run and the
    // greying has to be refreshed here, after all three boxes are set.
    ApplyEnabling();
}

// The figures are captured by value, so the queued call still has them after the run's thread has
// moved on. No widget is touched before the call reaches the GUI thread.
void CCompressor::ShowGains(double compressorGain, double expanderGain, bool clipped)
{
    // Queued with this window as context: dropped when the window is gone first.
    QMetaObject::invokeMethod(
        this,
        [this, compressorGain, expanderGain, clipped] {
            m_compMeter->SetGain(compressorGain);
            m_expMeter->SetGain(expanderGain);
            // A report without clipping leaves the light alone, so it does not cut short a flash
            // begun by an earlier one.
            if (clipped) m_clip->Ping(kClipFlashMs);
        },
        Qt::QueuedConnection);
}

void CCompressor::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    // ControlsToFilter does not carry the bypass, so it is set separately before the run starts.
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}
