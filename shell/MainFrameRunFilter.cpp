// shell/MainFrameRunFilter.cpp — the filter run driver: where a filter run's audio comes from
// (the active audio window's source and selection), where it goes (the document's destination,
// a temp wave made for it, or nothing for a preview or an analysis run), which channel mode
// applies, and how the document is brought up to date afterwards. The block loop does the run.
//
// Single-file documents have no queue of edits yet, so a run there changes the recording
// itself: the range is filtered into a work copy beside it, which replaces the recording only
// when the run succeeded. A run that changes the channel count or the length cannot replace a
// range in place; its result opens as a new document named after the recording.
#include "MainFrame.h"
#include "MainFrameRunLive.h"

#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "engine/WaveIO.h"
#include "engine/WaveEditWork.h"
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

#include <memory>

namespace {

constexpr int kSpectrogramModeId = 352;  // "Cannot run a filter in spectrograpm mode. ..."
constexpr int kCreateDestinationId = 281;
constexpr int kCopyingFileId = 1450;      // "Please Wait, Copying File"
constexpr int kBuildingPeaksId = 464;     // "Please wait, building peak waveform display..."

bool IsAnalysis(int type)
{
    return type == kFilterTypeAveragedSpectrum || type == kFilterTypeMarkSilence;
}

uint32_t AlignDown(uint32_t bytes, int blockAlign)
{
    return blockAlign > 0 ? bytes - bytes % uint32_t(blockAlign) : bytes;
}

// Filters whose output is longer or shorter than the range they read.
bool ChangesLength(int type)
{
    constexpr int kStretchAndSquish = 35, kPitchShift = 3;
    return type == kFilterTypeChangeSpeed || type == kStretchAndSquish || type == kPitchShift;
}

// A single-file run whose output can take the range's place in the recording.
bool ReplacesRangeInPlace(int type, int channelMode)
{
    return (channelMode == 0 || channelMode == 3) && !ChangesLength(type);
}

// The pane that shows the recording after an in-place run: its peaks over the range rebuilt,
// the same part of the file shown again.
void RefreshSourcePane(CWavorView& view, uint32_t start, uint32_t end)
{
    CWaveDisp& pane = view.SourcePane();
    if (pane.GetBuffer() == nullptr) return;
    const uint32_t visibleStart = pane.GetVisibleStart(), visibleEnd = pane.GetVisibleEnd();
    pane.UpdatePeakFile(start, end);
    pane.SetVisibleRange(visibleStart, visibleEnd);
    pane.Invalidate();
}

// "Filtering" in the status bar from the moment a run is set up, and "Ready" when the driver is
// done with it, however it ended.
class FilteringStatus {
public:
    explicit FilteringStatus(CMainFrame& frame) : m_frame(frame)
    {
        m_frame.SetStatusText(QStringLiteral("Filtering"));
    }
    ~FilteringStatus() { m_frame.SetStatusTextId(kStringReady); }
    FilteringStatus(const FilteringStatus&) = delete;
    FilteringStatus& operator=(const FilteringStatus&) = delete;

private:
    CMainFrame& m_frame;
};

}  // namespace

int CMainFrame::RunFilter(int filterType, COvFilter* filter, IFilterDialogLink* dialog,
                          bool preview, int channelMode)
{
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.IsPlayingOrRecording()) {  // Run during playback only stops
        StopProcessing();
        transport.Stop();
        return 0;
    }
    // Feed-through: the input being captured is the source, whatever window is active.
    if (transport.GetLiveMode() != 0)
        return RunLiveFilter(*this, filterType, filter, dialog, preview, channelMode);
    CWavorView* view = GetActiveWaveView();
    CWavorDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr) return PreviewTuneLibraryTrack(filterType, filter, dialog, preview, channelMode);
    const bool singleFile = view->IsSingleFileMode();
    const bool sync = doc->IsSyncMode();
    if (view->IsSpectrogramMode() && !singleFile) {
        ShowMessageId(kSpectrogramModeId, Msg::Ok);
        return 0;
    }

    CWaveBuffer& source = doc->m_source;
    if (source.GetFileName().isEmpty() && source.OpenForRead(doc->PathName(), true) == 0)
        source.Close();  // the format and length are needed below; the loop reopens it
    uint32_t start = 0, end = 0;
    if (doc->m_nPreviewStart != 0) {
        start = uint32_t(doc->m_nPreviewStart);
        end = source.GetDataLength();
    } else {
        const CWavorView::PaneState pane = view->ActivePaneState();
        start = pane.selStart;
        end = pane.selEnd;
    }
    start = AlignDown(start, source.GetBlockAlign());
    end = AlignDown(end, source.GetBlockAlign());

    const bool analysis = IsAnalysis(filterType);
    WaitCursorGuard wait;
    const FilteringStatus status(*this);

    if (channelMode == -1) channelMode = source.GetChannels() == 2 ? 3 : 0;

    // Destination.
    QString destination;
    bool created = false;
    std::unique_ptr<WaveEditWork> work;  // single file, in place: the copy the run writes into
    if (singleFile) {
        if (!preview && !analysis) {
            if (ReplacesRangeInPlace(filterType, channelMode)) {
                transport.ReleasePlayBuffer();  // a file kept open since its last playing
                work = std::make_unique<WaveEditWork>(doc->PathName());
                if (!work->Prepare(&source)) return 0;  // the user has been told
                destination = work->Path();
            } else {
                destination = MakeTempWaveName();
                created = true;
            }
        }
    } else if (!preview && !analysis) {
        if (doc->GetDestFileName().isEmpty()) {
            const QString name = MakeTempWaveName();
            if (start > 0 && sync) {
                if (ShowMessageId(kCreateDestinationId, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) {
                    QFile::remove(name);
                    return 0;
                }
                SetStatusTextId(kCopyingFileId);
                if (CWaveUtils().CopyWaveFileQuiet(doc->PathName(), name) != 1) {
                    QFile::remove(name);
                    return 0;
                }
            }
            doc->SetDestFileName(name);
            doc->SetDestIsTemp(true);
            created = true;
            view->SetDestFileName(doc->GetDestFileName());
        }
        destination = doc->GetDestFileName();
    }

    // The work copy takes the filtered range at its own position; the rest stays the recording's.
    const bool selective = work != nullptr || (sync && !singleFile);
    transport.SetRunOptions(channelMode, selective, 0);
    g_nSelStart = start;
    g_nSelEnd = end;
    // An in-place run leaves nothing unsaved: the recording holds the result once it is done.
    if (!analysis && !preview && work == nullptr) doc->SetModifiedFlag(true);

    FilterRunRequest request;
    request.source = &source;
    request.destination = destination;
    request.preview = preview;
    request.filterType = filterType;
    request.filter = filter;
    request.dialog = dialog;
    const int result = ProcessWithFilter(request);

    if (result != kRunOk) {
        if (created) {  // a destination this run made goes again, as before the run
            QFile::remove(destination);
            if (!singleFile) {
                doc->SetDestFileName(QString());
                doc->SetDestIsTemp(false);
                view->SetDestFileName(QString());
            }
        }
        return 0;
    }
    if (!analysis && !preview) {
        if (singleFile) {
            if (g_bAbort) {  // stopped: the recording stays as it was
                if (created) QFile::remove(destination);
                return 1;
            }
            if (work != nullptr) {
                source.Close();
                if (!work->Commit()) return 0;  // the user has been told; the recording is intact
                RefreshSourcePane(*view, start, end == 0 ? source.GetDataLength() : end);
                doc->UpdateAllViews(nullptr);
                view->update();
            } else {
                // A changed channel count or length: a new document named after the recording.
                QString named = MakeUniqueFileName(doc->PathName(), 1);
                if (named.isEmpty() || CWaveUtils().RenameFile(destination, named) != 0)
                    named = destination;
                if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(named);
            }
        } else {
            SetStatusTextId(kBuildingPeaksId);
            doc->m_dest.Close();  // the pane reads the new file from its next refresh
            doc->UpdateAllViews(nullptr);
            view->update();
        }
    }
    return 1;
}

int CMainFrame::PreviewTuneLibraryTrack(int filterType, COvFilter* filter,
                                        IFilterDialogLink* dialog, bool preview, int channelMode)
{
    const auto* library = dynamic_cast<const ITuneLibrarySelection*>(FindTuneLibraryDoc());
    if (library == nullptr || !preview) return 0;
    const QString track = library->GetSelectedTrackPath();
    if (track.isEmpty()) return 0;
    CWaveBuffer source(4096, 4096);
    if (source.OpenForRead(track, true) != 0) return 0;
    source.Close();  // the format is known; the loop reopens it
    WaitCursorGuard wait;
    const FilteringStatus status(*this);
    if (channelMode == -1) channelMode = source.GetChannels() == 2 ? 3 : 0;
    CWaveIO::Transport().SetRunOptions(channelMode, false, 0);
    g_nSelStart = 0;  // the whole track
    g_nSelEnd = 0;
    FilterRunRequest request;
    request.source = &source;
    request.preview = true;
    request.filterType = filterType;
    request.filter = filter;
    request.dialog = dialog;
    return ProcessWithFilter(request) == kRunOk ? 1 : 0;
}
