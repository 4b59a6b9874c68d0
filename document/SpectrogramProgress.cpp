// document/SpectrogramProgress.cpp — see SpectrogramProgress.h.
#include "SpectrogramProgress.h"

#include "DocumentServices.h"
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"

#include <QString>

SpectrogramProgress::SpectrogramProgress(Shown shown, int delayMs)
    : m_shown(shown), m_delayMs(delayMs)
{
    // Clears a flag that a cancel in an earlier run may have left set; otherwise the first report
    // with the window open would answer false.
    g_bAbort = 0;
    m_clock.start();
}

SpectrogramProgress::~SpectrogramProgress()
{
    if (!m_open) return;
    if (m_shown == Shown::Window)
        DocumentServices().CloseProgressDlg();
    else
        ShellEndStatusProgress();
}

bool SpectrogramProgress::Report(long long done, long long total)
{
    // Opening waits for a report past the delay, so shorter work shows nothing and the destructor
    // has nothing to close.
    if (!m_open && m_clock.elapsed() >= m_delayMs) {
        if (m_shown == Shown::Window)
            DocumentServices().OpenProgressDlg(
                0, kRange, QStringLiteral("Please Wait, calculating Spectrogram"));
        else
            ShellBeginStatusProgress(0, kRange);
        m_open = true;
    }
    if (!m_open) return true;
    // Multiplied before dividing, in long long: 44100 of 176400 gives 250 of 1000.
    const int position = total > 0 ? int(done * kRange / total) : 0;
    if (m_shown == Shown::StatusBar) {
        ShellSetStatusProgress(position);
        return true;
    }
    DocumentServices().SetProgressDlgPos(position);
    return !g_bAbort;
}
