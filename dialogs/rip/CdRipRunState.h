// dialogs/rip/CdRipRunState.h — the CD Ripper's running commands: whether a rip or play is busy,
// the Rip, Play and lookup loops still on the stack (Play's stop clears busy at once, but the
// loop it stops still reads the rows and the window: polling, a new command and Close wait for
// it), a Close that came meanwhile, and the progress bar and Rip button that show a run.
// GUI thread only.
#pragma once

class QProgressBar;
class QPushButton;

class CdRipRunState {
public:
    CdRipRunState(QProgressBar* progress, QPushButton* ripButton);

    bool Busy() const { return m_bBusy; }
    bool Running() const { return m_bBusy || m_nLoops > 0; }
    bool ClosePending() const { return m_bClosePending; }
    // Close came while a command ran: the last loop to end closes the window.
    void SetClosePending() { m_bClosePending = true; }

    void EnterLoop() { ++m_nLoops; }
    // True when this was the last loop and a Close is pending: the caller closes now.
    bool LeaveLoop();

    // A rip or play starts: busy, the Rip button cancels, the progress bar shows from 0.
    void ShowStarted();
    // It has ended: the progress bar hidden, the Rip button rips again, no longer busy.
    void ShowEnded();

private:
    QProgressBar* m_progress;
    QPushButton* m_ripButton;
    bool m_bBusy = false;
    int m_nLoops = 0;
    bool m_bClosePending = false;
};
