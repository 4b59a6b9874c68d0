// document/WavorDocTransport.cpp — the audio window's play, stop and pause commands and its two
// Save As commands, reachable from the menus and keys. Playback plays the active pane's file:
// its selection, or from the selection start to the end when nothing is selected; the view
// owns the playback, so closing it stops the sound.
#include "DocumentCommandIds.h"
#include "DocumentServices.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/RunGlobals.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "filters/framework/FilterFactory.h"
#include "platform/messages/MessageBox.h"

void CWavorDoc::RegisterTransportCommands()
{
    using namespace DocCmd;
    OnCommand(kPlayFile, [this] { OnPlayFile(); });
    OnCommand(kStopFile, [this] { OnStopFile(); });
    OnCommand(kPauseFile, [] { CWaveIO::Transport().TogglePause(); });
    OnCommand(kPlayStopKey, [this] {
        const CWaveIO::State state = CWaveIO::Transport().GetState();
        if (state == CWaveIO::State::Stopped || state == CWaveIO::State::Paused)
            OnPlayFile();
        else
            OnStopFile();
    });
    OnCommand(kPlayLooped, [this] {
        m_bLoopPlay = !m_bLoopPlay;
        CWaveIO::Transport().SetLoopPlay(m_bLoopPlay);
        if (m_bLoopPlay)
            OnPlayFile();
        else
            CWaveIO::Transport().Stop();
    });
    // The skip keys and Enter; with the record window open only skipping back does anything.
    OnCommand(kFastForward, [] {
        if (DocumentServices().IsRecordWindowOpen()) return;
        CWaveIO& transport = CWaveIO::Transport();
        if (transport.GetState() == CWaveIO::State::Paused) transport.Resume();
        if (transport.GetState() == CWaveIO::State::Playing) transport.SkipForward();
    });
    OnCommand(kSkipBack, [] { CWaveIO::Transport().SkipBack(); });
    // Go to the start or the end of the active pane (the record window's own rewind and fast
    // forward are its business while it is open).
    OnCommand(kRewindFile, [this] {
        CWavorView* view = GetView();
        if (view && !DocumentServices().IsRecordWindowOpen()) view->RewindView();
    });
    OnCommand(kGotoEnd, [this] {
        CWavorView* view = GetView();
        if (view && !DocumentServices().IsRecordWindowOpen()) view->FastForwardView();
    });
    OnCommand(kPauseKey, [] {
        if (DocumentServices().IsRecordWindowOpen() || g_bRunActive) return;
        CWaveIO::Transport().Pause();
    });
    OnCommand(kSaveSourceAs, [this] { SaveSourceAs(true); });
    OnCommand(kSaveDestinationAs, [this] { SaveDestinationAs(); });
    OnCommand(kSaveDestinationKey, [this] { SaveDestinationAs(); });
}

void CWavorDoc::OnPlayFile()
{
    if (g_bRunActive) return;
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.GetState() == CWaveIO::State::Paused) {
        transport.Resume();
        return;
    }
    if (transport.IsPlayingOrRecording()) return;
    CWavorView* view = GetView();
    const bool source = !view || view->IsSourcePaneActive() || m_destination.IsEmpty();
    const QString path = source ? PathName() : GetDestFileName();
    const CWavorView::PaneState pane = view ? view->ActivePaneState() : CWavorView::PaneState{};
    const uint32_t end = pane.selEnd > pane.selStart ? pane.selEnd : 0;
    transport.PlayFile(path, pane.selStart, end, view ? static_cast<QObject*>(view) : this,
                       source && m_fastEdit.IsOn(), m_source.Edits().GetEditIndex(),
                       &m_fastEdit.CutList());
}

void CWavorDoc::OnStopFile()
{
    m_bLoopPlay = 0;
    CWaveIO& transport = CWaveIO::Transport();
    transport.SetLoopPlay(false);
    if (transport.GetOwner() == this) transport.Stop();
    if (CWavorView* view = GetView()) view->StopPlayback();
    if (g_bRunActive) StopProcessing();
    transport.SetScrubSpeed(0, false);
}
