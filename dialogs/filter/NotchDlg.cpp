// dialogs/filter/NotchDlg.cpp — the harmonic reject filter window.
#include "NotchDlg.h"

#include "EffectControls.h"
#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "filters/hum/HumFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
using H = CHumFilter;
}  // namespace

CNotch::CNotch(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CNotch::BuildControls()
{
    m_frequency = new CNumEdit(this);
    m_attenuation = new CNumEdit(this);
    m_frequencySlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_attenuationSlider = new CMacSliderCtrl(Qt::Vertical, this);
    const H::Range& hz = H::kRanges[H::kFundamental];
    const H::Range& db = H::kRanges[H::kAttenuation];
    const H::Range& harmonic = H::kRanges[H::kMaxHarmonic];
    m_frequency->AttachSlider(m_frequencySlider, hz.min, hz.max, hz.def, true, 10);
    m_attenuation->AttachSlider(m_attenuationSlider, db.min, db.max, db.def, false, 1);
    m_maxHarmonic = new QSpinBox(this);
    m_maxHarmonic->setRange(harmonic.min, harmonic.max);
    m_maxHarmonic->setValue(harmonic.def);

    QGroupBox* harmonicsBox =
        MakeRadioBox(this, QStringLiteral("Filter Harmonics"),
                     {QStringLiteral("&Odd Only"), QStringLiteral("&Even Only")}, &m_harmonics);
    m_keepResidue = new QCheckBox(QStringLiteral("&Keep Residue"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);

    auto* values = new QHBoxLayout;
    AddSliderColumn(values, this, QStringLiteral("Frequency"), {m_frequency, m_frequencySlider});
    AddSliderColumn(values, this, QStringLiteral("Attenuation (dB)"),
                    {m_attenuation, m_attenuationSlider});
    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Maximum Harmonic"), m_maxHarmonic);
    side->addLayout(form);
    side->addWidget(harmonicsBox);
    side->addWidget(m_keepResidue);
    side->addWidget(m_bypass);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(values);
    top->addLayout(side);
    LayOutOverSharedButtons(top);

    SendEditsToFilter({m_frequency, m_attenuation});
    // Each typed number in 1..500 is sent at once; the box refuses what lies beyond.
    connect(m_maxHarmonic, &QSpinBox::valueChanged, this, [this](int value) {
        if (value >= 1) ControlsToFilter();
    });
    connect(m_harmonics, &QButtonGroup::idClicked, this, [this] { ControlsToFilter(); });
    connect(m_keepResidue, &QCheckBox::clicked, this, [this](bool on) {
        SetKeepResidue(on);
        ControlsToFilter();
    });
    ConnectBypass(m_bypass);
}

bool CNotch::InitDialog()
{
    return InitDialogWithParams();
}

bool CNotch::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_frequency->GetValue(), m_attenuation->GetValue(), m_maxHarmonic->value(),
                     std::max(m_harmonics->checkedId(), 0), m_keepResidue->isChecked() ? 1 : 0, 0,
                     0, 0, 0, 0, 0});
    return true;
}

void CNotch::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    const QSignalBlocker quiet(m_maxHarmonic);  // showing values sends nothing back
    m_frequency->SetValue(p[0]);
    m_attenuation->SetValue(p[1]);
    m_maxHarmonic->setValue(H::kRanges[H::kMaxHarmonic].Clamp(p[2]));
    m_harmonics->button(p[3] == 1 ? 1 : 0)->setChecked(true);
    m_keepResidue->setChecked(p[4] != 0);
}

void CNotch::Run()
{
    if (StopInsteadOfRun()) return;
    SetKeepResidue(m_keepResidue->isChecked());
    if (!ControlsToFilter()) return;
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}
