// shell/WavorAppHooks.cpp — what the main frame asks of the audio windows (MainFrameServices),
// answered from the wave view and its document (the recording hooks: WavorAppRecording.cpp).
// Hooks of windows the program does not have yet stay empty, which the frame reads as "no such
// window".
#include "WavorApp.h"

#include "DebugDlg.h"
#include "FrameToolWindows.h"
#include "MainFrame.h"
#include "WavorCommandIds.h"
#include "devices/widgets/AudioControls.h"
#include "dialogs/batch/BatchEdit.h"
#include "dialogs/chain/FilterGraph.h"
#include "dialogs/edit/WaveFileDialogServices.h"
#include "document/DisplayInfo.h"
#include "document/HistoryDlg.h"
#include "document/OvVideoView.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/ui/UiChildFrame.h"

#include <QFile>

#include <algorithm>

namespace {

CWavorView* WaveViewOf(UiView* view)
{
    return dynamic_cast<CWavorView*>(view);
}

// The resolution text of a pane's wave: "%dbit FP" for IEEE float, else "%d Bits".
QString BitsText(const CWaveBuffer& buffer)
{
    const int bits = buffer.GetBitsPerSample();
    return buffer.GetFormatTag() == kWaveFormatFloat ? QStringLiteral("%1bit FP").arg(bits)
                                                     : QStringLiteral("%1 Bits").arg(bits);
}

ActiveViewStatus VideoStatus(COVVideoView& view)
{
    ActiveViewStatus status;
    status.kind = ActiveViewStatus::Kind::Video;
    status.videoSizeText = view.GetVideoSizeText();
    status.frameRate = view.GetFrameRate();
    status.videoSpanText = view.GetSpanText();
    return status;
}

ActiveViewStatus WaveStatus(const CWavorView& view)
{
    ActiveViewStatus status;
    status.kind = ActiveViewStatus::Kind::Wave;
    const CWavorDoc* document = view.GetDocument();
    if (!document) return status;
    const CWaveBuffer& pane = view.IsSourcePaneActive() ? document->Source() : document->Dest();
    status.channels = pane.GetChannels();
    status.sampleRate = pane.GetSampleRate();
    status.bitsText = BitsText(pane);
    // The selection length in frames (the pane's time formats come with the waveform pane).
    const CWavorView::PaneState state = view.ActivePaneState();
    const int frameBytes = std::max(1, pane.GetBlockAlign());
    status.selectionLengthText =
        QString::number((state.selEnd - std::min(state.selStart, state.selEnd)) / frameBytes);
    return status;
}

// Decodes an MP3, AIFF or WMA file into the wave file the frame chose beside it: 0 when done,
// nonzero on failure (negative for MP3 and AIFF, 1 or 5 for WMA; a stopped WMA conversion
// counts as failed, since its wave is not the whole file).
int ConvertToChosenWave(DropConversion kind, const QString& source, QString& written)
{
    CWaveBuffer buffer(4096, 4096);
    int result = 0;
    switch (kind) {
        case DropConversion::Mp3:
            result = codecs::ConvertMp3ToWave(buffer, source, written, 0);
            break;
        case DropConversion::Aiff:
            result = codecs::ConvertAiffToWave(buffer, source, written, 0);
            break;
        case DropConversion::Wma:
            result = codecs::ConvertWmaToWave(buffer, source, written, 0);
            break;
    }
    buffer.Close();
    if (result != 0) return kind == DropConversion::Wma ? std::max(result, 1) : -1;
    return 0;  // the frame opens the name the converter wrote
}

}  // namespace

void CWavorApp::InstallMainFrameServices(CMainFrame& frame)
{
    MainFrameServices hooks;
    hooks.viewStatus = [](UiChildFrame* child) {
        ActiveViewStatus status;
        if (!child) return status;
        if (const CWavorView* view = WaveViewOf(child->ActiveView())) return WaveStatus(*view);
        if (auto* video = dynamic_cast<COVVideoView*>(child->ActiveView()))
            return VideoStatus(*video);
        status.kind = ActiveViewStatus::Kind::Other;
        return status;
    };
    hooks.isSingleFileMode = [](UiView* view) {
        const CWavorView* wave = WaveViewOf(view);
        return wave && wave->IsSingleFileMode();
    };
    hooks.reloadPanesShowing = [](UiView* view, const QString& path) {
        if (CWavorView* wave = WaveViewOf(view)) wave->ReloadPanesShowing(path);
    };
    hooks.showChannelSwitches = [](UiView* view) {
        if (CWavorView* wave = WaveViewOf(view)) wave->ShowChannelSwitches();
    };
    hooks.openFile = [this](const QString& path) { return OpenConverted(path) == 0; };
    hooks.filesInUse = [this] { return FilesInUse(); };
    hooks.convert = &ConvertToChosenWave;
    hooks.splitCombineDialog = [&frame](const QString& fileName) {
        RunSplitCombineDialog(&frame, fileName);
    };
    hooks.storeExitSettings = [this] { StoreExitSettings(); };
    hooks.clearHistoryEntries = [] {
        if (g_pHistoryDlg) g_pHistoryDlg->ClearEntries();
    };
    InstallRecordingHooks(hooks);
    InstallBurners(frame, hooks);
    frame.SetHooks(std::move(hooks));
    frame.ToolWindows().SetProvider(
        AppCmd::kDebugWindow,
        // A closed debug window waits for deletion: it is gone.
        {[]() -> QWidget* {
             return g_pDebugDlg && g_pDebugDlg->isVisible() ? g_pDebugDlg : nullptr;
         },
         [&frame] { CDebugDlg::ToggleDebugWindow(&frame); },
         {}});
    // Opening the history window switches the active document's listing off and on, so that
    // the window fills at once.
    frame.ToolWindows().SetProvider(
        AppCmd::kHistoryWindow, {[]() -> QWidget* { return g_pHistoryDlg; },
                                 [&frame] {
                                     OpenToolWindow(g_pHistoryDlg,
                                                    [&frame] { return new CHistoryDlg(&frame); });
                                     if (CWavorDoc* doc = GetActiveWaveDoc()) {
                                         doc->Source().Edits().ShowEditHistory(false);
                                         doc->Source().Edits().ShowEditHistory(true);
                                     }
                                 },
                                 {}});
    frame.ToolWindows().SetProvider(
        AppCmd::kTimeDisplay,
        MakeToolWindowProvider(g_pDisplayInfo, [&frame] { return new CDisplayInfo(&frame); }));
    frame.ToolWindows().SetProvider(
        AppCmd::kMultiFilter, MakeToolWindowProvider(g_pFilterGraph, [&frame]() -> CFilterGraph* {
            auto* window = new CFilterGraph(&frame);
            if (window->InitDialog()) return window;
            delete window;
            return nullptr;
        }));
    frame.ToolWindows().SetProvider(AppCmd::kBatchEditor,
                                    MakeToolWindowProvider(g_pBatchEdit, [&frame]() -> CBatchEdit* {
                                        auto* window = new CBatchEdit(&frame);
                                        window->InitDialog();
                                        return window;
                                    }));
    frame.ToolWindows().SetProvider(
        AppCmd::kVolumeControl,
        MakeToolWindowProvider(g_pVolumeControl, [&frame] { return new AudioControls(&frame); }));
}
