// dialogs/record/TimerRecord.h — CTimerRecord, the modal "Timer Recording" window: a start and a
// stop time of day, the wave file to record into and "Re-Occurring event". Set Timer stores them
// (section "Wavor": TimerStartTime, TimerStopTime, TimerFile, TimerRepeat) and starts the
// program's one timer thread, which posts Wm::kTimerRecordStart (data: the file) and
// Wm::kTimerRecordStop (wParam 1) to the main window. Cancel Timer stops that thread; Close
// leaves it running.
#pragma once
#include "TimedEvent.h"
#include "TimerRecordThread.h"
#include "filters/widgets/FancyDialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class CTimerRecord final : public CFancyDialog {
public:
    explicit CTimerRecord(QWidget* parent = nullptr);

    void OnSetTimer();
    void OnBrowse();
    void OnCancelTimer();  // "Cancel Timer": the window stays open
    void ShowTimerStatus();
    void SaveSettings() const;

    // Test seams: the clock of the thread and of "now" (null = the system's), the save
    // dialog (path in: proposal; out: choice; false = cancelled) and where the thread posts
    // (null = the main window).
    CTimerRecordThread::Clock m_clock;
    std::function<bool(QString& path)> m_chooseFile;
    QObject* m_postTarget = nullptr;

    QTimeEdit* StartEdit() const { return m_startEdit; }
    QTimeEdit* StopEdit() const { return m_stopEdit; }
    QLineEdit* FileEdit() const { return m_fileEdit; }
    QCheckBox* RepeatCheck() const { return m_repeatCheck; }
    QLabel* StatusText() const { return m_status; }
    QPushButton* SetTimerButton() const { return m_setButton; }
    QPushButton* CancelTimerButton() const { return m_cancelButton; }
    QPushButton* CloseButton() const { return m_closeButton; }

    CEvent m_event;  // the values last set

private:
    void BuildControls();
    void OnInitDialog();
    void LoadSettings();
    QDateTime Now() const;
    CTimerRecordThread::Posts MakePosts() const;

    QTimeEdit* m_startEdit = nullptr;
    QTimeEdit* m_stopEdit = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QCheckBox* m_repeatCheck = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_setButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_browseButton = nullptr;
};
