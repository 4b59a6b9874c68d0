// dialogs/filter/EnhancerDlg.cpp — the punch and crunch window.
#include "EnhancerDlg.h"

#include "BandGainMeter.h"
#include "EffectControls.h"
#include "EnhancerDisplay.h"
#include "platform/ui/Led.h"

#include "engine/RunGlobals.h"
#include "filters/effects/EnhancerFilter.h"
#include "filters/framework/FilterFactory.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using EnhancerF = CEnhancerFilter;
// In tenths: the expander's slider reaches 15.0, but a ratio carried over into that mode is cut to
// 10.0.
constexpr int kExpanderMaxRatio = 150, kExpanderRatioCap = 100;
constexpr int kRatioDivisor = 10;

}  // namespace

CEnhancer::CEnhancer(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

// Creates the controls, lays them out and connects them last. The local SliderFields also carry
// the labelled columns needed for the layout; the members keep just the edits and the ratio
// slider, which UpdateRatioRange attaches again later.
void CEnhancer::BuildControls()
{
    m_display = new CEnhancerDisplay(this);
    auto field = [this](const QString& label, EnhancerF::Param p, bool log, int divisor) {
        const EnhancerF::Range& r = EnhancerF::kRanges[p];
        return MakeSliderField(this, label, r.min, r.max, r.def, log, divisor);
    };
    const SliderField ratio =
        field(QStringLiteral("Ratio"), EnhancerF::kRatio, true, kRatioDivisor);
    const SliderField attack = field(QStringLiteral("Attack (ms)"), EnhancerF::kAttack, false, 10);
    const SliderField release =
        field(QStringLiteral("Release (s)"), EnhancerF::kRelease, true, 100);
    const SliderField output =
        field(QStringLiteral("Output Level (dB)"), EnhancerF::kOutputLevel, false, 10);
    m_ratio = ratio.edit, m_attack = attack.edit, m_release = release.edit, m_output = output.edit;
    m_ratioSlider = ratio.slider;
    // A ratio such as "10.0" shows with room to spare, not against the field's frame.
    m_ratio->setMinimumWidth(m_ratio->minimumSizeHint().width() +
                             m_ratio->fontMetrics().horizontalAdvance(QStringLiteral("00")));
    // The order gives the buttons their ids, which are sent as the mode and compared with the
    // filter's mode constants, so both must stay in step.
    QGroupBox* modeBox = MakeRadioBox(
        this, QStringLiteral("Mode"),
        {QStringLiteral("C&ompressor"), QStringLiteral("&Expander"), QStringLiteral("&ALC")},
        &m_mode);
    CheckRadio(m_mode, EnhancerF::kCompressor);
    m_variable = new QCheckBox(QStringLiteral("&Variable Freq Mode "), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_overload = MakeLed(this, CLed::kRed);
    m_meterTitle = new QLabel(QStringLiteral("Compression (dB)"), this);

    auto* bandNames = new QHBoxLayout;
    bandNames->addWidget(new QLabel(QStringLiteral("Threshold"), this));
    for (const char* name : {"Lows", "Lo Mids", "Hi Mids", "Highs"})
        bandNames->addWidget(new QLabel(QString::fromUtf8(name), this), 1, Qt::AlignHCenter);
    auto* meters = new QHBoxLayout;
    // By reference, so the new meter's pointer is stored in m_meters itself.
    for (auto& meter : m_meters) {
        meter = new CBandGainMeter(this);
        meters->addWidget(meter, 1);
    }
    auto* left = new QVBoxLayout;
    left->addLayout(bandNames);
    left->addWidget(m_display, 1);
    left->addWidget(m_meterTitle);
    left->addLayout(meters);
    auto* sliders = new QHBoxLayout;
    for (const SliderField* f : {&ratio, &attack, &release, &output}) sliders->addLayout(f->column);
    auto* side = new QVBoxLayout;
    side->addWidget(modeBox);
    side->addWidget(m_variable);
    LayOutBesideBypassColumn(sliders, side, m_overload, m_bypass, left);

    SendEditsToFilter({m_ratio, m_attack, m_release, m_output});
    // The range comes first because it can lower the ratio; ControlsToFilter then sends the value
    // the edit really shows.
    connect(m_mode, &QButtonGroup::idClicked, this, [this] {
        UpdateRatioRange();
        ControlsToFilter();
    });
    connect(m_variable, &QCheckBox::clicked, this, [this] { OnVariableFreqClicked(); });
    ConnectBypass(m_bypass);
    // A drag in the display takes the same route as an edit: thresholds, crossovers and all other
    // settings are sent again together.
    m_display->SetOnEdited([this] { ControlsToFilter(); });
}

// The parameters must be initialised before FilterToControls, which reads them back from the
// filter. The meters are set to 1 to start with, until the first meter record arrives.
bool CEnhancer::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    g_bClipFlag = 0;
    InitFilterParams();
    FilterToControls();
    for (CBandGainMeter* meter : m_meters) meter->SetValue(1);
    return true;
}

// Thresholds and crossovers are taken from the display, the rest from the controls. The parameter
// order must match the indices FilterToControls reads. With no mode button checked, checkedId is
// -1 and mode 0 is sent.
bool CEnhancer::ControlsToFilter()
{
    COvFilter* filter = GetFilter();
    if (filter == nullptr) return false;
    const auto t = m_display->Thresholds();
    SetFilterParams({t[0], t[1], t[2], t[3], m_ratio->GetValue(), m_attack->GetValue(),
                     m_release->GetValue(), m_output->GetValue(), std::max(m_mode->checkedId(), 0),
                     m_variable->isChecked() ? 1 : 0, 0});
    // The crossovers are not among the eleven integers and travel as the first curve. The 3 covers
    // the movable ones; the fourth entry is the display's fixed top.
    const auto crossovers = m_display->Crossovers();
    filter->SetCurves(crossovers.data(), nullptr, nullptr, nullptr, 3);
    return true;
}

// Fills the window from the filter. The order matters: the mode decides the ratio's range, and the
// range must be in place before the ratio is set.
void CEnhancer::FilterToControls()
{
    COvFilter* filter = GetFilter();
    if (filter == nullptr) return;
    const auto p = filter->GetParams();
    m_display->SetThresholds({p[0], p[1], p[2], p[3]});
    CheckRadio(m_mode, std::clamp(p[EnhancerF::kMode], 0, 2));
    // Widens or narrows the range for the mode just checked, so that an expander ratio above the
    // normal maximum is not cut to the range of the previous mode.
    UpdateRatioRange();
    m_ratio->SetValue(p[EnhancerF::kRatio]);
    m_attack->SetValue(p[EnhancerF::kAttack]);
    m_release->SetValue(p[EnhancerF::kRelease]);
    m_output->SetValue(p[EnhancerF::kOutputLevel]);
    m_variable->setChecked(p[EnhancerF::kVariableFreq] != 0);
    m_display->SetVariable(m_variable->isChecked());
    std::array<double, 4> crossovers{};
    filter->GetCurves(crossovers.data(), nullptr, nullptr, nullptr, nullptr);
    // Set after the read, so the top is the fixed frequency whatever GetCurves left there.
    crossovers[3] = EnhancerF::kTopFrequency;
    // In fixed frequency mode the default crossovers are shown, even if the filter holds others.
    if (!m_variable->isChecked())
        std::copy(EnhancerF::kDefaultCrossovers.begin(), EnhancerF::kDefaultCrossovers.end(),
                  crossovers.begin());
    m_display->SetCrossovers(crossovers);
    // The first call saw the ratio from before the load. This one applies the expander's cap to
    // the loaded value: 120 becomes 100 in the edit.
    UpdateRatioRange();
}

// Adapts everything that depends on the mode: the meter title, the meters' own mode and the ratio
// range. With no button checked, the title is the compressor's and the meters get mode 0.
void CEnhancer::UpdateRatioRange()
{
    const int mode = m_mode->checkedId();
    const bool expander = mode == EnhancerF::kExpander;
    m_meterTitle->setText(expander                  ? QStringLiteral("Expansion (dB)")
                          : mode == EnhancerF::kAlc ? QStringLiteral("Gain Change (dB)")
                                                    : QStringLiteral("Compression (dB)"));
    for (CBandGainMeter* meter : m_meters) meter->SetMode(std::max(mode, 0));
    const int max = expander ? kExpanderMaxRatio : EnhancerF::kRanges[EnhancerF::kRatio].max;
    // Read before the slider is attached again, because AttachSlider takes a starting value and
    // the user's ratio would otherwise be lost.
    int ratio = m_ratio->GetValue();
    if (expander && ratio > kExpanderRatioCap) ratio = kExpanderRatioCap;
    m_ratio->AttachSlider(m_ratioSlider, EnhancerF::kRanges[EnhancerF::kRatio].min, max, ratio,
                          true, kRatioDivisor);
}

// Switching the variable mode off puts the default crossovers back, so positions dragged earlier
// are not kept.
void CEnhancer::OnVariableFreqClicked()
{
    const bool variable = m_variable->isChecked();
    m_display->SetVariable(variable);
    if (!variable) {
        auto crossovers = m_display->Crossovers();
        std::copy(EnhancerF::kDefaultCrossovers.begin(), EnhancerF::kDefaultCrossovers.end(),
                  crossovers.begin());
        m_display->SetCrossovers(crossovers);
    }
    // Sending must come before reading back. The other way round, FilterToControls would find the
    // old flag in the filter and undo the click.
    ControlsToFilter();
    FilterToControls();
}

void CEnhancer::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    // The clip flag and the light are reset before StartRun, so a clip early in the new run is not
    // erased. This is also what puts out a light left on by the previous run.
    g_bClipFlag = 0;
    m_overload->SetOnOff(false);
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}

void CEnhancer::OnClip()
{
    // Read now and captured by value, since the preview may have ended by the time the queued call
    // runs.
    const bool previewing = IsPreviewing();
    QMetaObject::invokeMethod(
        this,
        [this, previewing] {
            if (previewing)
                m_overload->Ping(kClipPingMs);
            else
                m_overload->SetOnOff(true);  // latched until the next run
        },
        Qt::QueuedConnection);
}

// Takes meter records and ignores other messages. The second argument carries the address of ten
// doubles as an integer, so 0 means there is no record.
void CEnhancer::PostFeedback(unsigned message, std::intptr_t, std::intptr_t second)
{
    if (message != EnhancerF::kMeterMessage || second == 0) return;
    // The values are copied before returning, because the sender's buffer may be reused or gone
    // when the queued call runs; the lambda then holds its own copy.
    std::array<double, 10> record{};
    std::copy_n(reinterpret_cast<const double*>(second), record.size(), record.begin());
    // Queued with this window as context: dropped when the window is gone first.
    QMetaObject::invokeMethod(
        this, [this, record] { ShowMeterRecord(record); }, Qt::QueuedConnection);
}

// The first kBands values go to the meters. Entries 5 to 8 are the levels of the four bands in the
// display, where 1 fills the height and 0.1 fills 60% of it. Entry 9 is not shown here.
void CEnhancer::ShowMeterRecord(const std::array<double, 10>& record)
{
    for (int k = 0; k < kBands; ++k) m_meters[size_t(k)]->SetValue(record[size_t(k)]);
    m_display->SetLevels({record[5], record[6], record[7], record[8]});
}
