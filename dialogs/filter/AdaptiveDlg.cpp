// dialogs/filter/AdaptiveDlg.cpp — the adaptive speech filter window.
#include "AdaptiveDlg.h"

#include "ActiveFormat.h"
#include "EffectControls.h"
#include "QuietTeardown.h"
#include "engine/RunGlobals.h"
#include "filters/basic/AdaptiveFilter.h"
#include "filters/framework/FilterFactory.h"
#include "filters/widgets/CurveEditor.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/profile/SettingKey.h"
#include "platform/ui/Led.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kStartYMax = 1000;    // plot top before any control change (0.100)
constexpr int kChangedYMax = 1200;  // and after one (0.120)
constexpr int kYMin = -500;         // -0.050
// Size of the buffer the filter's coefficients are copied into, and so the upper limit for the
// count requested in OnCoefficients.
constexpr int kMaxCoefficients = 16384;
constexpr BoolKey kUpdateDisp{"Adaptive", "UpdateDisp", true};
}  // namespace

// The coefficient buffer gets its full size once, so display updates during a run allocate nothing
// for it. Signals are connected only after the controls are built, so their starting values
// trigger no handlers.
CAdaptive::CAdaptive(QWidget* parent)
    : CFilterDialog(kType, parent), m_coefficients(size_t(kMaxCoefficients), 0.0f)
{
    BuildControls();
    ConnectControls();
}

CAdaptive::~CAdaptive()
{
    // Must happen here: Qt deletes the child widgets in the QWidget destructor, when this class's
    // own members are already gone, and a late signal would reach a handler that uses them.
    StopHearingChildren(this);
}

void CAdaptive::BuildControls()
{
    const SliderField convergence = MakeSliderField(this, 1, 2000, 500, false, 1000);
    const SliderField length = MakeSliderField(this, 64, 8192, kStartLength, true, 1);
    const SliderField threshold = MakeSliderField(this, -1000, 0, -1000, false, 10);
    m_convergence = convergence.edit, m_convergenceSlider = convergence.slider;
    m_length = length.edit, m_lengthSlider = length.slider;
    m_threshold = threshold.edit, m_thresholdSlider = threshold.slider;
    QGridLayout* values =
        SliderColumnsLayout(this,
                            {{QStringLiteral("Convergence"), m_convergence, m_convergenceSlider},
                             {QStringLiteral("Filter Length"), m_length, m_lengthSlider},
                             {QStringLiteral("Threshold\ndB"), m_threshold, m_thresholdSlider}},
                            {});

    auto* referenceBox = new QGroupBox(QStringLiteral("Reference Signal"), this);
    auto* referenceLayout = new QGridLayout(referenceBox);
    m_reference = new QButtonGroup(this);
    const char* names[] = {"&Right Channel", "&Left Channel", "&Time Delay"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(names[i]), referenceBox);
        // The button id is the value sent to the filter as its reference parameter, so the order
        // of the names must match the filter's numbering.
        m_reference->addButton(radio, i);
        referenceLayout->addWidget(radio, i, 0);
    }
    m_reference->button(CAdaptiveFilter::kTimeDelayRef)->setChecked(true);
    m_timeDelay = new QSpinBox(referenceBox);
    m_timeDelay->setRange(0, kMaxTimeDelay);
    m_timeDelay->setValue(32);
    m_channelOffset = new QSpinBox(referenceBox);
    m_channelOffset->setRange(0, kMaxChannelOffset);
    m_time = new QLabel(referenceBox);
    referenceLayout->addWidget(new QLabel(QStringLiteral("Offset"), referenceBox), 0, 1);
    referenceLayout->addWidget(m_channelOffset, 1, 1);
    referenceLayout->addWidget(m_timeDelay, 2, 1);
    referenceLayout->addWidget(m_time, 3, 0, 1, 2);

    m_freeze = new QCheckBox(QStringLiteral("Fr&eeze"), this);
    m_normalized = new QCheckBox(QStringLiteral("&Normalized"), this);
    m_keepResidue = new QCheckBox(QStringLiteral("&Keep\nResidue"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_updateDisplay = new QCheckBox(QStringLiteral("&Update Display"), this);
    m_led = new CLed(this);

    m_plotFrame = new QFrame(this);
    m_plotFrame->setMinimumSize(360, 200);
    m_plot = new CCurveEditor(this);
    auto* plotBox = new QGroupBox(QStringLiteral("Filter coefficients"), this);
    auto* plotLayout = new QHBoxLayout(plotBox);
    plotLayout->addWidget(m_plotFrame);

    auto* flags = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(m_freeze), static_cast<QWidget*>(m_normalized),
                       static_cast<QWidget*>(m_keepResidue), static_cast<QWidget*>(m_bypass),
                       static_cast<QWidget*>(m_updateDisplay), static_cast<QWidget*>(m_led)})
        flags->addWidget(w);
    flags->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(values);
    top->addWidget(referenceBox);
    top->addLayout(flags);
    auto* buttons = new QHBoxLayout;
    AddSharedButtons(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(plotBox, 1);
    layout->addLayout(buttons);
}

// User actions go to the filter through ControlsToFilter, which sends the complete parameter set.
// The channel offset only refreshes the time text here; its value travels with the next full set,
// at the latest when Run starts.
void CAdaptive::ConnectControls()
{
    SendEditsToFilter({m_convergence, m_length, m_threshold});
    connect(m_timeDelay, &QSpinBox::valueChanged, this, [this] { ControlsToFilter(); });
    connect(m_channelOffset, &QSpinBox::valueChanged, this, [this] { ShowReference(); });
    connect(m_reference, &QButtonGroup::idClicked, this, [this] {
        ShowReference();
        ControlsToFilter();
    });
    connect(m_normalized, &QCheckBox::clicked, this, [this] { ControlsToFilter(); });
    // Freezing reaches the filter at once, also while it runs.
    connect(m_freeze, &QCheckBox::clicked, this, [this](bool on) {
        if (CAdaptiveFilter* filter = Filter()) filter->SetFreeze(on);
    });
    ConnectBypass(m_bypass);
    connect(m_keepResidue, &QCheckBox::clicked, this, [this](bool on) { SetKeepResidue(on); });
}

CAdaptiveFilter* CAdaptive::Filter() const
{
    // Null both when there is no filter and when the current one is of another kind, so callers
    // need a single test.
    return dynamic_cast<CAdaptiveFilter*>(GetFilter());
}

// Sets the horizontal range to the filter length and lays a flat line of length + 1 points at
// zero, both ends included. OnCoefficients later moves the points to the real values.
void CAdaptive::CreatePlot(int length, int yMax)
{
    m_plot->Create(m_plotFrame, length, 0, length, kYMin, yMax, CCurveEditor::kPolyline);
    m_plot->SetLabelScale(1, 1000);
    for (int i = 0; i <= length; ++i) m_plot->SetPoint(i, i, 0);
}

bool CAdaptive::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    m_led->SetLed(CLed::kGreen, CLed::kDark, CLed::kRound);
    m_freeze->setChecked(false);
    m_length->SetValue(kStartLength);
    CreatePlot(kStartLength, kStartYMax);
    m_updateDisplay->setChecked(kUpdateDisp.Read());
    // Set here as well as in FilterToControls, which returns early when there is no filter and
    // would leave the rate unset.
    m_nSampleRate = ActiveSourceFormat().rate;
    FilterToControls();
    return true;
}

// Sends all values at once and returns false when there is no filter. The list is positional and
// must follow the parameter indices that FilterToControls reads by name; positions 1 and 10 have
// no control here and are sent as 0.
bool CAdaptive::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    const int length = m_length->GetValue();
    SetFilterParams({m_convergence->GetValue(), 0, std::max(m_reference->checkedId(), 0), length,
                     m_timeDelay->value(), m_freeze->isChecked() ? 1 : 0,
                     m_normalized->isChecked() ? 1 : 0, m_keepResidue->isChecked() ? 1 : 0,
                     m_threshold->GetValue(), m_channelOffset->value(), 0});
    // Runs on every call, not just for a new length, so any sent change resets the curve to zero
    // and raises the plot top from 1000 to 1200.
    CreatePlot(length, kChangedYMax);
    if (length != m_nPlottedLength) {
        m_nPlottedLength = length;
        m_plotFrame->update();
    }
    ShowReference();
    return true;
}

void CAdaptive::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    // Without the blockers, setting the time delay would call ControlsToFilter halfway through and
    // write the remaining old control values over the parameters still being loaded. The check
    // boxes and radio buttons need none, as setting them from code emits no click.
    const QSignalBlocker quietDelay(m_timeDelay), quietOffset(m_channelOffset);
    m_convergence->SetValue(p[CAdaptiveFilter::kConvergence]);
    m_length->SetValue(p[CAdaptiveFilter::kLength]);
    m_threshold->SetValue(p[CAdaptiveFilter::kThreshold]);
    // The group has buttons 0 to 2 only; for another id button() returns null, and the next line
    // would dereference it.
    const int reference = std::clamp(p[CAdaptiveFilter::kReference], 0, 2);
    m_reference->button(reference)->setChecked(true);
    m_timeDelay->setValue(std::clamp(p[CAdaptiveFilter::kTimeDelay], 0, kMaxTimeDelay));
    m_channelOffset->setValue(std::clamp(p[CAdaptiveFilter::kChannelDelay], 0, kMaxChannelOffset));
    m_normalized->setChecked(p[CAdaptiveFilter::kNormalized] != 0);
    m_keepResidue->setChecked(p[CAdaptiveFilter::kKeepResidue] != 0);
    m_nSampleRate = ActiveSourceFormat().rate;
    ShowReference();
}

// Enables the one spin box that applies to the chosen reference and shows its sample count as
// time: 32 samples at 44100 Hz are 1000 * 32 / 44100 = 0.73 ms. The lower limit of 1 on the rate
// prevents a division by zero.
void CAdaptive::ShowReference()
{
    const bool timeDelay = m_reference->checkedId() == CAdaptiveFilter::kTimeDelayRef;
    m_timeDelay->setEnabled(timeDelay);
    m_channelOffset->setEnabled(!timeDelay);
    const int offset = timeDelay ? m_timeDelay->value() : m_channelOffset->value();
    char text[64];
    std::snprintf(text, sizeof text, "Time %6.2fms", 1000.0 * offset / std::max(m_nSampleRate, 1));
    m_time->setText(QString::fromLatin1(text));
}

// The same command stops a run: when StopInsteadOfRun reports true, nothing more is done.
// Otherwise the controls are sent before StartRun, so the filter starts with what the window
// shows.
void CAdaptive::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    SetKeepResidue(m_keepResidue->isChecked());
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}

// Turns the filter's notices into display updates, with at most one waiting at a time. Further
// notices are dropped while one is queued, so a fast filter cannot flood the event loop, and the
// queued call makes the drawing run in the window's own thread.
void CAdaptive::PostFeedback(unsigned message, std::intptr_t, std::intptr_t)
{
    if (message != CAdaptiveFilter::kCoefficientsMessage || m_bNoticePending) return;
    m_bNoticePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so a notice that arrives while the plot is painted can queue
            // the next update.
            m_bNoticePending = false;
            OnCoefficients();
        },
        Qt::QueuedConnection);
}

// Copies the filter's current coefficients into the plot and lights the LED while the filter
// adapts. Returns 1 after drawing, or 0 when there is no adaptive filter or the display is
// switched off, in which case the LED keeps its state too.
int CAdaptive::OnCoefficients()
{
    CAdaptiveFilter* filter = Filter();
    if (filter == nullptr || !m_updateDisplay->isChecked()) return 0;
    // Never more than m_coefficients holds, since the filter writes n values straight into it.
    const int n = std::clamp(m_length->GetValue(), 0, kMaxCoefficients);
    bool notAdapting = true;
    filter->GetCoefficients(m_coefficients.data(), n, notAdapting);
    for (int i = 0; i < n; ++i)
        m_plot->SetPoint(i, i, int(m_coefficients[size_t(i)] * kCoefficientScale));
    m_plot->PaintBuffered();
    m_led->SetOnOff(!notAdapting);
    return 1;
}

void CAdaptive::closeEvent(QCloseEvent* event)
{
    // Stored only when no run is active; a close request during a run leaves the saved setting as
    // it was.
    if (!g_bRunActive) kUpdateDisp.Write(m_updateDisplay->isChecked());
    CFilterDialog::closeEvent(event);
}
