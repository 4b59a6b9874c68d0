// document/DocEditsInPlace.cpp — DocEditsInPlace: the source/destination mode's part of each
// edit. Each edit of a file records its undo step first and goes through the engine's range
// edits, which rebuild the file in a copy and rename it over the original, so a failure leaves
// the file (and the markers) as they were and drops the step again.
#include "ClipboardWave.h"
#include "DocEditsInPlace.h"
#include "DocumentCommandIds.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/WaitCursorGuard.h"

#include <cmath>
#include <optional>

namespace {

// clang-format off
constexpr uint32_t kMaxInsertResult = 2147000000;  // bytes of data after an insert
// For scale, 16-bit stereo at 44.1 kHz takes 176,400 bytes a second, so this is about 28 seconds
// of audio.
constexpr uint32_t kAskUndoAbove    = 5000000;     // bytes of selection
// clang-format on

// Constant gain over the target's selection, in place, with an undo step when asked.
bool ApplyGain(CWavorDoc& doc, const EditTarget& target, double gain, int code, bool recordUndo)
{
    // The guard stays empty when no undo is wanted, so each later use tests it first.
    std::optional<UndoGuard> guard;
    if (recordUndo) {
        guard.emplace(doc.Undo(), code, target.start, target.end);
        if (!guard->Proceed()) return false;
    }
    // Clears a stop left over from an earlier run, which could otherwise end this one.
    g_bAbort = 0;
    target.buffer->Close();
    // The same gain at both ends makes the envelope flat, which turns the fade into a constant
    // gain.
    const bool done =
        CWaveUtils().ApplyFade(*target.buffer, QString(), target.start, target.end, gain, gain, 1);
    target.buffer->Close();
    if (!done) {
        if (guard) guard->Failed();
        return false;
    }
    target.pane->UpdatePeakFile(target.start, target.end);
    if (guard) guard->Done();
    return true;
}

}  // namespace

bool DocEditsInPlace::TakeSelection(EditTarget& target)
{
    return target.Take(m_doc);
}

bool DocEditsInPlace::CutRange(EditTarget& target)
{
    // The step is recorded while the range still holds its audio; after DeleteRange those bytes
    // are gone from the file. Markers, peaks and selection change only once the delete has
    // succeeded, so the failure path has nothing of theirs to put back.
    UndoGuard guard(m_doc.Undo(), CUndo::kCut, target.start, target.end);
    if (!guard.Proceed()) return false;
    target.buffer->Close();
    if (CWaveUtils().DeleteRange(target.file, target.start, target.end) == 0) {
        guard.Failed();
        return false;
    }
    CWaveDisp& pane = *target.pane;
    pane.RefreshLength();
    pane.Markers().RemoveMarkersInCut(target.start, target.end);
    pane.Markers().SaveMarkers();
    // Everything behind the cut has moved, so the peaks are renewed from the cut point onward and
    // not just for a range.
    pane.UpdatePeakFile(target.start, 0);
    guard.Done();
    // A one-frame selection stays at the cut point. The line of the last click marked audio
    // that is gone or has moved: it goes too.
    pane.SetSelectionStart(std::min(target.start, pane.GetLength()));
    // With 4-byte frames, a cut at 1000 leaves 1000 to 1004 selected. When the cut reached the end
    // of the file, both ends clamp to the new length and the selection is empty.
    pane.SetSelectionEnd(std::min(target.start + uint32_t(target.BlockAlign()), pane.GetLength()));
    pane.Cursor().DrawPlayCursor(-1);
    Redisplay(pane);
    return true;
}

void DocEditsInPlace::PasteOverRange(EditTarget& target)
{
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(target.pane->Format().GetChannels(), clip)) return;
    // Only the clipboard's length is written; the bytes after it stay.
    const uint32_t end = target.EndOfWrite(clip.length);
    // Nothing to write means leaving before an undo step is recorded.
    if (end <= target.start) return;
    BusyScope busy;
    // The step runs to the end of the write, not of the selection, so it covers the bytes that are
    // about to change.
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteOver, target.start, end);
    if (!guard.Proceed()) return;
    target.buffer->Close();
    const CWaveUtils utils;
    // Gains of 100 for the clipboard and 0 for the file turn the mix into a replacement, which is
    // how the one-channel paste goes through the same call as Paste Mix.
    const int done =
        target.OneChannelOnly()
            ? utils.MixIntoFile(clip.name, target.file, 0, 0, target.start, end, 100, 0)
            : utils.CopyRangeToFile(clip.name, target.file, 0, 0, target.start, end);
    FinishInPlaceEdit(target, guard, done != 0);
}

void DocEditsInPlace::PasteInsertRange(EditTarget& target, uint32_t at, uint32_t selEnd)
{
    CWaveDisp& pane = *target.pane;
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(pane.Format().GetChannels(), clip)) return;
    // Rounded down to whole frames for the size test, the undo range and the marker shift: with
    // 4-byte frames, 1003 becomes 1000.
    const uint32_t length = target.AlignDown(clip.length);
    // The sum needs 64 bits. A file of 2,000,000,000 bytes and a clipboard of 3,000,000,000 would
    // wrap to 705,032,704 in 32 bits and pass the test.
    if (uint64_t(pane.GetLength()) + length > kMaxInsertResult) {
        ShowMessageId(kStringInsertTooLarge, Msg::Ok);
        return;
    }
    BusyScope busy;
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteInsert, at, at + length);
    if (!guard.Proceed()) return;
    target.buffer->Close();
    if (CWaveUtils().InsertFileAt(target.file, at, clip.name) == 0) {
        guard.Failed();
        ShowMessageId(kStringInsertFailed, Msg::Ok);
        return;
    }
    // Markers behind the insert point move along with their audio. This waits until the insert has
    // succeeded, since a failed one leaves the audio where it was.
    pane.Markers().ShiftMarkersAfter(at, length);
    pane.RefreshLength();
    // The view must reach the furthest of three ends. With 500 bytes inserted at 1000, an old
    // selection end of 1200 and a view ending at 1400, it now ends at 1500.
    const uint32_t visibleEnd = std::max({selEnd, at + length, pane.GetVisibleEnd()});
    pane.UpdatePeakFile(at, 0);
    guard.Done();
    Redisplay(pane, visibleEnd);
}

void DocEditsInPlace::PasteMixRange(EditTarget& target, int clipboardGain, int fileGain)
{
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(target.pane->Format().GetChannels(), clip)) return;
    const uint32_t end = target.EndOfWrite(clip.length);
    if (end <= target.start) return;
    BusyScope busy;
    UndoGuard guard(m_doc.Undo(), CUndo::kMix, target.start, end);
    if (!guard.Proceed()) return;
    target.buffer->Close();
    const int done = CWaveUtils().MixIntoFile(clip.name, target.file, 0, 0, target.start, end,
                                              clipboardGain, fileGain);
    FinishInPlaceEdit(target, guard, done != 0);
}

void DocEditsInPlace::MuteRange(EditTarget& target)
{
    // Asked before the undo step is recorded, so any answer but Yes leaves both file and history
    // alone.
    if (ShowMessageId(kStringAskMute, Msg::YesNo) != Msg::IdYes) return;
    WaitCursorGuard wait;
    ShellSetStatusTextId(kStringPleaseWait);
    UndoGuard guard(m_doc.Undo(), CUndo::kMute, target.start, target.end);
    if (!guard.Proceed()) return;
    g_bAbort = 0;
    target.buffer->Close();
    // A gain of zero at both ends writes silence over the range; the length stays, so no markers
    // need to move.
    const bool done =
        CWaveUtils().ApplyFade(*target.buffer, QString(), target.start, target.end, 0.0, 0.0, 1);
    target.buffer->Close();
    ShellSetStatusTextId(kStringReady);
    if (!FinishInPlaceEdit(target, guard, done, target.start, target.end))
        ShowMessageId(kStringMuteFailed, Msg::Ok);
}

void DocEditsInPlace::InsertSilenceWave(EditTarget& target, const QString& silence,
                                        uint32_t position, uint32_t length)
{
    CWaveDisp& pane = *target.pane;
    WaitCursorGuard wait;
    // The step covers what was really written, whatever the asked length rounds to.
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteInsert, position, position + length);
    if (!guard.Proceed()) {
        // The silence wave belongs to this method, so it is deleted even when the edit does not go
        // ahead.
        RemoveWaveFiles(silence);
        return;
    }
    target.buffer->Close();
    const bool done = CWaveUtils().InsertFileAt(target.file, position, silence) != 0;
    // Removed before the result is tested, so success and failure both clean it up.
    RemoveWaveFiles(silence);
    if (!done) {
        guard.Failed();
        return;
    }
    pane.Markers().ShiftMarkersAfter(position, length);
    pane.RefreshLength();
    pane.UpdatePeakFile(position, 0);
    guard.Done();
    Redisplay(pane, std::max(pane.GetVisibleEnd(), position + length));
}

void DocEditsInPlace::NormalizeRange(EditTarget& target, double targetDb, bool batch)
{
    // A batch run records no undo step and so skips the question about large selections. Otherwise
    // a selection of exactly 5,000,000 bytes is still recorded without asking; above that, No goes
    // on without undo and Cancel gives up the edit.
    bool recordUndo = !batch;
    if (recordUndo && target.end - target.start > kAskUndoAbove) {
        const int answer = ShowMessageId(kStringAskUndoForLarge, Msg::YesNoCancel);
        if (answer == Msg::IdCancel) return;
        recordUndo = answer == Msg::IdYes;
    }
    WaitCursorGuard wait;
    ShellSetStatusText(
        FormatString1(LoadStringId(kStringPeakDetectingFile), target.buffer->GetFileName()));
    g_bAbort = 0;
    // The peaks are brought up to date first, because the gain is worked out from the pane's peak.
    target.pane->UpdatePeakFile(0, 0);
    const int peak = target.pane->GetPeakMax();
    // A silent recording has no peak to scale from, and the division below would be by zero.
    if (peak <= 0) return;
    // The target in decibels becomes a linear factor, divided by the peak's share of full scale. A
    // target of -6 dB is about 0.501; with a peak at half of full scale the gain is about 1.002,
    // close enough to 1 for the question below.
    const double gain = std::pow(10.0, targetDb / 20.0) * double(CWaveDisp::kFullScale) / peak;
    // The band is roughly 0.17 dB either way. The batch test stands before the question, so a
    // batch run never stops to ask.
    if (gain > 0.98 && gain < 1.02 && !batch &&
        ShowMessageId(kStringAskSmallGain, Msg::YesNo) != Msg::IdYes)
        return;
    if (ApplyGain(m_doc, target, gain, CUndo::kGainChange, recordUndo)) Redisplay(*target.pane);
    ShellSetStatusTextId(kStringReady);
}

void DocEditsInPlace::InterpolateRange(EditTarget& target, int method, int channel)
{
    BusyScope busy;
    // Recorded under the paste-over code because the range is overwritten at the same length:
    // undoing it takes neither the cut's nor the insert's way of refreshing the pane.
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteOver, target.start, target.end);
    if (!guard.Proceed()) return;
    target.buffer->Close();
    const int done =
        CWaveUtils().InterpolateRange(target.file, target.start, target.end, method, channel);
    FinishInPlaceEdit(target, guard, done != 0, target.start, target.end);
}

void DocEditsInPlace::BleepRange(EditTarget& target, const QString& tone)
{
    const uint32_t length = target.end - target.start;
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteOver, target.start, target.end);
    if (!guard.Proceed()) {
        RemoveWaveFiles(tone);
        return;
    }
    target.buffer->Close();
    const CWaveUtils utils;
    // Only the first `length` bytes of the tone are used; one channel keeps the other's samples.
    const int done =
        target.OneChannelOnly()
            ? utils.MixIntoFile(tone, target.file, 0, length, target.start, target.end, 100, 0)
            : utils.CopyRangeToFile(tone, target.file, 0, length, target.start, target.end);
    RemoveWaveFiles(tone);
    FinishInPlaceEdit(target, guard, done != 0);
}

void DocEditsInPlace::PencilStroke(EditTarget& target, CWaveDisp& pane, const QString& temp,
                                   uint32_t start, uint32_t end, uint32_t visibleStart,
                                   uint32_t visibleEnd)
{
    // The work is nested under Proceed instead of returning early, so that the temp wave is
    // removed and the view restored on every way out.
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteOver, start, end);
    if (guard.Proceed()) {
        target.buffer->Close();
        if (CWaveUtils().CopyRangeToFile(temp, target.file, 0, 0, start, end) == 0) {
            guard.Failed();
        } else {
            pane.UpdatePeakFile(start, end);
            guard.Done();
        }
    }
    RemoveWaveFiles(temp);
    pane.SetVisibleRange(visibleStart, visibleEnd);
    pane.Invalidate();
}

QString DocEditsInPlace::MakeWorkWaveName() const
{
    return MakeTempWaveName({TempFileKind::Copy, {}});
}

bool DocEditsInPlace::FadeRange(EditTarget& target, const FadeShape& shape, const QString&)
{
    WaitCursorGuard wait;
    UndoGuard guard(m_doc.Undo(), CUndo::kGainChange, target.start, target.end);
    if (!guard.Proceed()) return false;
    g_bAbort = 0;
    target.buffer->Close();
    // The shape's gains, curve and control values go to the engine as they are. The label is not
    // used, as the step is listed under the gain change code that Normalize also uses.
    const bool done =
        CWaveUtils().ApplyFade(*target.buffer, QString(), target.start, target.end, shape.startGain,
                               shape.endGain, shape.curve, shape.control1, shape.control2);
    target.buffer->Close();
    if (!done) {
        guard.Failed();
        return false;
    }
    target.pane->UpdatePeakFile(target.start, target.end);
    guard.Done();
    Redisplay(*target.pane);
    return true;
}

bool DocEditsInPlace::PasteCrossfadeRange(EditTarget& target, const std::array<int, 4>& percent,
                                          int curve)
{
    CWaveDisp& pane = *target.pane;
    // The clipboard converted to the pane's channels, as every other paste does.
    PreparedClipboardWave prepared;
    const bool ready = PrepareClipboardWave(pane.Format().GetChannels(), prepared);
    // A clipboard that could not be prepared counts as empty, so the end equals the start at most
    // and the test below returns before any step is recorded.
    const uint32_t length = ready ? prepared.length : 0;
    const uint32_t start = target.start;
    // In a file of 10,000 bytes, a 3,000-byte clipboard at 9,000 ends at 10,000, so its first
    // 1,000 bytes are used. The 64-bit sum keeps a large start plus length from wrapping.
    const uint32_t affected =
        uint32_t(std::min<uint64_t>(pane.GetLength(), uint64_t(start) + length));
    // The clipboard is used only up to the recording's end: what lay past it would lengthen the
    // file beyond what the undo step can give back.
    if (affected <= start) return false;
    UndoGuard guard(m_doc.Undo(), CUndo::kCrossFade, start, affected);
    if (!guard.Proceed()) return false;
    g_bAbort = 0;
    target.buffer->Close();
    // The last two arguments are the preview and device-ready flags: this run writes the file and
    // plays nothing.
    const bool done = CWaveUtils().Crossfade(prepared.name, target.file, 0, affected - start, start,
                                             target.end, percent, curve, false, false);
    target.buffer->Close();
    if (!done) {
        guard.Failed();
        return false;
    }
    pane.UpdatePeakFile(start, affected);
    guard.Done();
    pane.RefreshLength();
    pane.UpdatePeakFile(pane.GetVisibleStart(), 0);
    Redisplay(pane, std::max(pane.GetVisibleEnd(), affected));
    return true;
}

void DocEditsInPlace::ReverseRange(EditTarget& target)
{
    QString destination = m_doc.GetDestFileName();
    const bool makeTemp = destination.isEmpty();
    if (makeTemp) destination = MakeTempWaveName({TempFileKind::Destination, m_doc.PathName()});
    // The name is empty when no temp name was free.
    if (destination.isEmpty() || m_doc.IsOwnPath(destination)) return;  // never into the source
    WaitCursorGuard wait;
    // A new destination starts as a copy of the source, so the reversed range has its place
    // (and the destination pane shows the rest of the recording beside it).
    const CWaveUtils utils;
    // An existing destination skips the copy and keeps its own audio outside the range. The
    // reversed audio is written at the offset it had in the source. No undo step is recorded, as
    // the source is only read.
    const bool done =
        (!makeTemp || utils.CopyRangeToFile(m_doc.PathName(), destination, 0, 0, 0, 0) != 0) &&
        utils.ReverseToFile(m_doc.Source(), destination, target.start, target.end, target.start);
    m_doc.Source().Close();
    if (!done) {
        // A destination that was there before belongs to the document and stays, even after a
        // failure.
        if (makeTemp) RemoveWaveFiles(destination);
        ShowMessageId(kStringReverseFailed, Msg::Ok);
        return;
    }
    // A destination that was already temporary keeps that mark; without the second test, reusing
    // it would turn it into a lasting file. The document must know the destination before the pane
    // is attached to its buffer.
    m_doc.SetDestination(destination, makeTemp || m_doc.IsDestTemp());
    CWaveDisp& pane = target.view->DestPane();
    pane.AttachBuffer(&m_doc.Dest(), true);
    pane.UpdatePeakFile(target.start, target.end);
    pane.SetVisibleRange(target.start, target.end);
    m_doc.UpdateAllViews(nullptr);
}

bool DocEditsInPlace::CopyPieceRange(const QString& file, const QString& piece, uint32_t start,
                                     uint32_t end)
{
    return CWaveUtils().CopyRangeToFile(file, piece, start, end, 0, 0) != 0;
}
