// shell/MainFrameRunFilter.cpp — the filter run driver: where a filter run's audio comes from
// (the active audio window's source and selection), where it goes (the document's destination,
// a temp wave made for it, or nothing for a preview or an analysis run), which channel mode
// applies, and how the document is brought up to date afterwards. The block loop does the run.
#include "MainFrame.h"

#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "platform/messages/MessageBox.h"
#include "platform/ui/UiApp.h"

#include <QFile>
#include <QGuiApplication>

namespace {

constexpr int kSpectrogramModeId = 352;  // "Cannot run a filter in spectrograpm mode. ..."
constexpr int kCreateDestinationId = 281;
constexpr int kCopyingFileId = 1450;      // "Please Wait, Copying File"
constexpr int kBuildingPeaksId = 464;     // "Please wait, building peak waveform display..."
constexpr int kReadyId = 203;             // "Ready"

// The wait cursor for the length of a run, on every path out.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

bool IsAnalysis(int type)
{
    return type == kFilterTypeAveragedSpectrum || type == kFilterTypeMarkSilence;
}

uint32_t AlignDown(uint32_t bytes, int blockAlign)
{
    return blockAlign > 0 ? bytes - bytes % uint32_t(blockAlign) : bytes;
}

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
    CWavorView* view = GetActiveWaveView();
    CWavorDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr) return 0;  // the tune library and live input have no run path yet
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
    WaitCursor wait;
    SetStatusText("Filtering");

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

    if (channelMode == -1) channelMode = source.GetChannels() == 2 ? 3 : 0;
    transport.SetRunOptions(channelMode, sync && !singleFile, 0);
    g_nSelStart = start;
    g_nSelEnd = end;
    if (!analysis && !preview) doc->SetModifiedFlag(true);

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
            if (g_bAbort) {
                QFile::remove(destination);
                return 1;
            }
            // The result opens as a document of its own, named after the recording. (A filter
            // step in the document's cut list belongs here once the cut list takes steps.)
            QString named = MakeUniqueFileName(doc->PathName(), 1);
            if (named.isEmpty() || CWaveUtils().RenameFile(destination, named) != 0)
                named = destination;
            if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(named);
        } else {
            SetStatusTextId(kBuildingPeaksId);
            doc->m_dest.Close();  // the pane reads the new file from its next refresh
            doc->UpdateAllViews(nullptr);
            view->update();
        }
    }
    SetStatusTextId(kReadyId);
    return 1;
}
