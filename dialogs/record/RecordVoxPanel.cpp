// dialogs/record/RecordVoxPanel.cpp — the level trigger's controls, profile values and the
// transport's trigger (see RecordVoxPanel.h).
#include "RecordVoxPanel.h"

#include "RecordEditValue.h"
#include "engine/SettingKeys.h"
#include "engine/WaveIO.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace {

// Three values, the switch, the trip level and the minimum duration, live in members between the
// profile, the controls and the transport's trigger. ReadProfile fills the members and ToControls
// shows them; neither reaches the transport until PassTrigger is called. After that, each click
// and each valid edit updates its member and passes all three values on at once. ReadEdits is the
// strict reading, which can fail, and WriteProfile stores whatever the members then hold.
constexpr int kDefaultTripDb = -50, kDefaultVoxSeconds = 3;

using namespace setting_rules;

constexpr BoolKey kVoxMode{kSectionWavor, "VoxMode", false};
// The profile value is held to the same limits as the typed one, so both sources obey one range.
constexpr IntKey kVoxLevel{kSectionWavor, "VoxLevel", kDefaultTripDb,
                           ClampedTo<CRecordVoxPanel::kMinTripDb, CRecordVoxPanel::kMaxTripDb>};
constexpr IntKey kMinVoxDuration{
    kSectionWavor, "MinVoxDuration", kDefaultVoxSeconds,
    ClampedTo<CRecordVoxPanel::kMinVoxSeconds, CRecordVoxPanel::kMaxVoxSeconds>};

}  // namespace

CRecordVoxPanel::CRecordVoxPanel(QWidget* parent) : QGroupBox(parent)
{
    auto* grid = new QGridLayout(this);
    m_voxCheck = new QCheckBox(QStringLiteral("&VOX Recording"), this);
    m_tripEdit = new QLineEdit(this);
    m_minDurationEdit = new QLineEdit(this);
    grid->addWidget(m_voxCheck, 0, 0, 1, 2);
    AddLabelledField(*grid, 1, QStringLiteral("Trip level (d&B)"), m_tripEdit);
    AddLabelledField(*grid, 2, QStringLiteral("M&inimum duration (s)"), m_minDurationEdit);

    // clicked and textEdited fire for user actions only, so setChecked and setText in ToControls
    // do not call these handlers back.
    connect(m_voxCheck, &QCheckBox::clicked, this, [this] { OnCheck(); });
    connect(m_tripEdit, &QLineEdit::textEdited, this,
            [this] { OnEdited(m_tripEdit, kMinTripDb, kMaxTripDb, m_nTripLevel); });
    connect(m_minDurationEdit, &QLineEdit::textEdited, this, [this] {
        OnEdited(m_minDurationEdit, kMinVoxSeconds, kMaxVoxSeconds, m_nMinDuration);
    });
}

void CRecordVoxPanel::ReadProfile()
{
    m_bTriggerOn = kVoxMode.Read();
    m_nTripLevel = kVoxLevel.Read();
    m_nMinDuration = kMinVoxDuration.Read();
}

void CRecordVoxPanel::WriteProfile() const
{
    kVoxMode.Write(m_bTriggerOn);
    kVoxLevel.Write(m_nTripLevel);
    kMinVoxDuration.Write(m_nMinDuration);
}

void CRecordVoxPanel::ToControls()
{
    m_voxCheck->setChecked(m_bTriggerOn);
    m_tripEdit->setText(QString::number(m_nTripLevel));
    m_minDurationEdit->setText(QString::number(m_nMinDuration));
    EnableEdits();
}

bool CRecordVoxPanel::ReadEdits()
{
    // The && stops at a bad trip level, so the duration is then not read. Nothing is passed to the
    // transport here; the caller does that with PassTrigger.
    return ReadEditValue(m_tripEdit, kMinTripDb, kMaxTripDb, m_nTripLevel) &&
           ReadEditValue(m_minDurationEdit, kMinVoxSeconds, kMaxVoxSeconds, m_nMinDuration);
}

void CRecordVoxPanel::ReadCheck()
{
    m_bTriggerOn = m_voxCheck->isChecked();
}

void CRecordVoxPanel::PassTrigger() const
{
    CWaveIO::Transport().Trigger().SetRecordTrigger(m_bTriggerOn, m_nTripLevel, m_nMinDuration);
}

bool CRecordVoxPanel::TriggeredChanged()
{
    if (!m_bTriggerOn) return false;
    const bool triggered = CWaveIO::Transport().Trigger().IsTriggered();
    // Reporting a change also consumes it: when the state goes from false to true, the first call
    // returns true and the next one false. While the trigger is off the remembered state is left
    // as it was.
    if (triggered == m_bLastTriggered) return false;
    m_bLastTriggered = triggered;
    return true;
}

void CRecordVoxPanel::EnableEdits()
{
    m_tripEdit->setEnabled(m_bTriggerOn);
    m_minDurationEdit->setEnabled(m_bTriggerOn);
}

void CRecordVoxPanel::OnCheck()
{
    m_bTriggerOn = m_voxCheck->isChecked();
    EnableEdits();
    PassTrigger();
}

// An edit of the trip level or minimum duration that reads as an integer in its range is
// stored and passed on; other text is ignored.
void CRecordVoxPanel::OnEdited(const QLineEdit* edit, int min, int max, int& field)
{
    const std::optional<int> value = EditValueInRange(edit, min, max);
    if (!value) return;
    // The field is a reference to the member that PassTrigger reads, so it must be set first.
    // Typing -500 passes on -5 and -50, then keeps -50 because -500 is out of range.
    field = *value;
    PassTrigger();
}
