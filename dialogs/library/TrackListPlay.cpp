// dialogs/library/TrackListPlay.cpp — continuous play: Play starts at the selected row, the
// transport's cursor timer moves the seek bar and, once a track has ended, plays the next row;
// previous and next track; seeking from the search bar's seek bar.
#include "TrackList.h"

#include "SearchBar.h"
#include "TrackListModel.h"
#include "TrackTable.h"

#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"
#include "library/TuneDb.h"
#include "platform/riff/RegularFile.h"
#include "platform/ui/UiDocument.h"
#include "platform/ui/WindowTimers.h"

#include <QFile>
#include <QThread>

namespace {

// Plays the list row by row through the shared transport. OnPlay() sets m_nCurrent and m_bPlaying
// and starts the first track; after that OnTimer() drives everything, moving the seek bar while
// the transport plays or is paused and calling OnNextTrack() once it has stopped. Continuous play
// ends when m_bPlaying is cleared or g_bAbort is set, and the next tick then removes the timer.
// This helper tells whether the transport must be stopped before another file is started.
bool RightViewTransportBusy(CWaveIO::State state)
{
    return state == CWaveIO::State::Playing || state == CWaveIO::State::Paused ||
           state == CWaveIO::State::Recording || state == CWaveIO::State::PlayingWhileRecording;
}

// Opened as every outside file is (a pipe named as a track would hold the window in open()).
bool RightViewReadable(const QString& path)
{
    QFile file;
    return riff::OpenRegularFile(file, path);
}

}  // namespace

void CRightView::SetNowPlaying(const QString& text)
{
    if (CSearchBar* bar = GetSearchBar()) bar->SetNowPlaying(text);
}

void CRightView::SetCurrentRow(int row)
{
    SelectRows({row});
    m_table->scrollTo(m_model->index(row, 0));
}

// Expects a valid row. The running track is stopped and its buffer released before the new file is
// opened; the view passes itself as the transport's owner. Returns false if playing did not start,
// and the title display then keeps its old text.
bool CRightView::PlayRow(int row)
{
    m_NowPlaying = Db().RecordAt(row);
    CWaveIO& transport = CWaveIO::Transport();
    if (RightViewTransportBusy(transport.GetState())) transport.Stop();
    transport.ReleasePlayBuffer();
    const QString path = m_NowPlaying.FullPath();
    if (transport.PlayFile(path, 0, 0, this, false, -1) != TransportResult::Done) return false;
    SetNowPlaying(m_NowPlaying.Title);
    return true;
}

void CRightView::OnPlay()
{
    if (g_bRunActive) {
        g_bAbort = 1;  // Play stops the filter run
        return;
    }
    CWaveIO& transport = CWaveIO::Transport();
    // m_bPlaying is cleared before the stop, so a tick that finds the transport stopped does not
    // go on to the next row.
    if (transport.IsPlayingOrRecording()) {
        m_bPlaying = false;
        transport.Stop();
    }
    // Must be cleared before playing, because OnTimer() takes a set flag as the end of continuous
    // play.
    g_bAbort = 0;
    const std::vector<int> rows = SelectedRows();
    // Play starts at the topmost selected row, or at row 0, which is then selected, if nothing is.
    int row = rows.empty() ? 0 : rows.front();
    if (rows.empty()) {
        if (m_model->rowCount() == 0) return;
        SetCurrentRow(0);
    }
    m_nCurrent = row;
    m_bPlaying = true;
    if (!PlayRow(row)) {
        transport.Stop();
        m_bPlaying = false;
    }
}

void CRightView::OnStop()
{
    m_bPlaying = false;
    CWaveIO::Transport().Stop();
}

void CRightView::OnNextTrack()
{
    // After the last row play does not wrap. With 10 rows, row 9 is the end: 9 + 1 >= 10 clears
    // m_bPlaying, and the next tick removes the timer.
    if (m_nCurrent + 1 >= m_model->rowCount()) {
        m_bPlaying = false;
        SetNowPlaying(QString());
        return;
    }
    ++m_nCurrent;
    SetCurrentRow(m_nCurrent);
    m_NowPlaying = Db().RecordAt(m_nCurrent);
    CWaveIO& transport = CWaveIO::Transport();
    if (RightViewTransportBusy(transport.GetState())) {
        transport.Stop();
        QThread::msleep(10);
    }
    // Checked before PlayRow() so that the missing file's name can be shown; m_nCurrent has
    // already advanced, so the same row is not tried again.
    if (!RightViewReadable(m_NowPlaying.FullPath())) {
        // Skipped: the next tick moves on.
        SetNowPlaying(QStringLiteral("File Not Found:") + m_NowPlaying.FileName);
        return;
    }
    PlayRow(m_nCurrent);
    m_model->Repaint();
}

void CRightView::OnPrevTrack()
{
    const int rows = m_model->rowCount();
    if (m_nCurrent < 0 || rows == 0) return;
    m_table->selectionModel()->clearSelection();
    // Wraps from the first row to the last and copes with a list that has shrunk. With 5 rows, row
    // 0 leads to 4, row 3 to 2, and an outdated row 9 is first limited to 5 and then gives 4.
    m_nCurrent = m_nCurrent == 0 ? rows - 1 : std::min(m_nCurrent, rows) - 1;
    m_NowPlaying = Db().RecordAt(m_nCurrent);
    if (m_NowPlaying.FileName.isEmpty()) return;
    SetCurrentRow(m_nCurrent);
    PlayRow(m_nCurrent);
}

void CRightView::Seek(int permille)
{
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.IsPlayingOrRecording()) transport.SeekPermille(permille);
}

void CRightView::OnTimer(unsigned id)
{
    if (id == kEmptyOfferTimer) {
        OfferEmptyLibrary();
        return;
    }
    // A tick that arrives while an earlier one is still at work is dropped; otherwise one ended
    // track could advance the list twice.
    if (id != unsigned(kCursorTimerId) || m_bInTimer) return;
    m_bInTimer = true;
    CWaveIO& transport = CWaveIO::Transport();
    const CWaveIO::State state = transport.GetState();
    if (state == CWaveIO::State::Playing || state == CWaveIO::State::Paused) {
        const CWaveBuffer* buffer = transport.GetBuffer();
        // The position is shown only when there is both a search bar and a buffer to give the
        // total length.
        if (CSearchBar* bar = GetSearchBar(); bar && buffer)
            bar->SetSeekPosition(transport.GetPosition(), buffer->GetDataLength());
    } else if (!m_bPlaying || g_bAbort) {
        KillWindowTimer(this, unsigned(kCursorTimerId));
    } else {
        OnNextTrack();  // the track ended during continuous play
    }
    m_bInTimer = false;
}

void CRightView::StartCursorTimer(int timerId, int periodMs)
{
    SetWindowTimer(this, unsigned(timerId), periodMs);
}

void CRightView::OnEndOfPlay()
{
    // The cursor timer notices the stopped transport and plays on.
}

void CRightView::OnTransportCommand(int commandId)
{
    OnCmdMsg(unsigned(commandId), CmdMsg::Command, nullptr);
}
