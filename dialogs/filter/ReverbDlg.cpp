// dialogs/filter/ReverbDlg.cpp — the reverb window.
#include "ReverbDlg.h"

#include "engine/RunGlobals.h"
#include "filters/effects/ReverbFilter.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
using R = CReverbFilter;
constexpr auto Range(int p)
{
    return R::kRanges[p];
}
}  // namespace

CReverb::CReverb(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CReverb::BuildControls()
{
    m_mix = MakeSliderField(this, Range(R::kWetMix).min, Range(R::kWetMix).max, 50, false, 1);
    m_decay = MakeSliderField(this, Range(R::kDecay).min, Range(R::kDecay).max, 55, false, 1);
    m_early =
        MakeSliderField(this, Range(R::kEarlyLevel).min, Range(R::kEarlyLevel).max, 50, false, 1);
    m_gain = MakeSliderField(this, Range(R::kGain).min, Range(R::kGain).max, 0, false, 10);
    QGroupBox* room = MakeRadioBox(this, QStringLiteral("Room Size"),
                                   {"S&mall", "M&edium", "&Large", "&Very Large"}, &m_room);
    QGroupBox* reflections = MakeRadioBox(this, QStringLiteral("Reflections"),
                                          {"Bri&ght", "&Warm", "D&ark"}, &m_reflections);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_overload = new CLed(this);

    auto* sliders = new QHBoxLayout;
    AddMixColumn(sliders, this, QStringLiteral("Wet\n(Reverb)"), m_mix);
    AddSliderColumn(sliders, this, QStringLiteral("Decay"), m_decay);
    AddSliderColumn(sliders, this, QStringLiteral("Early Level"), m_early);
    AddSliderColumn(sliders, this, QStringLiteral("Gain"), m_gain);
    auto* side = new QVBoxLayout;
    side->addWidget(room);
    side->addWidget(reflections);
    LayOutBesideBypassColumn(sliders, side, m_overload, m_bypass);

    SendEditsToFilter({m_mix.edit, m_decay.edit, m_early.edit, m_gain.edit});
    for (QButtonGroup* group : {m_room, m_reflections})
        connect(group, &QButtonGroup::idClicked, this, [this] { ControlsToFilter(); });
    ConnectBypass(m_bypass);
}

bool CReverb::InitDialog()
{
    m_bypass->setChecked(false);
    return InitDialogWithParams();
}

bool CReverb::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_mix.edit->GetValue(), m_decay.edit->GetValue(),
                     std::max(m_room->checkedId(), 0), std::max(m_reflections->checkedId(), 0),
                     m_early.edit->GetValue(), m_gain.edit->GetValue(), 0, 0, 0, 0, 0});
    return true;
}

void CReverb::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    ShowParamsInEdits(
        p, {{m_mix.edit, R::kWetMix}, {m_decay.edit, R::kDecay}, {m_early.edit, R::kEarlyLevel}});
    const int gain = p[R::kGain];
    m_gain.edit->SetValue(gain >= Range(R::kGain).min && gain <= Range(R::kGain).max ? gain : 0);
    m_room->button(std::clamp(p[R::kRoomSize], 0, 3))->setChecked(true);
    m_reflections->button(std::clamp(p[R::kReflections], 0, 2))->setChecked(true);
}

void CReverb::OnClip()
{
    PingLater(m_overload, kClipFlashMs);
}

void CReverb::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}
