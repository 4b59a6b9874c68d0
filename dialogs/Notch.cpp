// dialogs/Notch.cpp — the harmonic reject filter window.
#include "Notch.h"

#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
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
// A filter window that keeps its controls and the parameter list of one harmonic reject filter in
// step. ControlsToFilter writes the values as a list by position and FilterToControls reads the
// same positions back, so both must change together. User edits go straight to the filter, while
// InitDialog fills the controls from it once the base class has set up. Run takes everything from
// the controls again before it starts, or stops a run already in progress.
constexpr int kMaxHarmonicLimit = 500;
constexpr int kDefaultMaxHarmonic = 25;
}  // namespace

CNotch::CNotch(QWidget* parent) : CFilterDialog(kType, parent)
{
    setWindowTitle(tr("Harmonic Reject Filter"));
    BuildControls();
}

void CNotch::BuildControls()
{
    m_frequency = new CNumEdit(this);
    m_attenuation = new CNumEdit(this);
    m_frequencySlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_attenuationSlider = new CMacSliderCtrl(Qt::Vertical, this);
    // The slider works in tenths: 200 to 50000 is shown as 20.0 to 5000.0, and the initial 600 as
    // 60.0. The scale is logarithmic, unlike the plain 1 to 100 of the attenuation.
    m_frequency->AttachSlider(m_frequencySlider, 200, 50000, 600, true, 10);
    m_attenuation->AttachSlider(m_attenuationSlider, 1, 100, 50, false, 1);
    m_maxHarmonic = new QSpinBox(this);
    m_maxHarmonic->setRange(0, kMaxHarmonicLimit);
    m_maxHarmonic->setValue(kDefaultMaxHarmonic);

    auto* harmonicsBox = new QGroupBox(tr("Filter Harmonics"), this);
    m_harmonics = new QButtonGroup(this);
    auto* harmonicsLayout = new QVBoxLayout(harmonicsBox);
    const char* names[] = {"Odd Only", "Even Only"};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(tr(names[i]), harmonicsBox);
        // The id is also the value stored in the filter: 0 for "Odd Only", 1 for "Even Only".
        m_harmonics->addButton(radio, i);
        harmonicsLayout->addWidget(radio);
    }
    m_harmonics->button(0)->setChecked(true);
    m_keepResidue = new QCheckBox(tr("&Keep Residue"), this);
    m_bypass = new QCheckBox(tr("Bypass"), this);

    auto* values = new QHBoxLayout;
    const std::pair<const char*, std::pair<CNumEdit*, CMacSliderCtrl*>> columns[] = {
        {"Frequency", {m_frequency, m_frequencySlider}},
        {"Attenuation (dB)", {m_attenuation, m_attenuationSlider}}};
    for (const auto& [label, controls] : columns) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(tr(label), this));
        column->addWidget(controls.first);
        // Only the sliders stretch, so a taller window gives its extra height to them.
        column->addWidget(controls.second, 1, Qt::AlignHCenter);
        values->addLayout(column);
    }
    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(tr("Maximum Harmonic"), m_maxHarmonic);
    side->addLayout(form);
    side->addWidget(harmonicsBox);
    side->addWidget(m_keepResidue);
    side->addWidget(m_bypass);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(values);
    top->addLayout(side);
    auto* buttons = new QHBoxLayout;
    AddSharedButtons(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Both slider movement and a finished typed entry send the values, so the filter follows
    // either way of editing.
    for (CNumEdit* edit : {m_frequency, m_attenuation}) {
        connect(edit, &CNumEdit::Scrolled, this, [this] { ControlsToFilter(); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { ControlsToFilter(); });
    }
    // Each typed number in 1..500 is sent at once; the box refuses what lies beyond.
    connect(m_maxHarmonic, &QSpinBox::valueChanged, this, [this](int value) {
        // The box's range starts at 0 so that a filter's own 0 can be shown, but choosing 0 does
        // not by itself send anything.
        if (value >= 1) ControlsToFilter();
    });
    connect(m_harmonics, &QButtonGroup::idClicked, this, [this] { ControlsToFilter(); });
    connect(m_keepResidue, &QCheckBox::clicked, this, [this](bool on) {
        // The flag is set on its own as well as through the parameter list that ControlsToFilter
        // sends.
        SetKeepResidue(on);
        ControlsToFilter();
    });
    // Bypass is not one of the parameters, so it goes through its own setter alone.
    connect(m_bypass, &QCheckBox::clicked, this, [this](bool on) { SetBypass(on); });
}

bool CNotch::InitDialog()
{
    // The base class must succeed first; only then are parameters initialised and shown, in that
    // order, so that the controls start with the initial values.
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    FilterToControls();
    return true;
}

bool CNotch::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // Positions 0 to 4 are frequency, attenuation, highest harmonic, odd/even choice and residue;
    // the rest are zero. checkedId gives -1 when no button is checked, which std::max turns into
    // 0, "Odd Only".
    SetFilterParams({m_frequency->GetValue(), m_attenuation->GetValue(), m_maxHarmonic->value(),
                     std::max(m_harmonics->checkedId(), 0), m_keepResidue->isChecked() ? 1 : 0, 0,
                     0, 0, 0, 0, 0});
    return true;
}

void CNotch::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    // Of these controls only the spin box reports a change made by code through a connected signal
    // of its own; the radio buttons and check boxes are connected to click signals, which
    // setChecked does not emit.
    const QSignalBlocker quiet(m_maxHarmonic);  // showing values sends nothing back
    m_frequency->SetValue(p[0]);
    m_attenuation->SetValue(p[1]);
    // A filter value outside the box's range is shown at the nearest limit: 600 appears as 500.
    m_maxHarmonic->setValue(std::clamp(p[2], 0, kMaxHarmonicLimit));
    // Whatever is not 1 counts as "Odd Only", so button() is never asked for an id that does not
    // exist.
    m_harmonics->button(p[3] == 1 ? 1 : 0)->setChecked(true);
    m_keepResidue->setChecked(p[4] != 0);
}

void CNotch::Run()
{
    if (g_bRunActive) {
        StopProcessing();
        return;
    }
    // FilterToControls can change this box without a click, so the flag is taken from the box
    // again before the run.
    SetKeepResidue(m_keepResidue->isChecked());
    if (!ControlsToFilter()) return;
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}
