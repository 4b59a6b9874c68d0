// filters/widgets/ProgressDlg.h — the modeless, topmost "Progress" window of a filter run. The
// block loop builds it, fills m_nTotalBytes and m_pSource, stores it in g_pProgressDlg and calls
// Create; after the run it calls DestroyWindow. Once a second it shows how far the run got
// (the run's position within its range, CRunProgress). Cancel, Esc and the close box raise g_bAbort
// and destroy the window. The window remembers its position ("ProgressPosLeft",
// "PrograssPosTop") when it goes.
#pragma once
#include <QDialog>
#include <QString>

#include <cstdint>

class CWaveBuffer;
class QLabel;
class QProgressBar;

class CProgressDlg final : public QDialog {
public:
    static constexpr int kTimerPeriodMs = 1000;

    explicit CProgressDlg(QWidget* parent = nullptr);
    ~CProgressDlg() override;  // stores the position; g_pProgressDlg := null when it was this

    // Initialisation: position, "0%", the total in sample frames, the timer; shows the window.
    void Create();
    // Ends the window: it stores its position and deletes itself from the event loop.
    void DestroyWindow();
    // The timer's work: the percentage done from the run's progress.
    void OnProgressTimer();

    QString m_strTotal;                // sample frames to process, "%ld"
    QString m_strPercent;              // "%d%%"
    CWaveBuffer* m_pSource = nullptr;  // the run's source, not owned
    uint32_t m_nTotalBytes = 0;        // length of the run's range in bytes

protected:
    void reject() override;  // Cancel, Esc and the close box
    void timerEvent(QTimerEvent* event) override;

private:
    void UpdateData();

    QLabel* m_total = nullptr;
    QLabel* m_percent = nullptr;
    QProgressBar* m_progress = nullptr;
    int m_timerId = 0;
    bool m_created = false;
};

// The open run progress window, or null.
extern CProgressDlg* g_pProgressDlg;
