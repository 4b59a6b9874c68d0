// dialogs/record/RecordVoxPanel.h — the record window's level trigger (VOX) box: the "VOX
// Recording" check, the trip level (dB) and the minimum duration (s). It keeps the values,
// stores them in the profile and passes them to the transport's trigger as they change (an
// edit that does not read as an integer in its range is ignored until the window takes its
// values, which refuses it). GUI thread only.
#pragma once
#include <QGroupBox>

class QCheckBox;
class QLineEdit;

class CRecordVoxPanel final : public QGroupBox {
public:
    static constexpr int kMinTripDb = -100, kMaxTripDb = 0;
    static constexpr int kMinVoxSeconds = 0, kMaxVoxSeconds = 360;

    explicit CRecordVoxPanel(QWidget* parent);

    void ReadProfile();
    void WriteProfile() const;
    // The values into the controls; the edits are enabled while the trigger is on.
    void ToControls();
    // The typed values; false (after the message) at the first one out of range.
    bool ReadEdits();
    // The check as the control shows it.
    void ReadCheck();
    void PassTrigger() const;
    // With the trigger on: whether the transport's triggered state changed since the last call.
    bool TriggeredChanged();

    bool TriggerOn() const { return m_bTriggerOn; }
    int TripLevel() const { return m_nTripLevel; }      // dB
    int MinDuration() const { return m_nMinDuration; }  // s

    QCheckBox* VoxCheck() const { return m_voxCheck; }
    QLineEdit* TripLevelEdit() const { return m_tripEdit; }
    QLineEdit* MinDurationEdit() const { return m_minDurationEdit; }

private:
    void EnableEdits();
    void OnCheck();
    void OnEdited(const QLineEdit* edit, int min, int max, int& field);

    bool m_bTriggerOn = false;
    int m_nTripLevel = 0;
    int m_nMinDuration = 0;
    bool m_bLastTriggered = false;

    QCheckBox* m_voxCheck = nullptr;
    QLineEdit* m_tripEdit = nullptr;
    QLineEdit* m_minDurationEdit = nullptr;
};
