// dialogs/filter/DssDlg.cpp — the dynamic spectral subtraction window.
#include "DssDlg.h"

#include "ActiveFormat.h"
#include "EffectControls.h"
#include "QuietTeardown.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "filters/frequency/DssFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/controls/RoundSliderCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kKnobTurn = 100;  // knob positions in one turn
constexpr int kSizeCount = 6;   // "256" .. "8192"
constexpr int kMaxOffset = 100000;
}  // namespace

// Takes the shorter way around the knob, so crossing the zero position does not jump. From 98 to 2
// the raw difference is -96 and the result 4; from 2 to 98 it is -4. Positions 0 and 100 are the
// same angle, and going from one to the other gives 0.
int KnobDelta(int previous, int now)
{
    int delta = now - previous;
    if (delta >= kKnobTurn / 2)
        delta -= kKnobTurn;
    else if (delta < -(kKnobTurn / 2 - 1))
        delta += kKnobTurn;
    return delta;
}

QString OffsetTimeText(int samples, int rate, bool haveRecording)
{
    // An unknown rate would mean dividing by zero, so the label stays empty. Otherwise 441 samples
    // at 44100 Hz read 10.000ms, and negative offsets keep their sign.
    if (!haveRecording || rate <= 0) return QString();
    char text[64];
    std::snprintf(text, sizeof text, "%8.3fms", 1000.0 * samples / rate);
    return QString::fromLatin1(text);
}

CDssDlg::CDssDlg(QWidget* parent) : CFilterDialog(kType, parent)
{
    // The controls get their starting values before anything is connected, so setting them up does
    // not run the handlers.
    BuildControls();
    ConnectControls();
}

CDssDlg::~CDssDlg()
{
    // Has to happen here: the child widgets are deleted later, in the QWidget base destructor,
    // when this class's members are already gone.
    StopHearingChildren(this);
}

void CDssDlg::BuildControls()
{
    m_mode = new QComboBox(this);
    m_mode->addItems({QStringLiteral("Mono DSS - Delay Reference"),
                      QStringLiteral("Binaural DSS - Left Reference"),
                      QStringLiteral("Binaural DSS - Right Reference")});
    m_attenuation = new CNumEdit(this);
    m_attenuationSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_attenuation->AttachSlider(m_attenuationSlider, 10, 100, 70, false, 1);
    m_level = new CNumEdit(this);
    m_levelSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_level->AttachSlider(m_levelSlider, 0, 200, 0, false, 10);
    m_offset = new CNumEdit(this);
    m_offsetSlider = new CMacSliderCtrl(Qt::Horizontal, this);
    m_offset->AttachSlider(m_offsetSlider, -kMaxOffset, kMaxOffset, 0, false, 1);
    m_knob = new CRoundSliderCtrl(this);
    m_knob->setRange(0, kKnobTurn);
    // Starts the knob at the remembered position, so that the first turn is measured from where it
    // really stands.
    m_knob->setValue(m_nKnobPosition);
    m_knob->SetZeroAngle(90);
    m_knob->SetTextFormat(QString());
    m_knob->setMinimumSize(48, 48);
    m_time = new QLabel(this);
    m_fftSize = new QComboBox(this);
    // The index doubles as the size code given to the filter: 0 is 256, 5 is 8192. Reordering the
    // entries would change the meaning of stored parameters.
    for (int i = 0; i < kSizeCount; ++i) m_fftSize->addItem(QString::number(256 << i));
    m_fftSize->setCurrentIndex(kDefaultSizeIndex);
    m_advance = new QSpinBox(this);
    // The hop as a share of the frame: the overlap-add joins two frames at a time, so an
    // advance below half a frame would drop the third frame's share (the filter clamps to the
    // same range).
    m_advance->setRange(50, 90);
    m_advance->setValue(50);
    m_keepResidue = new QCheckBox(QStringLiteral("&Keep Residue"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("DSS Mode"), this), 0, 0);
    grid->addWidget(m_mode, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Channel Time Offset"), this), 1, 0);
    grid->addWidget(m_offset, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Samples"), this), 1, 2);
    grid->addWidget(m_time, 1, 3);
    grid->addWidget(m_offsetSlider, 2, 0, 1, 4);
    auto* fine = new QVBoxLayout;
    fine->addWidget(new QLabel(QStringLiteral("Fine"), this), 0, Qt::AlignHCenter);
    fine->addWidget(m_knob, 1);
    auto* knobEnds = new QHBoxLayout;
    knobEnds->addWidget(new QLabel(QStringLiteral("Left"), this));
    knobEnds->addStretch(1);
    knobEnds->addWidget(new QLabel(QStringLiteral("Right"), this));
    fine->addLayout(knobEnds);
    grid->addLayout(fine, 0, 4, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("FFT Size"), this), 3, 0);
    grid->addWidget(m_fftSize, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Advance %"), this), 4, 0);
    grid->addWidget(m_advance, 4, 1);

    auto* sliders = new QHBoxLayout;
    AddSliderColumn(sliders, this, QStringLiteral("Attenuation"),
                    {m_attenuation, m_attenuationSlider});
    AddSliderColumn(sliders, this, QStringLiteral("Output Level"), {m_level, m_levelSlider});
    QVBoxLayout* side = StackAboveStretch({m_keepResidue, m_bypass});
    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addLayout(sliders);
    top->addLayout(side);
    LayOutOverSharedButtons(top);
}

void CDssDlg::ConnectControls()
{
    SendEditsToFilter({m_attenuation, m_level});
    // The offset has its own handler because the time label must follow it as well.
    OnEditChanged(m_offset, this, [this] {
        ShowTime();
        ControlsToFilter();
    });
    connect(m_knob, &QAbstractSlider::valueChanged, this, [this](int value) { OnKnob(value); });
    // Qt emits activated only for a choice by the user, so FilterToControls can set the combo
    // boxes without triggering a write back.
    connect(m_mode, &QComboBox::activated, this, [this] { ControlsToFilter(); });
    connect(m_fftSize, &QComboBox::activated, this, [this] { ControlsToFilter(); });
    // Unlike activated, valueChanged also fires when code sets the value, which is why
    // FilterToControls blocks this box.
    connect(m_advance, &QSpinBox::valueChanged, this, [this] { ControlsToFilter(); });
    connect(m_keepResidue, &QCheckBox::clicked, this, [this](bool on) { SetKeepResidue(on); });
    ConnectBypass(m_bypass);
}

bool CDssDlg::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    // Takes the knob's current position as the reference for OnKnob before any turning is
    // reported.
    m_nKnobPosition = m_knob->value();
    FilterToControls();
    return true;
}

// The knob is relative: its position never sets the offset, only the distance turned is added.
// Several turns therefore add up, each full one moving the offset by 100 samples.
void CDssDlg::OnKnob(int position)
{
    const int delta = KnobDelta(m_nKnobPosition, position);
    m_nKnobPosition = position;
    m_offset->SetValue(m_offset->GetValue() + delta);
    ShowTime();
    ControlsToFilter();
}

void CDssDlg::ShowTime()
{
    // The format is asked for on each call, so the time follows the rate of the source active at
    // that moment.
    const ActiveFormat format = ActiveSourceFormat();
    m_time->setText(OffsetTimeText(m_offset->GetValue(), format.rate, format.fromView));
}

bool CDssDlg::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // Values go by position, so their order must agree with the CDssFilter indices that
    // FilterToControls reads. A combo box without a selection reports -1, which is sent as 0.
    SetFilterParams({m_attenuation->GetValue(), m_offset->GetValue(),
                     std::max(m_mode->currentIndex(), 0), std::max(m_fftSize->currentIndex(), 0),
                     m_advance->value(), m_level->GetValue(), 0, 0, 0, 0, 0});
    return true;
}

void CDssDlg::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    // Without this, setting the advance would run ControlsToFilter halfway through, while the FFT
    // size box still shows its old entry, and write that stale size back into the filter.
    const QSignalBlocker quietAdvance(m_advance);
    m_attenuation->SetValue(p[CDssFilter::kAttenuation]);
    m_offset->SetValue(p[CDssFilter::kOffset]);
    m_level->SetValue(p[CDssFilter::kLevel]);
    m_mode->setCurrentIndex(std::clamp(p[CDssFilter::kMode], 0, 2));
    m_advance->setValue(p[CDssFilter::kHopPercent]);
    const int size = p[CDssFilter::kSizeCode];
    // A size code outside 0 to 5 selects the default entry instead of the nearest one.
    m_fftSize->setCurrentIndex(size >= 0 && size < kSizeCount ? size : kDefaultSizeIndex);
    ShowTime();
}

void CDssDlg::Run()
{
    if (StopInsteadOfRun()) return;
    // The FFT size stays locked until StartRun returns. The unlocking below lies outside the
    // condition, so it also happens when there is no filter to run.
    m_fftSize->setEnabled(false);
    if (ControlsToFilter()) {
        // Bypass and residue are not in the parameter list, so the check boxes are handed over
        // separately, before the run starts.
        SetBypass(m_bypass->isChecked());
        SetKeepResidue(m_keepResidue->isChecked());
        StartRun(kType, GetFilter());
    }
    m_fftSize->setEnabled(true);
}
