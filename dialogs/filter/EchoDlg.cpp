// dialogs/filter/EchoDlg.cpp — the echo window.
#include "EchoDlg.h"

#include "engine/RunGlobals.h"
#include "filters/effects/EchoFilter.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
using E = CEchoFilter;
// p must be one of the filter's parameter indices that has a row in kRanges; it is used as a plain
// array index.
constexpr auto EchoRange(int p)
{
    return E::kRanges[p];
}
// Range and default come from the filter's own table, so a changed range there reaches the window
// without an edit here.
SliderField Field(QWidget* parent, int p, bool logarithmic, int divisor)
{
    return MakeSliderField(parent, EchoRange(p).min, EchoRange(p).max, EchoRange(p).def,
                           logarithmic, divisor);
}
// A delay of 2500 therefore reads 0.2500 in the edit, while the filter still gets 2500.
constexpr int kDelayDivisor = 10000;  // tenths of a ms shown as seconds
constexpr int kLevelDivisor = 100;
// Must equal the number of names put into m_mode, because FilterToControls clamps to it.
constexpr int kModes = 4;  // the window offers the four routings
}  // namespace

CEchoDlg::CEchoDlg(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CEchoDlg::BuildControls()
{
    m_delay1 = Field(this, E::kDelay1, true, kDelayDivisor);
    m_level1 = Field(this, E::kLevel1, false, kLevelDivisor);
    m_delay2 = Field(this, E::kDelay2, true, kDelayDivisor);
    m_level2 = Field(this, E::kLevel2, false, kLevelDivisor);
    m_mix = Field(this, E::kWetMix, false, 1);
    m_feedback = Field(this, E::kFeedback, false, kLevelDivisor);
    m_mode = new QComboBox(this);
    // The position in this list is the mode number sent to the filter, so reordering the names
    // changes what each one selects.
    for (const char* name : {"Discrete Stereo", "Discrete Stereo Reverse",
                             "Summed Mono - Stereo Out", "Summed Mono - Mono Out"})
        m_mode->addItem(QString::fromUtf8(name));
    m_lowPass = new QCheckBox(QStringLiteral("&Low Pass Echo"), this);
    m_highPass = new QCheckBox(QStringLiteral("&High Pass Echo"), this);
    m_invert = new QCheckBox(QStringLiteral("&Invert Echo"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_overload = new CLed(this);

    auto* sliders = new QHBoxLayout;
    AddSliderColumn(sliders, this, QStringLiteral("Delay 1"), m_delay1);
    AddSliderColumn(sliders, this, QStringLiteral("Level 1"), m_level1);
    AddSliderColumn(sliders, this, QStringLiteral("Delay 2"), m_delay2);
    AddSliderColumn(sliders, this, QStringLiteral("Level 2"), m_level2);
    AddMixColumn(sliders, this, QStringLiteral("Wet\n(Echo)"), m_mix);
    AddSliderColumn(sliders, this, QStringLiteral("Feedback"), m_feedback);
    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Mode"), m_mode);
    side->addLayout(form);
    for (QCheckBox* box : {m_lowPass, m_highPass, m_invert}) side->addWidget(box);
    LayOutBesideBypassColumn(sliders, side, m_overload, m_bypass);

    SendEditsToFilter(
        {m_delay1.edit, m_level1.edit, m_delay2.edit, m_level2.edit, m_mix.edit, m_feedback.edit});
    // activated and clicked fire for user actions but not for setCurrentIndex or setChecked, so
    // FilterToControls can fill the controls without sending half-updated parameters back.
    connect(m_mode, &QComboBox::activated, this, [this] { ControlsToFilter(); });
    for (QCheckBox* box : {m_lowPass, m_highPass, m_invert})
        connect(box, &QCheckBox::clicked, this, [this] { ControlsToFilter(); });
    ConnectBypass(m_bypass);
}

bool CEchoDlg::InitDialog()
{
    m_mode->setCurrentIndex(0);
    return InitDialogWithParams();
}

// Collects the whole window into the eleven parameters in one go. The order of the list must match
// the E:: indices that FilterToControls reads. A combo box with no selection reports -1, which is
// sent as mode 0; the closing 0 fills the eleventh slot.
bool CEchoDlg::ControlsToFilter()
{
    // The false result also makes Run stop before it starts anything.
    if (GetFilter() == nullptr) return false;
    // The edits clamp what was typed to their ranges (0.0001 .. 5.0000 s for the delays).
    SetFilterParams({m_delay1.edit->GetValue(), m_level1.edit->GetValue(),
                     m_delay2.edit->GetValue(), m_level2.edit->GetValue(), m_mix.edit->GetValue(),
                     m_feedback.edit->GetValue(), std::max(m_mode->currentIndex(), 0),
                     m_lowPass->isChecked() ? 1 : 0, m_highPass->isChecked() ? 1 : 0,
                     m_invert->isChecked() ? 1 : 0, 0});
    return true;
}

// The reverse of ControlsToFilter. Bypass is not among the parameters, so its box is left as it
// is; Run passes it on separately.
void CEchoDlg::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    ShowParamsInEdits(p, {{m_delay1.edit, E::kDelay1},
                          {m_level1.edit, E::kLevel1},
                          {m_delay2.edit, E::kDelay2},
                          {m_level2.edit, E::kLevel2},
                          {m_mix.edit, E::kWetMix},
                          {m_feedback.edit, E::kFeedback}});
    // A stored mode of 7 shows as 3. Unclamped, the index would leave the box without a selection,
    // and the next ControlsToFilter would send mode 0.
    m_mode->setCurrentIndex(std::clamp(p[E::kMode], 0, kModes - 1));
    m_lowPass->setChecked(p[E::kLowPass] != 0);
    m_highPass->setChecked(p[E::kHighPass] != 0);
    m_invert->setChecked(p[E::kInvert] != 0);
}

void CEchoDlg::OnClip()
{
    PingLater(m_overload, kClipFlashMs);
}

void CEchoDlg::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    // The light goes dark and the bypass state is set before StartRun. Done afterwards, they could
    // wipe out an early clip of the new run or let its first blocks pass with the old bypass
    // state.
    m_overload->SetOnOff(false);
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}
