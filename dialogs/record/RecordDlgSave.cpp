// dialogs/record/RecordDlgSave.cpp — the record window's end: a timed start's file, Save (the
// take then opens as a document), Close (the take discarded), the end of a timed recording and
// the window's final clean-up (see RecordDlg.h and RecordTake.h).
#include "RecordDlg.h"

#include "RecordFormatChoice.h"
#include "RecordVoxPanel.h"
#include "engine/RunGlobals.h"
#include "engine/WaveIO.h"
#include "filters/framework/FilterFactory.h"
#include "filters/widgets/ProgressPlacement.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMainFrame.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {

void OpenTakeAsDocument(const QString& path)
{
    if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(path);
}

}  // namespace

void CRecordDlg::RecordToFile(const QString& path)
{
    if (m_take.UseTimedFile(path)) OnRecord();
}

void CRecordDlg::OnSave()
{
    m_timers->KillTimers();
    // A capture still running is stopped as with Stop, so what it recorded counts.
    if (m_bFeedThru || !Transport().IsStopped()) StopRecording();
    if (!m_take.Save()) return;
    OpenTakeAsDocument(m_take.Name());
    SaveSettingsAndDestroy();
}

void CRecordDlg::reject()
{
    m_rewButton->setEnabled(true);
    StopRecording();
    EnableFormatControls(true);
    m_recordButton->setText(QString::fromLatin1(kReRecordText));
    Repaint();
    if (!m_take.Discard()) return;
    SaveSettingsAndDestroy();
}

void CRecordDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_bDestroying) {
        event->accept();
        return;
    }
    if (g_bRunActive) {
        StopProcessing();
        return;
    }
    reject();
}

void CRecordDlg::OnTimerRecordStop(bool open)
{
    StopRecording();
    m_timers->KillTimers();
    UiMainFrame* frame = UiApp::Instance() ? UiApp::Instance()->MainFrame() : nullptr;
    if (open && !m_bFeedThru && !(frame && frame->isMinimized())) OpenTakeAsDocument(m_take.Name());
    SaveSettingsAndDestroy();
}

void CRecordDlg::SaveSettingsAndDestroy()
{
    m_timers->KillTimers();
    m_format->WriteProfile();
    m_vox->WriteProfile();
    if (g_pRecordDlg == this) g_pRecordDlg = nullptr;
    m_bDestroying = true;
    hide();
    deleteLater();
}

void CRecordDlg::SetFeedThruMode(bool on, QWidget* dockBeside)
{
    m_bFeedThru = on;
    ToControls();
    adjustSize();
    if (dockBeside) {
        // Left of the window it serves, else right of it where the left has no room, and
        // always on the desktop.
        const QRect other = dockBeside->frameGeometry();
        const QRect desktop = DesktopOf(dockBeside);
        const QSize size = frameGeometry().size();
        const int left = other.left() - size.width();
        const QPoint pos(left >= desktop.left() ? left : other.right() + 1, other.top());
        move(KeepOnDesktop(pos, size, desktop));
    }
}
