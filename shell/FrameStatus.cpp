// shell/FrameStatus.cpp — the main frame's status bar: pane 0's text, the information panes'
// update handlers and the status progress.
#include "FrameStatus.h"

#include "MainFrame.h"

#include "MainFrameBars.h"
#include "StatusBarWithProgress.h"
#include "WavorApp.h"
#include "WavorCommandIds.h"

#include "engine/RunGlobals.h"
#include "engine/RunProgress.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/WindowTimers.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Tested afresh at each call, so a run that starts or ends between two calls changes what the pane
// handlers and the cursor code do next.
bool IsRunActive()
{
    return g_bRunActive != 0;
}

// Shared by the sample rate, bits and time panes: greyed without a child window, otherwise
// enabled again with the text for the active view's kind (an absent text leaves the pane as it
// is).
void SetPaneTextByKind(CmdUI& ui, ActiveViewStatus::Kind kind, const QString& waveText,
                       const QString& videoText, const std::optional<QString>& otherText)
{
    ui.Enable(kind != ActiveViewStatus::Kind::NoChild);
    switch (kind) {
        case ActiveViewStatus::Kind::NoChild:
            break;
        case ActiveViewStatus::Kind::Wave:
            ui.SetText(waveText);
            break;
        case ActiveViewStatus::Kind::Video:
            ui.SetText(videoText);
            break;
        case ActiveViewStatus::Kind::Other:
            if (otherText) ui.SetText(*otherText);
            break;
    }
}

}  // namespace

CFrameStatus::CFrameStatus(CMainFrame& frame)
    : m_frame(frame), m_bar(new CStatusBarWithProgress(&frame, kProgressWidthPx))
{
    m_bar->setObjectName(QStringLiteral("Bar%1").arg(MainFrameBars::kStatusBarId));
    m_bar->setProperty(MainFrameBars::kBarIdProperty, MainFrameBars::kStatusBarId);
    // Each id serves twice: it names the pane and is also the string table id of the text handed
    // over with it.
    for (unsigned id : MainFrameBars::kIndicatorPanes)
        m_bar->AddIndicator(id, LoadStringId(static_cast<int>(id)));
    // The indicator counts in percent, because UpdateProgressText passes it the same number it
    // prints in pane 0.
    m_bar->SetRange(0, 100);
    m_bar->SetCancelHandler([&frame] { RouteCommand(frame, AppCmd::kStatusCancel); });
}

CFrameStatus::~CFrameStatus()
{
    // Clears the installed status only if it is still this object, so another one installed
    // meanwhile stays in place.
    if (GetShellStatus() == this) SetShellStatus(nullptr);
    // Qt keeps override cursors on an application-wide stack, so a progress still open here would
    // otherwise leave its wait cursor behind.
    EndWaitCursor();
}

// Without a child window this handler also empties the history entries through the frame's hook. A
// window that is neither wave nor video enables the pane but keeps its last text, and any channel
// count other than 1 reads "Stereo".
void CFrameStatus::UpdateChannels(CmdUI& ui)
{
    if (IsRunActive()) return;
    const ActiveViewStatus status = m_frame.ActiveStatus();
    if (status.kind == ActiveViewStatus::Kind::NoChild) {
        ui.Enable(false);
        if (m_frame.Hooks().clearHistoryEntries) m_frame.Hooks().clearHistoryEntries();
        return;
    }
    ui.Enable(true);
    if (status.kind == ActiveViewStatus::Kind::Wave)
        ui.SetText(status.channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"));
    else if (status.kind == ActiveViewStatus::Kind::Video)
        ui.SetText(QStringLiteral("VIDEO"));
}

void CFrameStatus::UpdateSampleRate(CmdUI& ui)
{
    if (IsRunActive()) return;
    const ActiveViewStatus status = m_frame.ActiveStatus();
    // The rate is shown in kHz with one decimal, padded to five characters: 44100 gives " 44.1kHz"
    // and 8000 gives "  8.0kHz".
    SetPaneTextByKind(ui, status.kind, QString::asprintf("%5.1fkHz", status.sampleRate / 1000.0),
                      status.videoSizeText, QStringLiteral("----"));
}

void CFrameStatus::UpdateBits(CmdUI& ui)
{
    if (IsRunActive()) return;
    const ActiveViewStatus status = m_frame.ActiveStatus();
    SetPaneTextByKind(ui, status.kind, status.bitsText,
                      QString::asprintf("%5.2ffps", status.frameRate), QStringLiteral("--"));
}

void CFrameStatus::UpdateTime(CmdUI& ui)
{
    if (IsRunActive()) return;
    const ActiveViewStatus status = m_frame.ActiveStatus();
    // No text is given for other kinds of window, so the pane is enabled there and keeps what it
    // last showed.
    SetPaneTextByKind(ui, status.kind, status.selectionLengthText, status.videoSpanText,
                      std::nullopt);
}

void CFrameStatus::UpdateDiskFree(CmdUI& ui)
{
    // The free space is left alone while the transport plays or records as well, not only during a
    // run.
    if (IsRunActive() || CWaveIO::Transport().IsPlayingOrRecording()) return;
    if (m_frame.Hooks().diskFreeText) {
        ui.SetText(m_frame.Hooks().diskFreeText(TempFolder()));
        return;
    }
    quint64 freeBytes = 0;
    QString text;
    CWaveUtils().GetDiskFreeText(freeBytes, TempFolder(), text);
    ui.SetText(text);
}

void CFrameStatus::SetStatusText(const QString& text)
{
    m_bar->SetPaneText(0, text);
    m_frame.UpdateIdleElements();
    // repaint draws at once instead of waiting for the event loop, so the text shows even if the
    // caller goes straight on with long work.
    m_bar->repaint();
}

void CFrameStatus::SetStatusTextId(int stringId)
{
    SetStatusText(LoadStringId(stringId));
}

// With begin 1000 and end 5000, position 2000 gives 25, and position 500 gives -12 (from -12.5).
// The result is not held to 0..100: a position past the end gives more than 100.
int CFrameStatus::ProgressPercent(int64_t begin, int64_t end, int64_t position)
{
    if (end == begin) return 0;
    // Both operands become double before the subtraction, so widely separated 64-bit positions
    // cannot overflow.
    const double share = (static_cast<double>(position) - static_cast<double>(begin)) * 100.0 /
                         (static_cast<double>(end) - static_cast<double>(begin));
    constexpr double kLimit = std::numeric_limits<int>::max();
    // The share is limited before the cast, because converting a double outside the range of int
    // is undefined behaviour.
    return static_cast<int>(std::trunc(std::clamp(share, -kLimit, kLimit)));
}

void CFrameStatus::UpdateProgressText()
{
    const int percent = ProgressPercent(m_begin, m_end, m_position);
    m_bar->SetPaneText(0, QString::asprintf("%d%%", percent));
    m_bar->SetPos(percent);
}

// The range and position are stored before the first UpdateProgressText, which reads them; as the
// position starts at begin, the display starts at 0%.
void CFrameStatus::BeginProgress(int64_t begin, int64_t end, bool withTimer)
{
    m_begin = begin;
    m_end = end;
    m_position = begin;
    m_active = true;
    m_bar->ShowProgress(true);
    UpdateProgressText();
    if (withTimer) SetWindowTimer(&m_frame, CMainFrame::kProgressTimerId, kProgressTimerMs);
    if (!IsRunActive()) ShowWaitCursor();
}

void CFrameStatus::SetProgress(int64_t position)
{
    m_position = position;
    UpdateProgressText();
    m_bar->repaint();
    // changeOverrideCursor replaces the top of Qt's cursor stack without pushing, so the single
    // restore in EndWaitCursor still balances it.
    if (!IsRunActive() && m_waitCursorShown) QApplication::changeOverrideCursor(Qt::WaitCursor);
}

void CFrameStatus::EndProgress()
{
    m_bar->ShowProgress(false);
    m_bar->SetPaneText(0, LoadStringId(kStringReady));
    // Stopped whether or not this progress was begun with the timer.
    KillWindowTimer(&m_frame, CMainFrame::kProgressTimerId);
    if (!IsRunActive()) EndWaitCursor();
    m_active = false;
}

void CFrameStatus::OnProgressTimer()
{
    SetProgress(static_cast<int64_t>(CRunProgress::Program().Position()));
    // The last position is shown first; EndProgress then replaces the percentage with the ready
    // text and stops the timer that calls this method.
    if (g_bAbort) EndProgress();
}

void CFrameStatus::ShowWaitCursor()
{
    // A second begin without an end pushes no second cursor, so one EndWaitCursor is enough.
    if (m_waitCursorShown) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursorShown = true;
}

void CFrameStatus::EndWaitCursor()
{
    if (!m_waitCursorShown) return;
    QApplication::restoreOverrideCursor();
    m_waitCursorShown = false;
}

void CFrameStatus::BeginStatusProgress(int64_t start, int64_t end)
{
    // No timer here: the caller moves the progress itself through SetStatusProgress. The
    // two-argument BeginProgress starts the timer instead.
    BeginProgress(start, end, false);
}

void CFrameStatus::SetStatusProgress(int64_t position)
{
    SetProgress(position);
}

void CFrameStatus::EndStatusProgress()
{
    EndProgress();
}

void CFrameStatus::BeginProgress(int64_t start, int64_t end)
{
    BeginProgress(start, end, true);
}

// Returns 0 if there is no application object or no progress window. The window takes an int, so a
// position of 3000000000 is passed on as 2147483647.
int CFrameStatus::SetProgressDlgPos(int64_t position)
{
    if (!theApp || !theApp->m_pProgressDlg) return 0;
    const int clamped = static_cast<int>(std::clamp<int64_t>(
        position, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    theApp->SetProgressDlgPos(clamped);
    return 1;  // the window is open: the operation goes on
}
