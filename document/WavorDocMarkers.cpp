// document/WavorDocMarkers.cpp — the marker, selection, page and pane commands of the audio
// window, all on the active pane of the document's view: adding, dropping, labelling, clearing,
// renumbering, merging and quantising markers, stepping to them, the marked area, nudging the
// selection, paging and choosing the active pane. Positions stay inside [0, length] and a
// selection keeps start <= end.
#include "DocumentCommandIds.h"
#include "EditDialogServices.h"
#include "EditTarget.h"
#include "PaneSteps.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <cstdlib>
#include <functional>

namespace {

// clang-format off
constexpr int kMarkerGrabPixels      = 5;
// clang-format on

// The block a range is quantised to for a disc, in bytes; this window's own setting.
constexpr IntKey kCdBlockSize{kSectionWavor, "CDBlockSize", 2352};

int NudgeBytes()
{
    return settings::kNudge.Read();
}

// Stepping to a marker and paging both move the view through here, so a new range is followed by a
// repaint in either case.
void SetVisible(CWaveDisp& pane, PaneSteps::Range range)
{
    pane.SetVisibleRange(range.start, range.end);
    pane.Invalidate();
}

// Asks PaneSteps for the neighbour of the selected marker, selects it and recentres the view on it
// at the same zoom. A negative index means there is nothing to step to, and the pane is left
// untouched.
void StepToMarker(CWaveDisp& pane, int direction)
{
    const int index = PaneSteps::StepIndex(pane.Markers().GetSelectedMarker(), direction,
                                           pane.Markers().GetMarkerCount());
    if (index < 0) return;
    pane.Markers().SelectMarker(index);
    // The start is capped at the end before subtracting because both are unsigned: a start of 500
    // with an end of 300 gives a width of 0 instead of wrapping to a huge one.
    const uint32_t width =
        pane.GetVisibleEnd() - std::min(pane.GetVisibleStart(), pane.GetVisibleEnd());
    SetVisible(pane, PaneSteps::CentredOn(pane.Markers().GetMarkerPosition(index), width,
                                          pane.GetLength()));
}

// Moves the selection's end (or start) by delta bytes; neither end passes the other.
void Nudge(CWaveDisp& pane, bool end, int64_t delta)
{
    // The last two arguments are the limits of the move: the end stays between the selection start
    // and the data length, the start between 0 and the selection end.
    if (end)
        pane.SetSelectionEnd(
            PaneSteps::Nudged(pane.GetSelEnd(), delta, pane.GetSelStart(), pane.GetLength()));
    else
        pane.SetSelectionStart(PaneSteps::Nudged(pane.GetSelStart(), delta, 0, pane.GetSelEnd()));
    pane.Invalidate();
}

// Where "Drop a Marker" puts it: during playback or recording the transport's position less
// the reaction time (never before 0), else the cursor position or the selection start.
uint32_t DropPosition(const CWaveDisp& pane)
{
    const CWaveIO& transport = CWaveIO::Transport();
    const CWaveIO::State state = transport.GetState();
    if (state == CWaveIO::State::Playing || state == CWaveIO::State::Recording ||
        state == CWaveIO::State::PlayingWhileRecording) {
        // The reaction time is turned into bytes with the pane's own format. At 44100 Hz, 16-bit
        // stereo, 100 ms is 17640 bytes, so a transport position of 100000 puts the marker at
        // 82360.
        const uint32_t back = pane.Format().MsToBytes(settings::kReactionTime.Read());
        const uint32_t position = transport.GetPosition();
        // Compared before subtracting, since unsigned positions would wrap: position 10000 less
        // 17640 gives 0.
        return position > back ? position - back : 0;
    }
    // A click position of 0 counts as no cursor, so the selection start is used instead.
    return pane.Cursor().GetClickPosition() != 0 ? pane.Cursor().GetClickPosition()
                                                 : pane.GetSelStart();
}

// Selects the stretch between the two markers around the cursor, with the file's start and end
// standing in where a marker is missing. With markers at 1000, 5000 and 9000 and the cursor at
// 6000, it selects 5000 to 9000. A marker exactly at the cursor ends the stretch: a cursor at 5000
// selects 1000 to 5000.
void HighlightMarkedArea(CWaveDisp& pane)
{
    const uint32_t cursor = pane.Cursor().GetClickPosition();
    uint32_t from = 0, to = pane.GetLength();
    for (int i = 0; i < pane.Markers().GetMarkerCount(); ++i) {
        const uint32_t position = pane.Markers().GetMarkerPosition(i);
        if (position < cursor)
            from = position;
        else {
            to = position;
            // Stopping at the first marker not before the cursor relies on the markers being in
            // ascending order.
            break;
        }
    }
    pane.SetSelectionStart(from);
    pane.SetSelectionEnd(to);
    pane.Invalidate();
}

// Prefers the dialog that can also switch to another marker and falls back to the plain label
// dialog. Returns false only when a dialog returned false; a missing dialog or a number without a
// marker still counts as handled, which ends the search in the kLabelMarkerAtMouse handler.
bool EditLabel(CWaveDisp& pane, int index)
{
    if (const auto& numbered = GetEditDialogServices().labelMarker) {
        QString label = pane.Markers().GetMarkerLabel(index);
        int number = index;
        // The dialog may change both number and label, so the label is stored under the number
        // that comes back, not under index.
        if (!numbered(pane, number, label)) return false;
        // The user may have spun to the number after the last marker: no marker to label.
        if (number < 0 || number >= pane.Markers().GetMarkerCount()) return true;
        pane.Markers().SetMarkerLabel(number, label);
        pane.Markers().SaveMarkers();
        pane.Invalidate();
        return true;
    }
    const auto& dialog = GetEditDialogServices().markerLabel;
    if (!dialog) {
        TellNotAvailableYet(QStringLiteral("The marker label window"));
        return true;
    }
    QString label = pane.Markers().GetMarkerLabel(index);
    if (!dialog(label)) return false;
    pane.Markers().SetMarkerLabel(index, label);
    pane.Markers().SaveMarkers();
    pane.Invalidate();
    return true;
}

// Rounds each marker down to a multiple of the block size: with 2352, a marker at 5000 moves to
// 4704 and one at 2000 moves to 0.
void QuantizeForCd(CWaveDisp& pane)
{
    const int block = kCdBlockSize.Read();
    // Zero would divide by zero below, and a negative size would become a huge unsigned one that
    // sends the markers to 0.
    if (block <= 0) {
        ShowMessage(LoadStringId(kStringCdBlockSizeZero), Msg::Ok | Msg::IconWarning);
        return;
    }
    const uint32_t size = uint32_t(block);
    // Rounding down never lets one marker pass another, but two can meet: 5000 and 6000 both
    // become 4704.
    for (int i = 0; i < pane.Markers().GetMarkerCount(); ++i)
        pane.Markers().MoveMarker(i, pane.Markers().GetMarkerPosition(i) / size * size);
    pane.Markers().SaveMarkers();
    pane.Invalidate();
}

}  // namespace

void CWavorDoc::RegisterMarkerCommands()
{
    using namespace DocCmd;
    // Turns an action on a pane into a command handler. The view and its active pane are looked up
    // when the command fires, so the handler follows pane switches and does nothing without a
    // view. The action is captured by copy because the handler outlives this function.
    const auto onPane = [this](std::function<void(CWaveDisp&)> action) {
        return [this, action] {
            if (CWavorView* view = GetView()) action(view->ActivePane());
        };
    };
    // The position is capped at the pane's length, so a drop position taken from the transport
    // cannot put a marker past the end of the data.
    const auto addAndSave = [](CWaveDisp& pane, uint32_t position) {
        pane.Markers().AddMarker(std::min(position, pane.GetLength()));
        pane.Markers().SaveMarkers();
        pane.Invalidate();
    };
    OnCommand(kAddMarker, onPane([addAndSave](CWaveDisp& p) { addAndSave(p, p.GetSelStart()); }));
    for (unsigned id : {kDropMarker, kDropMarkerKey})
        OnCommand(id, onPane([addAndSave](CWaveDisp& p) { addAndSave(p, DropPosition(p)); }));
    OnCommand(kClearAllMarkers, onPane([](CWaveDisp& p) {
                  // Equal marked bounds mean an empty marked area, so PlayMarkedArea has nothing
                  // to play after this.
                  p.Cursor().SetMarkedStart(0);
                  p.Cursor().SetMarkedEnd(0);
                  p.Markers().DeleteMarker(-1);
                  p.Invalidate();
              }));
    OnCommand(kClearMarkersInRange, onPane([](CWaveDisp& p) {
                  p.Markers().DeleteMarkersBetween(p.GetSelStart(), p.GetSelEnd());
                  p.Markers().SaveMarkers();
                  p.Invalidate();
              }));
    OnCommand(kHighlightMarked, onPane(HighlightMarkedArea));
    OnCommand(kLabelMarker, onPane([](CWaveDisp& p) {
                  // With no marker selected (an index below 0) the first one is labelled; the
                  // count check makes sure that it exists.
                  if (p.Markers().GetMarkerCount() > 0)
                      EditLabel(p, std::max(p.Markers().GetSelectedMarker(), 0));
              }));
    OnCommand(kLabelMarkerAtMouse, [this] {
        CWavorView* view = GetView();
        if (!view) return;
        CWaveDisp& pane = view->ActivePane();
        const int x = view->LastRightClickPoint().x();
        // A marker matches when it is less than 5 pixels from the right click, so 4 matches and 5
        // does not. If the user cancels the label of one match, the next marker close enough is
        // offered.
        for (int i = 0; i < pane.Markers().GetMarkerCount(); ++i)
            if (std::abs(pane.PositionToX(pane.Markers().GetMarkerPosition(i)) - x) <
                    kMarkerGrabPixels &&
                EditLabel(pane, i))
                return;
    });
    OnCommand(kRenumberMarkers, onPane([](CWaveDisp& p) {
                  p.Markers().RenumberMarkers();
                  p.Invalidate();
              }));
    OnCommand(kMergeSourceMarkers, [this] {
        CWavorView* view = GetView();
        if (!view || m_destination.IsEmpty()) return;
        CWaveDisp& source = view->SourcePane();
        CWaveDisp& dest = view->DestPane();
        // Positions travel through seconds because the two files may differ in format: byte 88200
        // of a 44100 Hz 16-bit mono source is 1 second, which is byte 192000 in a 48000 Hz 16-bit
        // stereo destination. Markers later than the destination's end land on its end.
        for (int i = 0; i < source.Markers().GetMarkerCount(); ++i)
            dest.Markers().AddMarker(
                std::min(dest.Format().SecondsToBytes(
                             source.Format().BytesToSeconds(source.Markers().GetMarkerPosition(i))),
                         dest.GetLength()));
        dest.Markers().SaveMarkers();
        dest.Invalidate();
    });
    OnCommand(kNextMarker, onPane([](CWaveDisp& p) { StepToMarker(p, 1); }));
    OnCommand(kPreviousMarker, onPane([](CWaveDisp& p) { StepToMarker(p, -1); }));
    OnCommand(kZoomToMarkers, onPane([](CWaveDisp& p) { p.ZoomToMarkers(p.GetSelStart()); }));
    // Copies the selection's bounds into the marked area, which is what PlayMarkedArea plays.
    OnCommand(kMarkSelection, onPane([](CWaveDisp& p) {
                  p.Cursor().SetMarkedStart(p.GetSelStart());
                  p.Cursor().SetMarkedEnd(p.GetSelEnd());
              }));
    OnCommand(kQuantizeForCd, onPane(QuantizeForCd));
    OnCommand(kFindSilence, [this] {
        // Looked up when the command fires, so a dialog installed after registration is still
        // found.
        const auto& dialog = GetEditDialogServices().markSilence;
        if (!dialog) return TellNotAvailableYet(QStringLiteral("Find and Mark Silent Passages"));
        dialog(*this);
    });
    OnCommand(kStopTransport, [] { CWaveIO::Transport().Stop(); });
    OnCommand(kPlayMarkedArea, [this] { PlayMarkedArea(); });
    RegisterSelectionCommands();
}

void CWavorDoc::RegisterSelectionCommands()
{
    using namespace DocCmd;
    const auto onPane = [this](std::function<void(CWaveDisp&)> action) {
        return [this, action] {
            if (CWavorView* view = GetView()) action(view->ActivePane());
        };
    };
    OnCommand(kSelectAll, onPane([](CWaveDisp& p) {
                  p.SetSelectionEnd(p.GetLength());
                  p.SetSelectionStart(0);
                  p.Invalidate();
              }));
    OnCommand(kSelectVisible, onPane([](CWaveDisp& p) {
                  p.SetSelectionEnd(p.GetVisibleEnd());
                  p.SetSelectionStart(p.GetVisibleStart());
                  p.Invalidate();
              }));
    // The sign of the delta gives the direction, and the step size is read from the settings at
    // each nudge.
    OnCommand(kNudgeEndLeft, onPane([](CWaveDisp& p) { Nudge(p, true, -NudgeBytes()); }));
    OnCommand(kNudgeEndRight, onPane([](CWaveDisp& p) { Nudge(p, true, NudgeBytes()); }));
    OnCommand(kNudgeStartLeft, onPane([](CWaveDisp& p) { Nudge(p, false, -NudgeBytes()); }));
    OnCommand(kNudgeStartRight, onPane([](CWaveDisp& p) { Nudge(p, false, NudgeBytes()); }));
    OnCommand(kPageRight, onPane([](CWaveDisp& p) {
                  SetVisible(p, PaneSteps::PageRight({p.GetVisibleStart(), p.GetVisibleEnd()},
                                                     p.GetLength()));
              }));
    OnCommand(kPageLeft, onPane([](CWaveDisp& p) {
                  SetVisible(p, PaneSteps::PageLeft({p.GetVisibleStart(), p.GetVisibleEnd()},
                                                    p.GetLength()));
              }));
    // The init-capture copies the flag into each handler: C++17 lambdas cannot capture a
    // structured binding by name, and the handler outlives the loop.
    for (const auto& [id, source] : {std::pair{kSourceActive, true}, std::pair{kDestActive, false}})
        OnCommand(id, [this, source = source] {
            CWavorView* view = GetView();
            if (!view) return;
            view->SetSourcePaneActive(source);
            view->update();
        });
}

// Plays the active pane's marked area, but only while the transport is free: an active run,
// playback, recording or a paused transport makes the command do nothing.
void CWavorDoc::PlayMarkedArea()
{
    CWaveIO& transport = CWaveIO::Transport();
    if (g_bRunActive || transport.IsPlayingOrRecording() ||
        transport.GetState() == CWaveIO::State::Paused)
        return;
    CWavorView* view = GetView();
    if (!view) return;
    const CWaveDisp& pane = view->ActivePane();
    if (pane.Cursor().GetMarkedStart() >= pane.Cursor().GetMarkedEnd()) return;  // nothing marked
    // Without a destination the source is played even if the other pane is active. The fast edit
    // flag passed below is set only when the source plays, since the cut list describes edits of
    // the source.
    const bool source = view->IsSourcePaneActive() || m_destination.IsEmpty();
    transport.PlayFile(source ? PathName() : GetDestFileName(), pane.Cursor().GetMarkedStart(),
                       pane.Cursor().GetMarkedEnd(), view, source && m_fastEdit.IsOn(),
                       m_source.Edits().GetEditIndex(), &m_fastEdit.CutList());
}
