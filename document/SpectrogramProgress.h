// document/SpectrogramProgress.h — the progress of a long spectrogram computation. On screen it
// opens the application's progress window once the work has taken longer than a delay; that
// window turns the event loop and offers Cancel. While a page is printed it reports in the
// status bar only and turns no event loop: the print preview generates its pages from inside
// its own showing, where the view could be closed under the page being drawn and a window
// opened meanwhile was left unpainted.
#pragma once

#include <QElapsedTimer>

class SpectrogramProgress {
public:
    enum class Shown { Window, StatusBar };

    SpectrogramProgress(Shown shown, int delayMs);
    ~SpectrogramProgress();
    SpectrogramProgress(const SpectrogramProgress&) = delete;
    SpectrogramProgress& operator=(const SpectrogramProgress&) = delete;

    // Reports `done` of `total`; answers false once the user has cancelled.
    bool Report(long long done, long long total);

private:
    static constexpr int kRange = 1000;

    Shown m_shown;
    int m_delayMs;
    bool m_open = false;
    QElapsedTimer m_clock;
};
