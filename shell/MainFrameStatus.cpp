// shell/MainFrameStatus.cpp — the status bar, its pane update handlers, and the frame's side of
// the progress and status facility (status text, status progress with the run timer, the
// filter run's progress window).
#include "MainFrame.h"

#include "MainFrameBars.h"
#include "StatusBarWithProgress.h"
#include "WavorApp.h"
#include "WavorCommandIds.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "filters/widgets/Progress2Dlg.h"
#include "filters/widgets/ProgressDlg.h"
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

// Builds the status bar, fills its panes and shows the progress of long operations. The pane
// handlers ask ActiveStatus for a snapshot of the active child and write it into their pane; while
// g_bRunActive is set they return at once, so the panes keep their last text during a run.
// Progress calls share one stored range and position: BeginProgress sets them, SetProgress moves
// the position and EndProgress restores the ready text. CreateStatusBar has to come first, because
// the other steps use m_wndStatusBar without a null check.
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
            // OnUpdateTime passes no text here, so its pane is enabled but goes on showing what
            // the previous view left in it.
            if (otherText) ui.SetText(*otherText);
            break;
    }
}

}  // namespace

void CMainFrame::CreateStatusBar()
{
    m_wndStatusBar = new CStatusBarWithProgress(this, kProgressWidthPx);
    m_wndStatusBar->setObjectName(QStringLiteral("Bar%1").arg(MainFrameBars::kStatusBarId));
    m_wndStatusBar->setProperty(MainFrameBars::kBarIdProperty, MainFrameBars::kStatusBarId);
    // The pane ids double as string ids: each pane starts with the string stored under its own id.
    for (unsigned id : MainFrameBars::kIndicatorPanes)
        m_wndStatusBar->AddIndicator(id, LoadStringId(static_cast<int>(id)));
    // Matches the percent that UpdateProgressText hands to SetPos.
    m_wndStatusBar->SetRange(0, 100);
    // Cancelling goes through normal command routing, so whatever handles kStatusCancel decides
    // what stops.
    m_wndStatusBar->SetCancelHandler([this] { RouteCommand(*this, AppCmd::kStatusCancel); });
    setStatusBar(m_wndStatusBar);
}

// Needs the panes made by CreateStatusBar, since each id is looked up in the bar to register its
// pane widget.
void CMainFrame::RegisterStatusPanes()
{
    using namespace MainFrameBars;
    for (unsigned id : kIndicatorPanes) AddStatusPane(id, m_wndStatusBar->PaneById(id));
    OnUpdateCommand(kPaneChannels, [this](CmdUI& ui) { OnUpdateChannels(ui); });
    OnUpdateCommand(kPaneSampleRate, [this](CmdUI& ui) { OnUpdateSampleRate(ui); });
    OnUpdateCommand(kPaneBits, [this](CmdUI& ui) { OnUpdateBits(ui); });
    OnUpdateCommand(kPaneTime, [this](CmdUI& ui) { OnUpdateTime(ui); });
    OnUpdateCommand(kPaneDiskFree, [this](CmdUI& ui) { OnUpdateDiskFree(ui); });
}

ActiveViewStatus CMainFrame::ActiveStatus() const
{
    UiChildFrame* child = ActiveChildFrame();
    // The hook is also called with a null child and has to answer NoChild itself; the fallback
    // below can only tell a child from none.
    if (m_hooks.viewStatus) return m_hooks.viewStatus(child);
    ActiveViewStatus status;
    status.kind = child ? ActiveViewStatus::Kind::Other : ActiveViewStatus::Kind::NoChild;
    return status;
}

void CMainFrame::OnUpdateChannels(CmdUI& ui)
{
    if (IsRunActive()) return;
    const ActiveViewStatus status = ActiveStatus();
    if (status.kind == ActiveViewStatus::Kind::NoChild) {
        ui.Enable(false);
        // Repeated on each update without a child, not just once when the last child closes.
        if (m_hooks.clearHistoryEntries) m_hooks.clearHistoryEntries();
        return;
    }
    ui.Enable(true);
    // Any wave channel count other than 1 reads as Stereo. A child of kind Other keeps the pane's
    // earlier text.
    if (status.kind == ActiveViewStatus::Kind::Wave)
        ui.SetText(status.channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"));
    else if (status.kind == ActiveViewStatus::Kind::Video)
        ui.SetText(QStringLiteral("VIDEO"));
}

void CMainFrame::OnUpdateSampleRate(CmdUI& ui)
{
    if (IsRunActive()) return;
    const ActiveViewStatus status = ActiveStatus();
    // 44100 Hz gives " 44.1kHz": the number is padded to five characters. For other kinds the wave
    // text is built too, but not used.
    SetPaneTextByKind(ui, status.kind, QString::asprintf("%5.1fkHz", status.sampleRate / 1000.0),
                      status.videoSizeText, QStringLiteral("----"));
}

void CMainFrame::OnUpdateBits(CmdUI& ui)
{
    if (IsRunActive()) return;
    const ActiveViewStatus status = ActiveStatus();
    SetPaneTextByKind(ui, status.kind, status.bitsText,
                      QString::asprintf("%5.2ffps", status.frameRate), QStringLiteral("--"));
}

void CMainFrame::OnUpdateTime(CmdUI& ui)
{
    if (IsRunActive()) return;
    const ActiveViewStatus status = ActiveStatus();
    SetPaneTextByKind(ui, status.kind, status.selectionLengthText, status.videoSpanText,
                      std::nullopt);
}

void CMainFrame::OnUpdateDiskFree(CmdUI& ui)
{
    // Playback and recording also hold back the measurement, not only a filter run.
    if (IsRunActive() || CWaveIO::Transport().IsPlayingOrRecording()) return;
    if (m_hooks.diskFreeText) {
        ui.SetText(m_hooks.diskFreeText(g_strTempPath));
        return;
    }
    quint64 freeBytes = 0;
    QString text;
    CWaveUtils().GetDiskFreeText(freeBytes, g_strTempPath, text);
    ui.SetText(text);
}

void CMainFrame::SetStatusText(const QString& text)
{
    m_wndStatusBar->SetPaneText(0, text);
    UpdateIdleElements();
    // Paints at once instead of waiting for the event loop, so the text is visible even when the
    // caller goes straight on with long work.
    m_wndStatusBar->repaint();
}

void CMainFrame::SetStatusTextId(int stringId)
{
    SetStatusText(LoadStringId(stringId));
}

// Computes in double, so multiplying by 100 cannot overflow 64-bit positions. The result is cut
// toward zero: position 1 of 0 to 3 gives 33. It is not held to 0 to 100: position 250 of 0 to 200
// gives 125.
int CMainFrame::ProgressPercent(int64_t begin, int64_t end, int64_t position)
{
    // An empty range would divide by zero below.
    if (end == begin) return 0;
    const double share = (static_cast<double>(position) - static_cast<double>(begin)) * 100.0 /
                         (static_cast<double>(end) - static_cast<double>(begin));
    constexpr double kLimit = std::numeric_limits<int>::max();
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined.
    return static_cast<int>(std::trunc(std::clamp(share, -kLimit, kLimit)));
}

void CMainFrame::UpdateProgressText()
{
    const int percent = ProgressPercent(m_nProgressBegin, m_nProgressEnd, m_nProgressPos);
    m_wndStatusBar->SetPaneText(0, QString::asprintf("%d%%", percent));
    m_wndStatusBar->SetPos(percent);
}

void CMainFrame::BeginProgress(int64_t begin, int64_t end, bool withTimer)
{
    m_nProgressBegin = begin;
    m_nProgressEnd = end;
    // Starting at the begin value makes the first text 0%, whatever the range starts at.
    m_nProgressPos = begin;
    m_bProgressActive = true;
    m_wndStatusBar->ShowProgress(true);
    UpdateProgressText();
    if (withTimer) SetWindowTimer(this, kProgressTimerId, kProgressTimerMs);
    // During a filter run the cursor is left alone here and in SetProgress and EndProgress.
    if (!IsRunActive()) ShowWaitCursor();
}

void CMainFrame::SetProgress(int64_t position)
{
    m_nProgressPos = position;
    UpdateProgressText();
    m_wndStatusBar->repaint();
    // Replaces the cursor on top of Qt's override stack without pushing another, so the single
    // restore in EndWaitCursor still balances. The flag ensures that the frame has pushed one.
    if (!IsRunActive() && m_waitCursorShown) QApplication::changeOverrideCursor(Qt::WaitCursor);
}

void CMainFrame::EndProgress()
{
    m_wndStatusBar->ShowProgress(false);
    m_wndStatusBar->SetPaneText(0, LoadStringId(kStringReady));
    // Done for both kinds of progress, although only the one begun with a timer set it.
    KillWindowTimer(this, kProgressTimerId);
    if (!IsRunActive()) EndWaitCursor();
    m_bProgressActive = false;
}

// Qt stacks override cursors, so each push needs its own restore. m_waitCursorShown limits the
// frame to one entry, which makes repeated calls of this method and EndWaitCursor harmless.
void CMainFrame::ShowWaitCursor()
{
    if (m_waitCursorShown) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursorShown = true;
}

void CMainFrame::EndWaitCursor()
{
    if (!m_waitCursorShown) return;
    QApplication::restoreOverrideCursor();
    m_waitCursorShown = false;
}

// The variant without the timer; the two-argument BeginProgress is the one that starts it.
void CMainFrame::BeginStatusProgress(int64_t start, int64_t end)
{
    BeginProgress(start, end, false);
}

void CMainFrame::SetStatusProgress(int64_t position)
{
    SetProgress(position);
}

void CMainFrame::EndStatusProgress()
{
    EndProgress();
}

void CMainFrame::BeginProgress(int64_t start, int64_t end)
{
    BeginProgress(start, end, true);
}

// Returns 0 when there is no application object or no progress window, and 1 after passing the
// position on.
int CMainFrame::SetProgressDlgPos(int64_t position)
{
    if (!theApp || !theApp->m_pProgressDlg) return 0;
    // The window takes an int, so a larger position is capped rather than wrapped: 3000000000
    // becomes 2147483647.
    const int clamped = static_cast<int>(std::clamp<int64_t>(
        position, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    theApp->SetProgressDlgPos(clamped);
    return 1;  // the window is open: the operation goes on
}

void CMainFrame::OpenProgressDialog(CWaveBuffer* source, uint32_t totalBytes)
{
    // An earlier window has to go before g_pProgressDlg is overwritten, as the frame closes it
    // through that pointer alone.
    CloseProgressDialog();
    auto* dialog = new CProgressDlg(this);
    dialog->m_pSource = source;
    dialog->m_nTotalBytes = totalBytes;
    // Source, size and global pointer are all set before Create, so code that runs during creation
    // already finds them.
    g_pProgressDlg = dialog;
    dialog->Create();
}

void CMainFrame::CloseProgressDialog()
{
    if (g_pProgressDlg) g_pProgressDlg->DestroyWindow();
}

bool CMainFrame::StopLiveRecording()
{
    // An empty hook gives false, the same answer as when no record window is open; calling an
    // empty std::function would throw.
    return m_hooks.stopLiveRecording && m_hooks.stopLiveRecording();
}
