// document/WavorDocCommands.cpp — CWavorDoc's command map: the commands handled here and the
// enable and check rules of every document command. A rule that enables an element enables it
// only when some object on the route (this document, or its view) also runs the command (the
// routing's update rule), so that a command whose handler is not yet registered never shows
// as available.
#include "ClipboardWave.h"
#include "DocumentCommandIds.h"
#include "DocumentServices.h"
#include "EditDialogServices.h"
#include "RunLockedCommands.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/RunGlobals.h"
#include "engine/WaveIO.h"

#include <cstdlib>
#include <functional>
#include <initializer_list>

namespace {

CWaveIO::State CurrentTransportState()
{
    return CWaveIO::Transport().GetState();
}

bool StateIsOneOf(std::initializer_list<CWaveIO::State> states)
{
    const CWaveIO::State state = CurrentTransportState();
    for (CWaveIO::State s : states)
        if (s == state) return true;
    return false;
}

// Only our own clipboard wave is offered for pasting.
bool ClipboardOffersWave()
{
    return ClipboardHoldsOurWave();
}

// What the rules read of the view; an empty pane and no special mode without one.
struct ViewFlags {
    bool singleFile = false;
    bool spectrogram = false;
    CWavorView::PaneState pane;
};

ViewFlags ReadView(const CWavorView* view, bool documentSingleFile)
{
    if (!view) return {documentSingleFile, false, {}};
    return {view->IsSingleFileMode(), view->IsSpectrogramMode(), view->ActivePaneState()};
}

// The zoom, snap and context-menu marker commands: the document runs them on its view.
// A marker this close to the right-click (pixels) is the one the click meant.
constexpr int kMarkerHitPixels = 5;

void AddMarkerAtRightClick(CWavorView& view)
{
    CWaveDisp& pane = view.ActivePane();
    pane.Markers().AddMarker(view.LastRightClickPosition());
    pane.Invalidate();
}

// Deletes every marker near the last right-click; from the last index down, as a deletion
// moves the later markers one index down.
void DeleteMarkersAtRightClick(CWavorView& view)
{
    CWaveDisp& pane = view.ActivePane();
    const int x = view.LastRightClickPoint().x();
    for (int i = pane.Markers().GetMarkerCount() - 1; i >= 0; --i) {
        if (std::abs(pane.PositionToX(pane.Markers().GetMarkerPosition(i)) - x) >= kMarkerHitPixels)
            continue;
        pane.Markers().DeleteMarker(i);
        pane.Invalidate();
    }
}

}  // namespace

void CWavorDoc::RegisterCommands()
{
    OnCommand(DocCmd::kCloseSource, [this] { CloseAfterAsking(); });
    OnCommand(DocCmd::kOpenDestination, [this] { OnOpenDestination(); });
    OnCommand(DocCmd::kCloseDestination, [this] { OnCloseDestination(); });
    OnCommand(DocCmd::kMakeDestSource, [this] { OnMakeDestSource(); });
    OnCommand(DocCmd::kCloneSource, [this] { OnCloneSource(); });
    OnCommand(DocCmd::kViewSpectrogram, [this] { OnViewSpectrogram(); });
    OnCommand(DocCmd::kSyncFiles, [this] { OnSyncFiles(); });
    RegisterTransportCommands();
    RegisterEditCommands();
    RegisterUndoCommands();
    RegisterMarkerCommands();
    RegisterFormatCommands();

    // The view's zoom, snap and context-menu marker operations, run on the document's view.
    const auto onView = [this](std::function<void(CWavorView&)> action) {
        return [this, action] {
            if (CWavorView* view = GetView()) action(*view);
        };
    };
    for (unsigned id : {DocCmd::kZoomIn, DocCmd::kZoomInMenu})
        OnCommand(id, onView([](CWavorView& v) { v.ZoomIn(0); }));
    OnCommand(DocCmd::kZoomInX2, onView([](CWavorView& v) { v.ZoomIn(2); }));
    for (unsigned id : {DocCmd::kZoomOut, DocCmd::kZoomOutMenu})
        OnCommand(id, onView([](CWavorView& v) { v.ZoomOut(0); }));
    OnCommand(DocCmd::kZoomOutX2, onView([](CWavorView& v) { v.ZoomOut(2); }));
    OnCommand(DocCmd::kSnapToZero, onView([](CWavorView& v) { v.SnapToZeroCrossing(); }));
    OnCommand(DocCmd::kPreviewFromHere, [this] { OnPreviewFromHere(); });
    OnUpdateCommand(DocCmd::kPreviewFromHere, [this](CmdUI& ui) {
        EnableIfHandled(ui, GetView() != nullptr && DocumentServices().HasActiveFilterWindow());
    });
    OnCommand(DocCmd::kAddMarkerAtClick, onView(AddMarkerAtRightClick));
    OnCommand(DocCmd::kDeleteMarkerAtClick, onView(DeleteMarkersAtRightClick));
    // Enabled while the document has a view to run them on.
    for (unsigned id : {DocCmd::kZoomIn, DocCmd::kZoomInMenu, DocCmd::kZoomInX2, DocCmd::kZoomOut,
                        DocCmd::kZoomOutMenu, DocCmd::kZoomOutX2, DocCmd::kSnapToZero,
                        DocCmd::kAddMarkerAtClick, DocCmd::kDeleteMarkerAtClick})
        OnUpdateCommand(id, [this](CmdUI& ui) { EnableIfHandled(ui, GetView() != nullptr); });
}

bool CWavorDoc::OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui)
{
    return AnswerLockedDuringRun(id, kind, ui) || UiDocument::OnCmdMsg(id, kind, ui);
}

void CWavorDoc::OnPreviewFromHere()
{
    CWavorView* view = GetView();
    if (!view || !DocumentServices().HasActiveFilterWindow()) return;
    // The run driver previews from here to the end instead of the selection while it is set.
    m_nPreviewStart = view->LastRightClickPosition();
    DocumentServices().PreviewActiveFilterWindow();
    m_nPreviewStart = 0;
}

void CWavorDoc::EnableIfHandled(CmdUI& ui, bool rule)
{
    // The route adds "and some object runs the id" (the view may hold the command handler).
    ui.Enable(rule);
}

void CWavorDoc::RegisterUpdateRules()
{
    using namespace DocCmd;
    const auto view = [this] { return ReadView(GetView(), m_fastEdit.IsOn()); };
    const auto hasDest = [this] { return !m_destination.IsEmpty(); };

    OnUpdateCommand(kPlayFile, [this](CmdUI& ui) {
        EnableIfHandled(ui, !g_bRunActive);
        ui.SetCheck(StateIsOneOf({CWaveIO::State::Playing, CWaveIO::State::Paused,
                                  CWaveIO::State::Recording, CWaveIO::State::PlayingWhileRecording})
                        ? 1
                        : 0);
    });
    OnUpdateCommand(kPauseFile, [this](CmdUI& ui) {
        EnableIfHandled(ui, !g_bRunActive);
        ui.SetCheck(StateIsOneOf({CWaveIO::State::Paused, CWaveIO::State::Monitoring}) ? 1 : 0);
    });
    OnUpdateCommand(kRewindFile, [this, view](CmdUI& ui) {
        EnableIfHandled(ui, DocumentServices().IsRecordWindowOpen() || view().pane.selStart > 0);
    });
    OnUpdateCommand(kGotoEnd, [this, view](CmdUI& ui) {
        const CWavorView::PaneState pane = view().pane;
        EnableIfHandled(ui, pane.selEnd < pane.length);
    });
    OnUpdateCommand(kSyncFiles, [this](CmdUI& ui) { ui.SetCheck(m_bSyncMode ? 1 : 0); });
    OnUpdateCommand(kPlayLooped, [this](CmdUI& ui) { ui.SetCheck(m_bLoopPlay ? 1 : 0); });
    OnUpdateCommand(kSilence, [this](CmdUI& ui) {
        EnableIfHandled(ui, CurrentTransportState() == CWaveIO::State::Stopped);
    });
    // Enabled once the crossfade window is installed.
    OnUpdateCommand(kCrossfade, [this, hasDest](CmdUI& ui) {
        EnableIfHandled(ui, hasDest() && GetEditDialogServices().crossfade != nullptr);
    });
    OnUpdateCommand(kViewSpectrogram,
                    [view](CmdUI& ui) { ui.SetCheck(view().spectrogram ? 1 : 0); });
    OnUpdateCommand(kOpenDestination, [this, view](CmdUI& ui) {
        const ViewFlags v = view();
        EnableIfHandled(ui, !v.singleFile && !v.spectrogram);
    });
    const auto destCommandRule = [this, view, hasDest](CmdUI& ui) {
        const ViewFlags v = view();
        EnableIfHandled(ui, hasDest() && !v.singleFile && !v.spectrogram);
    };
    OnUpdateCommand(kCloseDestination, destCommandRule);
    OnUpdateCommand(kMakeDestSource, destCommandRule);
    OnUpdateCommand(kSaveDestinationAs, [this, view, hasDest](CmdUI& ui) {
        const ViewFlags v = view();
        EnableIfHandled(ui, v.singleFile ? IsModified() : hasDest() && !v.spectrogram);
    });
    OnCommand(kSaveSource, [this] { SaveSource(); });
    OnUpdateCommand(kSaveSource, [this](CmdUI& ui) { EnableIfHandled(ui, m_fastEdit.IsOn()); });
    OnUpdateCommand(kCloneSource, [this, hasDest](CmdUI& ui) { EnableIfHandled(ui, !hasDest()); });
    OnUpdateCommand(kMergeSourceMarkers, [this, hasDest](CmdUI& ui) {
        EnableIfHandled(ui, !m_fastEdit.IsOn() && hasDest());
    });
    RegisterMarkerAndClipboardRules();
}

void CWavorDoc::RegisterMarkerAndClipboardRules()
{
    using namespace DocCmd;
    const auto pasteRule = [this](CmdUI& ui) { EnableIfHandled(ui, ClipboardOffersWave()); };
    for (unsigned id : {kPasteOver, kPasteInsert, kPasteMix, kPasteCrossfade, kPasteAsNewFile,
                        kAppendToEnd, kInsertAtStart})
        OnUpdateCommand(id, pasteRule);

    const auto markerRule = [this](CmdUI& ui) {
        const CWavorView* v = GetView();
        EnableIfHandled(ui, v && v->ActivePaneState().markerCount > 0);
    };
    for (unsigned id : {kChopFile, kZoomToMarkers, kNextMarker, kPreviousMarker, kLabelMarker,
                        kLabelMarkerAtMouse, kClearMarkersInRange, kRenumberMarkers})
        OnUpdateCommand(id, markerRule);
}
