// dialogs/filter/PhonoPreampDlg.cpp — the phono preamp window.
#include "PhonoPreampDlg.h"

#include "engine/RunGlobals.h"
#include "filters/effects/RiaaFilter.h"
#include "filters/framework/FilterFactory.h"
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
using P = CRiaaFilter;
SliderField Field(QWidget* parent, int p, int divisor, Qt::Orientation o = Qt::Vertical)
{
    // The filter's own table gives limits and default under the same index that FilterToControls
    // uses to read the parameter, so a changed range there reaches the window without an edit
    // here.
    const auto r = P::kRanges[p];
    return MakeSliderField(parent, r.min, r.max, r.def, false, divisor, o);
}
}  // namespace

CPhonoPreampDlg::CPhonoPreampDlg(QWidget* parent) : CFilterDialog(kType, parent)
{
    m_poll.setInterval(kPollMs);
    BuildControls();
}

void CPhonoPreampDlg::BuildControls()
{
    QGroupBox* hardware =
        MakeRadioBox(this, QStringLiteral("Preamp Hardware"),
                     {"Standard &RIAA Preamp", "F&lat Preamp", "Line &Input/Tapes"}, &m_hardware);
    QGroupBox* record = MakeRadioBox(this, QStringLiteral("Record Type"),
                                     {"RIAA &Vinyl LP/45", "&Early Columbia LPs", "&American 78s",
                                      "European &78s", "Ac&oustical"},
                                     &m_record);
    m_volume = Field(this, P::kVolume, 10);
    m_balance = Field(this, P::kBalance, 100, Qt::Horizontal);
    m_bass = Field(this, P::kBass, 10);
    m_mids = Field(this, P::kMids, 10);
    m_treble = Field(this, P::kTreble, 10);
    m_rumble = new QCheckBox(QStringLiteral("Rumble Filter (&30Hz)"), this);
    m_mono = new QCheckBox(QStringLiteral("&Mono"), this);
    m_tone = new QCheckBox(QStringLiteral("Enable &Tone Controls"), this);
    // Only a starting state: FilterToControls overwrites it with the filter's stored tone switch.
    m_tone->setChecked(true);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_overload = new CLed(this);

    auto* toneBox = new QGroupBox(QStringLiteral("Tone Controls"), this);
    auto* toneRow = new QHBoxLayout(toneBox);
    AddSliderColumn(toneRow, this, QStringLiteral("Bass"), m_bass);
    AddSliderColumn(toneRow, this, QStringLiteral("Mids"), m_mids);
    AddSliderColumn(toneRow, this, QStringLiteral("Treble"), m_treble);
    auto* volumeRow = new QHBoxLayout;
    AddSliderColumn(volumeRow, this, QStringLiteral("Volume"), m_volume);
    auto* balanceRow = new QHBoxLayout;
    balanceRow->addWidget(new QLabel(QStringLiteral("Left"), this));
    balanceRow->addWidget(m_balance.slider, 1);
    balanceRow->addWidget(new QLabel(QStringLiteral("Right"), this));
    auto* balance = new QVBoxLayout;
    balance->addWidget(new QLabel(QStringLiteral("Balance"), this));
    balance->addWidget(m_balance.edit);
    balance->addLayout(balanceRow);

    auto* left = new QVBoxLayout;
    left->addWidget(hardware);
    left->addWidget(record);
    auto* middle = new QVBoxLayout;
    middle->addWidget(toneBox, 1);
    middle->addWidget(m_tone);
    middle->addLayout(balance);
    auto* right = new QVBoxLayout;
    right->addLayout(volumeRow, 1);
    for (QCheckBox* box : {m_rumble, m_mono, m_bypass}) right->addWidget(box);
    auto* overload = new QHBoxLayout;
    overload->addWidget(m_overload);
    overload->addWidget(new QLabel(QStringLiteral("Overload"), this));
    right->addLayout(overload);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(middle, 1);
    top->addLayout(right);
    LayOutOverSharedButtons(top);

    SendEditsToFilter({m_volume.edit, m_balance.edit, m_bass.edit, m_mids.edit, m_treble.edit});
    // Enabling is refreshed first, then the whole parameter set is sent; no control sends its own
    // value alone.
    const auto changed = [this] {
        ApplyEnabling();
        ControlsToFilter();
    };
    for (QButtonGroup* group : {m_hardware, m_record})
        connect(group, &QButtonGroup::idClicked, this, changed);
    // Qt emits clicked for a user's click but not for setChecked, so FilterToControls can fill
    // these boxes without sending a half-filled window back to the filter. The same holds for
    // idClicked of the radio groups.
    for (QCheckBox* box : {m_rumble, m_mono, m_tone})
        connect(box, &QCheckBox::clicked, this, changed);
    ConnectBypass(m_bypass);
    // The timer is only wired here. Run starts and stops it, so no poll happens outside a run.
    connect(&m_poll, &QTimer::timeout, this, [this] { PollClip(); });
}

bool CPhonoPreampDlg::InitDialog()
{
    return InitDialogWithParams();
}

void CPhonoPreampDlg::ApplyEnabling()
{
    // Greying the record types does not clear the choice: ControlsToFilter still sends the checked
    // one, and it is there again when another hardware setting is picked.
    const bool records = m_hardware->checkedId() != P::kLineInput;
    for (QAbstractButton* button : m_record->buttons()) button->setEnabled(records);
    // The tone sliders stay live; only their edits grey out.
    for (CNumEdit* edit : {m_bass.edit, m_mids.edit, m_treble.edit})
        edit->setEnabled(m_tone->isChecked());
}

bool CPhonoPreampDlg::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // The order is the filter's parameter order and must match the indexes read in
    // FilterToControls. checkedId gives -1 when no button is checked, which std::max turns into
    // the first choice, 0. The final 0 fills the unused eleventh place.
    SetFilterParams({std::max(m_hardware->checkedId(), 0), std::max(m_record->checkedId(), 0),
                     m_volume.edit->GetValue(), m_balance.edit->GetValue(), m_bass.edit->GetValue(),
                     m_mids.edit->GetValue(), m_treble.edit->GetValue(),
                     m_rumble->isChecked() ? 1 : 0, m_mono->isChecked() ? 1 : 0,
                     m_tone->isChecked() ? 1 : 0, 0});
    return true;
}

void CPhonoPreampDlg::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    // button() returns null for an id the group does not have, so a stored number outside the
    // range is clamped before the pointer is used: a record type of 7 selects button 4.
    m_hardware->button(std::clamp(p[P::kHardware], 0, 2))->setChecked(true);
    m_record->button(std::clamp(p[P::kRecordType], 0, 4))->setChecked(true);
    ShowParamsInEdits(p, {{m_volume.edit, P::kVolume},
                          {m_balance.edit, P::kBalance},
                          {m_bass.edit, P::kBass},
                          {m_mids.edit, P::kMids},
                          {m_treble.edit, P::kTreble}});
    m_rumble->setChecked(p[P::kRumble] != 0);
    m_mono->setChecked(p[P::kMono] != 0);
    m_tone->setChecked(p[P::kTone] != 0);
    // setChecked raised no click above, so the greying has to be brought in line with the new
    // hardware and tone settings by hand.
    ApplyEnabling();
}

void CPhonoPreampDlg::PollClip()
{
    // The cast gives null both without a filter and for a filter of another class; the poll then
    // does nothing.
    auto* filter = dynamic_cast<CRiaaFilter*>(GetFilter());
    if (filter != nullptr && filter->TakeClipFlag()) m_overload->Ping(kClipFlashMs);
}

void CPhonoPreampDlg::Run()
{
    if (StopInsteadOfRun()) return;
    // Bypass has no place in the parameter list that ControlsToFilter sends, so it is handed over
    // separately before the run.
    SetBypass(m_bypass->isChecked());
    if (!ControlsToFilter()) return;
    // The result is dropped on purpose: a clip flag left from before must not flash the light at
    // the first poll of this run.
    if (auto* filter = dynamic_cast<CRiaaFilter*>(GetFilter())) filter->TakeClipFlag();
    // Ticks arrive through the event loop, so PollClip gets its turn only while StartRun lets
    // events through. The timer must be started before that call, since the next line after it
    // already belongs to the end of the run.
    m_poll.start();
    StartRun(kType, GetFilter());
    m_poll.stop();  // the light answers only while a run goes on
}
