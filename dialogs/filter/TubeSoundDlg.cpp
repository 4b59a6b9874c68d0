// dialogs/filter/TubeSoundDlg.cpp — the virtual valve amplifier window.
#include "TubeSoundDlg.h"

#include "EffectControls.h"
#include "OperatingMeter.h"
#include "platform/ui/Led.h"

#include "engine/RunGlobals.h"
#include "filters/effects/TubeFilter.h"
#include "filters/framework/FilterFactory.h"
#include "platform/controls/NumEdit.h"
#include "platform/profile/SettingKey.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Whether the advanced controls are shown.
constexpr BoolKey kAdvanced{"TubeSound", "Advanced", false};
constexpr int kClipPingMs = 2000;

// The window's ranges come from the filter's table.
using TubeParam = CTubeFilter::Param;
constexpr const CTubeFilter::Range& RangeOf(TubeParam p)
{
    return CTubeFilter::kRanges[p];
}

// A column's widgets in one container, so a layout can hide or show them together.
QWidget* Wrap(QWidget* parent, QLayout* layout)
{
    auto* box = new QWidget(parent);
    box->setLayout(layout);
    return box;
}

}  // namespace

CTubeSound::CTubeSound(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CTubeSound::BuildControls()
{
    auto field = [this](const QString& label, TubeParam p) {
        return MakeSliderField(this, label, RangeOf(p).min, RangeOf(p).max, RangeOf(p).def, false);
    };
    const SliderField drive = field(QStringLiteral("Drive"), TubeParam::kDrive);
    const SliderField op = field(QStringLiteral("Operating Point"), TubeParam::kOperatingPoint);
    const SliderField detail = field(QStringLiteral("Detail"), TubeParam::kDetail);
    const SliderField mix = field(QStringLiteral("Mix"), TubeParam::kMix);
    m_drive = drive.edit, m_operatingPoint = op.edit, m_detail = detail.edit, m_mix = mix.edit;
    m_detailLabel = detail.label;
    m_gateLed = MakeLed(this, CLed::kGreen);
    detail.column->insertWidget(1, m_gateLed, 0, Qt::AlignHCenter);
    mix.column->insertWidget(0, new QLabel(QStringLiteral("Wet"), this), 0, Qt::AlignHCenter);
    mix.column->addWidget(new QLabel(QStringLiteral("Dry"), this), 0, Qt::AlignHCenter);
    m_operatingPointColumn = Wrap(this, op.column);
    m_detailColumn = Wrap(this, detail.column);

    m_valveBox = MakeRadioBox(
        this, QStringLiteral("Tube Type/Configuration"),
        {QStringLiteral("Triode (12AX7) "), QStringLiteral("Triode (12AT7)"),
         QStringLiteral("Triode (2A3)"), QStringLiteral("Triode (12AU7)"),
         QStringLiteral("Pentode (6EJ7)"), QStringLiteral("Push Pull (2A3)"),
         QStringLiteral("2 Stage Class A"), QStringLiteral("2-Stage Class AB"),
         QStringLiteral("Exciter"), QStringLiteral("Transformer Class AB"),
         QStringLiteral("N-Channel Mosfet (2SK-175)"), QStringLiteral("Pentode (6267-EF86)")},
        &m_valve);
    QGroupBox* spectrumBox =
        MakeRadioBox(this, QStringLiteral("Spectrum"),
                     {QStringLiteral("S&weet"), QStringLiteral("Wa&rm"),
                      QStringLiteral("F&ull Range"), QStringLiteral("Fa&t Bass")},
                     &m_spectrum);
    CheckRadio(m_valve, 0);
    CheckRadio(m_spectrum, 0);
    m_hiNoise = new QCheckBox(QStringLiteral("&Hi Noise Mode"), this);
    m_advanced = new QCheckBox(QStringLiteral("&Advanced Controls"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_meter = new COperatingMeter(this);
    m_clipLed = MakeLed(this, CLed::kRed);

    auto* sliders = new QHBoxLayout;
    sliders->addLayout(drive.column);
    sliders->addWidget(m_operatingPointColumn);
    sliders->addWidget(m_detailColumn);
    sliders->addLayout(mix.column);
    sliders->addWidget(m_meter);
    auto* side = new QVBoxLayout;
    side->addWidget(spectrumBox);
    side->addWidget(m_hiNoise);
    side->addWidget(m_bypass);
    side->addWidget(m_advanced);
    AddLightRow(side, this, m_clipLed, QStringLiteral("Overload"));
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(sliders, 1);
    top->addLayout(side);
    LayOutOverSharedButtons(top)->addWidget(m_valveBox);

    SendEditsToFilter({m_drive, m_operatingPoint, m_detail, m_mix});
    for (QButtonGroup* group : {m_valve, m_spectrum})
        connect(group, &QButtonGroup::idClicked, this, [this] { ControlsToFilter(); });
    connect(m_hiNoise, &QCheckBox::clicked, this, [this] {
        ControlsToFilter();
        ApplyHiNoiseLayout();
    });
    connect(m_advanced, &QCheckBox::clicked, this, [this](bool on) { ApplyAdvancedLayout(on); });
    ConnectBypass(m_bypass);
}

bool CTubeSound::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    m_advanced->setChecked(kAdvanced.Read());
    InitFilterParams();
    FilterToControls();
    ApplyAdvancedLayout(m_advanced->isChecked());
    return true;
}

bool CTubeSound::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_mix->GetValue(), m_detail->GetValue(), m_operatingPoint->GetValue(),
                     m_drive->GetValue(), std::max(m_valve->checkedId(), 0),
                     std::max(m_spectrum->checkedId(), 0), 0, 0, 0, m_hiNoise->isChecked() ? 1 : 0,
                     0});
    ApplyFullRangeRule();
    return true;
}

void CTubeSound::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_mix->SetValue(p[TubeParam::kMix]);
    m_detail->SetValue(p[TubeParam::kDetail]);
    m_operatingPoint->SetValue(p[TubeParam::kOperatingPoint]);
    m_drive->SetValue(p[TubeParam::kDrive]);
    CheckRadio(m_valve, p[TubeParam::kCurve]);
    CheckRadio(m_spectrum, p[TubeParam::kSpectrum]);
    m_hiNoise->setChecked(p[TubeParam::kHiNoise] != 0);
    ApplyFullRangeRule();
    ApplyHiNoiseLayout();
}

void CTubeSound::ApplyFullRangeRule()
{
    // Full Range has no level control ahead of the valve: Detail means nothing there.
    m_detailColumn->setVisible(m_spectrum->checkedId() != CTubeFilter::kFullRange);
}

void CTubeSound::ApplyHiNoiseLayout()
{
    const bool gated = m_hiNoise->isChecked();
    m_detailLabel->setText(gated ? QStringLiteral("Threshold") : QStringLiteral("Detail"));
    m_gateLed->setVisible(gated);
}

void CTubeSound::ApplyAdvancedLayout(bool advanced)
{
    ControlsToFilter();
    m_operatingPointColumn->setVisible(advanced);
    m_valveBox->setVisible(advanced);
    ApplyFullRangeRule();
    adjustSize();
}

void CTubeSound::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    StartRun(kType, GetFilter());
}

void CTubeSound::OnClip()
{
    // Called after a block; the light follows on the GUI thread's next turn.
    QMetaObject::invokeMethod(
        this, [this] { m_clipLed->Ping(kClipPingMs); }, Qt::QueuedConnection);
}

void CTubeSound::DrawOperatingMeter(double minimum, double maximum, int gateActive)
{
    // Queued with this window as context: dropped when the window is gone first.
    QMetaObject::invokeMethod(
        this,
        [this, minimum, maximum, gateActive] {
            m_meter->SetRange(minimum, maximum);
            if (gateActive == 0) m_gateLed->Ping(kGatePingMs);
        },
        Qt::QueuedConnection);
}

void CTubeSound::closeEvent(QCloseEvent* event)
{
    kAdvanced.Write(m_advanced->isChecked());
    CFilterDialog::closeEvent(event);
}
