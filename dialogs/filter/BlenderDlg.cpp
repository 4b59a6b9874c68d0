// dialogs/filter/BlenderDlg.cpp — the channel blender window.
#include "BlenderDlg.h"

#include "EffectControls.h"

#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/NumEdit.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Lets the user set a blend and a phase inversion for each channel, plus an optional mono blend
// with a crossover frequency and a band choice, and hands them to the filter as one list. Changes
// in the controls go through ControlsToFilter, and FilterToControls shows the filter's list in the
// same order. The crossover is guarded twice: ValidateCrossover tells the user about a bad value
// and holds back the send or the run, while ControlsToFilter clamps whatever it is given.
constexpr int kOpeningCrossover = 125;  // Hz
constexpr int kBelow = 1;
}  // namespace

CBlender::CBlender(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CBlender::BuildControls()
{
    const SliderField left = MakeSliderField(this, QStringLiteral("Blend"), 0, 100, 50, false);
    const SliderField right = MakeSliderField(this, QStringLiteral("Blend"), 0, 100, 50, false);
    m_left = left.edit;
    m_right = right.edit;
    m_invertLeft = new QCheckBox(QStringLiteral("&Invert Phase"), this);
    m_invertRight = new QCheckBox(QStringLiteral("I&nvert Phase"), this);
    // Builds one channel's group. The slider column and the check box were created on the window;
    // adding them to this layout moves them under the group box.
    auto channelBox = [this](const QString& title, const SliderField& field, const QString& bottom,
                             QCheckBox* invert) {
        auto* box = new QGroupBox(title, this);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(new QLabel(QStringLiteral("Mono"), box), 0, Qt::AlignHCenter);
        layout->addLayout(field.column, 1);
        layout->addWidget(new QLabel(bottom, box), 0, Qt::AlignHCenter);
        layout->addWidget(invert);
        return box;
    };

    m_toMono = new QCheckBox(QStringLiteral("&Blend To Mono"), this);
    m_crossover = new QSpinBox(this);
    // Wider than the valid range, so a typed value outside it reaches the validation.
    m_crossover->setRange(0, 99999);
    m_crossover->setKeyboardTracking(false);  // a value counts once typed, not per keystroke
    m_crossover->setValue(kOpeningCrossover);
    QGroupBox* bandBox = MakeRadioBox(
        this, QString(), {QStringLiteral("&Above"), QStringLiteral("B&elow")}, &m_band);
    CheckRadio(m_band, kBelow);
    m_bypass = new QCheckBox(QStringLiteral("B&ypass"), this);

    auto* mono = new QVBoxLayout;
    mono->addWidget(m_toMono);
    auto* hz = new QHBoxLayout;
    hz->addWidget(m_crossover);
    hz->addWidget(new QLabel(QStringLiteral("Hz"), this));
    mono->addLayout(hz);
    mono->addWidget(bandBox);
    mono->addWidget(m_bypass);
    mono->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(
        channelBox(QStringLiteral("Left Channel"), left, QStringLiteral("Left"), m_invertLeft));
    top->addWidget(
        channelBox(QStringLiteral("Right Channel"), right, QStringLiteral("Right"), m_invertRight));
    top->addLayout(mono);
    LayOutOverSharedButtons(top);

    // Connected only after the opening values are in place, so setting those does not send
    // anything to the filter.
    SendEditsToFilter({m_left, m_right});
    for (QCheckBox* box : {m_invertLeft, m_invertRight})
        connect(box, &QCheckBox::clicked, this, [this] { ControlsToFilter(); });
    connect(m_band, &QButtonGroup::idClicked, this, [this] { ControlsToFilter(); });
    // An out-of-range entry brings up the message and is not sent, so the filter keeps its
    // previous crossover until another control sends the set.
    connect(m_crossover, &QSpinBox::valueChanged, this, [this] {
        if (ValidateCrossover()) ControlsToFilter();
    });
    connect(m_toMono, &QCheckBox::clicked, this, [this](bool on) {
        // The box is enabled or disabled first, because ValidateCrossover takes that state as the
        // sign that the crossover matters.
        m_crossover->setEnabled(on);
        SetBypass(m_bypass->isChecked());
        ControlsToFilter();
    });
    connect(m_bypass, &QCheckBox::clicked, this, [this](bool on) {
        SetBypass(on);
        ControlsToFilter();
    });
}

bool CBlender::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    m_toMono->setChecked(false);
    // Done by hand because setChecked does not emit clicked, so the handler that normally switches
    // this box does not run here.
    m_crossover->setEnabled(false);
    // The filter's parameters are set up before FilterToControls reads them into the window.
    InitFilterParams();
    FilterToControls();
    return true;
}

bool CBlender::ValidateCrossover()
{
    // A disabled box is not the user's input: with Blend To Mono off the filter ignores it, and
    // its first value (0) must not stop a run.
    if (!m_crossover->isEnabled()) return true;
    const int hz = m_crossover->value();
    if (hz >= kLowestCrossover && hz <= kHighestCrossover) return true;
    ShowMessage(LoadStringId(kStringIntegerRange).arg(kLowestCrossover).arg(kHighestCrossover));
    return false;
}

bool CBlender::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // Not every sender validates: moving a blend slider comes straight here with whatever the
    // crossover box holds. A 0 in the box is therefore sent as kLowestCrossover, while the box
    // itself keeps showing 0.
    const int hz = std::clamp(m_crossover->value(), kLowestCrossover, kHighestCrossover);
    // The order is the one FilterToControls reads back, slots 0 to 6. checkedId is -1 when no
    // radio button is checked, which max turns into 0.
    GetFilter()->SetParams({m_left->GetValue(), m_right->GetValue(), m_toMono->isChecked() ? 1 : 0,
                            hz, m_invertLeft->isChecked() ? 1 : 0,
                            m_invertRight->isChecked() ? 1 : 0, std::max(m_band->checkedId(), 0), 0,
                            0, 0, 0});
    SetBypass(m_bypass->isChecked());
    return true;
}

void CBlender::FilterToControls()
{
    COvFilter* filter = GetFilter();
    if (filter == nullptr) return;
    const auto p = filter->GetParams();
    // Unlike clicked, valueChanged is also emitted when code sets the value. Unblocked, the
    // setValue below would call ControlsToFilter halfway through, while the phase boxes and the
    // band still show old settings, and overwrite the filter's own values with those.
    const QSignalBlocker quiet(m_crossover);  // showing values sends nothing back
    m_left->SetValue(p[0]);
    m_right->SetValue(p[1]);
    // The crossover box keeps its enabled state: only a click on Blend To Mono changes it.
    m_toMono->setChecked(p[2] != 0);
    m_crossover->setValue(p[3]);
    m_invertLeft->setChecked(p[4] != 0);
    m_invertRight->setChecked(p[5] != 0);
    CheckRadio(m_band, p[6] != 0 ? 1 : 0);
}

void CBlender::Run()
{
    if (StopInsteadOfRun()) return;
    // Validation goes first, so a bad crossover stops the run with a message instead of being
    // clamped silently. ControlsToFilter then fails when there is no filter, which keeps StartRun
    // from being called without one.
    if (!ValidateCrossover() || !ControlsToFilter()) return;
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}
