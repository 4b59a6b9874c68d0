// shell/FrameRunDriverFilter.cpp — the filter run driver: the active audio window's document says
// what a run works on (its source, range, channel mode: CWavorDoc::MakeRunRequest); the driver
// decides where it goes (the document's destination, a temp wave made for it, or nothing for a
// preview or an analysis run) and brings the document up to date afterwards. The block loop
// does the run.
//
// In a single-file (fast-edit) document a run never writes the recording: the range is
// filtered into a temp wave that becomes an edit of the document's cut list (a resizing edit
// for the filters that change the length). A run that changes the channel count cannot be an
// edit; its result opens as a new document named after the recording.
#include "FilteringStatus.h"
#include "FrameRunDriver.h"
#include "FrameStatus.h"
#include "MainFrame.h"

#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/TempNames.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/TuneLibraryLink.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace {

bool IsAnalysis(int type)
{
    return type == FilterType::kAveragedSpectrum || type == FilterType::kMarkSilence;
}

// Filters whose output is longer or shorter than the range they read.
bool ChangesLength(int type)
{
    return type == FilterType::kChangeSpeed || type == FilterType::kStretchAndSquish ||
           type == FilterType::kIgnored3;
}

// A single-file run's output as an edit of the recording's cut list over the run's range; the
// source pane then shows the edited stream. False when the edit could not be added.
bool AddRunAsFastEdit(CWavorView& view, CWavorDoc& doc, int type, const COvFilter* filter,
                      const DocRunRequest& run)
{
    CWaveBuffer& source = *run.source;
    const QString& output = run.destination;
    const uint32_t start = run.start, end = std::min(run.end, source.GetDataLength());
    const QString label = filter != nullptr ? filter->GetTitle() : QString();
    uint32_t length = 0;
    int channels = 0, rate = 0;
    wavefile::GetFileInfo(output, length, channels, rate, nullptr, nullptr, true, nullptr, nullptr);
    source.Close();
    const bool resizing = ChangesLength(type);
    const bool failed = resizing ? source.Edits().AddResizingEdit(output, start, end, label, 0)
                                 : source.Edits().AddFilterEdit(output, start, end, label, 0);
    if (failed) return false;
    doc.SetModifiedFlag(true);
    CWaveDisp& pane = view.SourcePane();
    if (pane.GetBuffer() == nullptr) return true;
    pane.RefreshLength();
    uint32_t visibleEnd = pane.GetVisibleEnd();
    if (resizing) {
        pane.SetSelectionEnd(start + length);
        visibleEnd = std::max(visibleEnd, start + length);
    }
    pane.SetVisibleRange(pane.GetVisibleStart(), visibleEnd);
    pane.Invalidate();
    return true;
}

// Where a run that writes goes: in a single file always a new temp wave; with two files the
// document's destination, made (a temp wave, the source copied in first for a selective run
// that starts inside the file, after asking) when there is none. `created` tells whether this
// run made it. False when the user declined or the copy failed: nothing is left behind.
bool MakeRunDestination(CMainFrame& frame, CWavorDoc& doc, DocRunRequest& run, bool& created)
{
    if (run.singleFile) {
        run.destination = MakeTempWaveName({TempFileKind::Destination, doc.PathName()});
        created = true;
        return true;
    }
    if (!run.destination.isEmpty()) return true;
    const QString name = MakeTempWaveName({TempFileKind::Destination, doc.PathName()});
    if (run.start > 0 && run.selective) {
        if (ShowMessageId(kStringAskCreateDestination, Msg::YesNo | Msg::IconQuestion) !=
            Msg::IdYes) {
            QFile::remove(name);
            return false;
        }
        frame.Status().SetStatusTextId(kStringCopyingFile);
        if (CWaveUtils().CopyWaveFileQuiet(doc.PathName(), name) != 1) {
            QFile::remove(name);
            return false;
        }
    }
    doc.SetDestination(name, true);
    created = true;
    run.destination = doc.GetDestFileName();
    return true;
}

// A failed run: the destination it made goes again, as before the run.
void DropRunDestination(CWavorDoc& doc, const DocRunRequest& run)
{
    QFile::remove(run.destination);
    if (run.singleFile) return;
    doc.SetDestination(QString(), false);
}

// A finished single-file run: an edit of the cut list when the layout stays, else a new
// document named after the recording. 1, or 0 when the edit could not be added.
int FinishSingleFileRun(CWavorView& view, CWavorDoc& doc, int type, const COvFilter* filter,
                        const DocRunRequest& run)
{
    if (g_bAbort) {  // stopped: the recording stays as it was
        QFile::remove(run.destination);
        return 1;
    }
    if (KeepsLayout(run.channelMode)) {
        if (!AddRunAsFastEdit(view, doc, type, filter, run)) {
            QFile::remove(run.destination);
            ShowMessageId(kStringPasteFileError, Msg::Ok);
            return 0;
        }
        doc.UpdateAllViews(nullptr);
        view.update();
        return 1;
    }
    // A changed channel count or length: a new document named after the recording.
    QString named = MakeUniqueFileName(doc.PathName(), 1);
    if (named.isEmpty() || CWaveUtils().RenameFile(run.destination, named) != 0)
        named = run.destination;
    if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(named);
    return 1;
}

}  // namespace

int CFrameRunDriver::RunFilter(int filterType, COvFilter* filter, IFilterDialogLink* dialog,
                               bool preview, ChannelMode channelMode)
{
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.IsPlayingOrRecording()) {  // Run during playback only stops
        StopProcessing();
        transport.Stop();
        return 0;
    }
    // Feed-through: the input being captured is the source, whatever window is active.
    if (transport.GetLiveMode() != 0)
        return RunLiveFilter(filterType, filter, dialog, preview, channelMode);
    CWavorView* view = GetActiveWaveView();
    CWavorDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr)
        return PreviewTuneLibraryTrack(filterType, filter, dialog, preview, channelMode);
    if (view->IsSpectrogramMode() && !view->IsSingleFileMode()) {
        ShowMessageId(kStringSpectrogramMode, Msg::Ok);
        return 0;
    }

    DocRunRequest run = doc->MakeRunRequest(channelMode, RunChainFor(filterType));
    const bool writes = !preview && !IsAnalysis(filterType);
    WaitCursorGuard wait;
    const FilteringStatus status(m_frame);
    bool created = false;
    if (writes && !MakeRunDestination(m_frame, *doc, run, created)) return 0;
    // A single-file run marks the document once its edit is added.
    if (writes && !run.singleFile) doc->SetModifiedFlag(true);

    const QString destination = writes ? run.destination : QString();
    if (!RunOver(run.BlockLoopRequest(destination, preview), filterType, filter, dialog)) {
        if (created) DropRunDestination(*doc, run);
        return 0;
    }
    if (!writes) return 1;
    if (run.singleFile) return FinishSingleFileRun(*view, *doc, filterType, filter, run);
    m_frame.Status().SetStatusTextId(kStringBuildingPeaks);
    doc->Dest().Close();  // the pane reads the new file from its next refresh
    doc->UpdateAllViews(nullptr);
    view->update();
    return 1;
}

int CFrameRunDriver::PreviewTuneLibraryTrack(int filterType, COvFilter* filter,
                                             IFilterDialogLink* dialog, bool preview,
                                             ChannelMode channelMode)
{
    const auto* library = dynamic_cast<const ITuneLibrarySelection*>(m_frame.FindTuneLibraryDoc());
    if (library == nullptr || !preview) return 0;
    const QString track = library->GetSelectedTrackPath();
    if (track.isEmpty()) return 0;
    CWaveBuffer source(4096, 4096);
    if (source.OpenForRead(track, true) != 0) return 0;
    source.Close();  // the format is known; the loop reopens it
    WaitCursorGuard wait;
    const FilteringStatus status(m_frame);
    FilterRunRequest request;  // the whole track, played only
    request.source = &source;
    request.preview = true;
    request.channelMode = channelMode;
    return RunOver(request, filterType, filter, dialog) ? 1 : 0;
}
