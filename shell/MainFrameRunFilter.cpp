// shell/MainFrameRunFilter.cpp — the filter run driver: where a filter run's audio comes from
// (the active audio window's source and selection), where it goes (the document's destination,
// a temp wave made for it, or nothing for a preview or an analysis run), which channel mode
// applies, and how the document is brought up to date afterwards. The block loop does the run.
//
// In a single-file (fast-edit) document a run never writes the recording: the range is
// filtered into a temp wave that becomes an edit of the document's cut list (a resizing edit
// for the filters that change the length). A run that changes the channel count cannot be an
// edit; its result opens as a new document named after the recording.
#include "MainFrame.h"
#include "MainFrameRunLive.h"

#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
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
    return type == kFilterTypeAveragedSpectrum || type == kFilterTypeMarkSilence;
}

uint32_t AlignDown(uint32_t bytes, int blockAlign)
{
    return blockAlign > 0 ? bytes - bytes % uint32_t(blockAlign) : bytes;
}

// The open multi-filter window's chain for a type-28 run, else null.
IFilterChainRun* RunChainFor(int type)
{
    return type == kFilterTypeMultiFilter ? ActiveFilterChain() : nullptr;
}

// Filters whose output is longer or shorter than the range they read.
bool ChangesLength(int type)
{
    constexpr int kStretchAndSquish = 35, kPitchShift = 3;
    return type == kFilterTypeChangeSpeed || type == kStretchAndSquish || type == kPitchShift;
}

// A single-file run's output as an edit of the recording's cut list over [start, end); the
// source pane then shows the edited stream. False when the edit could not be added.
bool AddRunAsFastEdit(CWavorView& view, CWavorDoc& doc, int type, const COvFilter* filter,
                      const QString& output, uint32_t start, uint32_t end)
{
    CWaveBuffer& source = doc.m_source;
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
    if (doc == nullptr)
        return PreviewTuneLibraryTrack(filterType, filter, dialog, preview, channelMode);
    const bool singleFile = view->IsSingleFileMode();
    const bool sync = doc->IsSyncMode();
    if (view->IsSpectrogramMode() && !singleFile) {
        ShowMessageId(kStringSpectrogramMode, Msg::Ok);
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

    IFilterChainRun* chain = RunChainFor(filterType);
    if (chain) channelMode = chain->RunChannelMode(source.GetChannels());
    if (channelMode == -1) channelMode = source.GetChannels() == 2 ? 3 : 0;

    // Destination.
    QString destination;
    bool created = false;
    if (singleFile) {
        if (!preview && !analysis) {
            destination = MakeTempWaveName();
            created = true;
        }
    } else if (!preview && !analysis) {
        if (doc->GetDestFileName().isEmpty()) {
            const QString name = MakeTempWaveName();
            if (start > 0 && sync) {
                if (ShowMessageId(kStringAskCreateDestination, Msg::YesNo | Msg::IconQuestion) !=
                    Msg::IdYes) {
                    QFile::remove(name);
                    return 0;
                }
                SetStatusTextId(kStringCopyingFile);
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

    const bool selective = sync && !singleFile;
    transport.SetRunOptions(channelMode, selective);
    g_nSelStart = start;
    g_nSelEnd = end;
    // A single-file run marks the document once its edit is added.
    if (!analysis && !preview && !singleFile) doc->SetModifiedFlag(true);

    FilterRunRequest request;
    request.source = &source;
    request.destination = destination;
    request.preview = preview;
    request.filterType = filterType;
    request.filter = filter;
    request.dialog = dialog;
    request.chain = chain;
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
            if (channelMode == 0 || channelMode == 3) {
                if (!AddRunAsFastEdit(*view, *doc, filterType, filter, destination, start,
                                      end == 0 ? source.GetDataLength() : end)) {
                    QFile::remove(destination);
                    ShowMessageId(kStringPasteFileError, Msg::Ok);
                    return 0;
                }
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
            SetStatusTextId(kStringBuildingPeaks);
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
    IFilterChainRun* chain = RunChainFor(filterType);
    if (chain) channelMode = chain->RunChannelMode(source.GetChannels());
    if (channelMode == -1) channelMode = source.GetChannels() == 2 ? 3 : 0;
    CWaveIO::Transport().SetRunOptions(channelMode, false);
    g_nSelStart = 0;  // the whole track
    g_nSelEnd = 0;
    FilterRunRequest request;
    request.source = &source;
    request.preview = true;
    request.filterType = filterType;
    request.filter = filter;
    request.dialog = dialog;
    request.chain = chain;
    return ProcessWithFilter(request) == kRunOk ? 1 : 0;
}
