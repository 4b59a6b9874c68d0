// document/DocEdits.cpp — DocEdits' clipboard edits: Copy, Cut, Paste Over, Paste Insert (and
// Append to End, Insert at Start) and Paste Mix. Cut copies, then removes: the audio it takes
// out is the new clipboard wave (in fast edit too). Each edit of a file records its undo step
// first and goes through the engine's range edits, which rebuild the file in a copy and rename
// it over the original, so a failure leaves the file (and the markers) as they were and drops
// the step again.
#include "ClipboardWave.h"
#include "DocumentCommandIds.h"
#include "DocumentServices.h"
#include "EditDialogServices.h"
#include "DocEdits.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/UiApp.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>

namespace {

// clang-format off
constexpr uint32_t kMaxInsertResult = 2147000000;  // bytes of data after an insert
// clang-format on

// Writes the target's range into a new temp wave for the clipboard (only the left or right
// channel, as a mono wave, when oneChannel; the target's own samples otherwise). Its name, or
// empty when the clipboard or the wave could not be had (the user is told; nothing is left).
QString WriteClipboardPiece(EditTarget& target, bool oneChannel)
{
    if (!QGuiApplication::clipboard()) {
        ShowMessageId(kStringClipboardBusy, Msg::Ok);
        return {};
    }
    const QString name = MakeTempWaveName({TempFileKind::Copy, {}});
    if (name.isEmpty()) return {};
    const CWaveUtils utils;
    const bool copied =
        oneChannel
            ? utils.SplitStereo(*target.buffer, g_bLeftOnly ? name : QString(),
                                g_bLeftOnly ? QString() : name, target.start, target.end) == 0
            : utils.CopyBufferRangeToFile(*target.buffer, name, target.start, target.end, 0, 0) !=
                  0;
    target.buffer->Close();
    if (copied) return name;
    RemoveWaveFiles(name);
    ShowMessageId(kStringClipboardCopyFailed, Msg::Ok);
    return {};
}

// The new clipboard wave is in place: the old one goes and the clipboard announces the new.
void InstallClipboardWave(const QString& name)
{
    QString& clipboardFile = ClipboardWaveFile();
    if (clipboardFile != name) RemoveWaveFiles(clipboardFile);
    clipboardFile = name;
    AnnounceClipboardWave();
}

// Where a paste starts: the selection's start, or, with nothing selected (the whole file), where
// a click placed the cursor.
uint32_t PasteStart(const EditTarget& target)
{
    const CWaveDisp& pane = *target.pane;
    const bool nothingSelected = target.start == 0 && pane.GetSelEnd() >= pane.GetLength();
    const uint32_t click = std::min(pane.Cursor().GetClickPosition(), pane.GetLength());
    return nothingSelected && click > 0 ? target.AlignDown(click) : target.start;
}

}  // namespace

void DocEdits::Copy()
{
    EditTarget target;
    if (!target.Take(m_doc, false) || target.end <= target.start) return;
    BusyScope busy;
    // One channel of a stereo file becomes a mono clipboard wave.
    const QString name = WriteClipboardPiece(target, target.OneChannelOnly());
    if (!name.isEmpty()) InstallClipboardWave(name);
}

void DocEdits::Cut()
{
    EditTarget target;
    const bool taken = m_doc.FastEdit().IsOn() ? target.TakeSource(m_doc) : target.Take(m_doc);
    if (!taken || target.end <= target.start) return;
    BusyScope busy;
    // The cut audio is what goes to the clipboard: whole frames, whatever the channel switches
    // say. It becomes the clipboard wave only once the cut is done, so a cut that fails (or
    // that the user stops) leaves the clipboard as it was.
    const QString name = WriteClipboardPiece(target, false);
    if (name.isEmpty()) return;
    const bool cut = m_doc.FastEdit().IsOn() ? m_doc.FastEdit().Cut(target.start, target.end)
                                             : CutInPlace(target);
    if (!cut) {
        RemoveWaveFiles(name);
        return;
    }
    InstallClipboardWave(name);
}

bool DocEdits::CutInPlace(EditTarget& target)
{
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
    pane.UpdatePeakFile(target.start, 0);
    guard.Done();
    // A one-frame selection stays at the cut point. The line of the last click marked audio
    // that is gone or has moved: it goes too.
    pane.SetSelectionStart(std::min(target.start, pane.GetLength()));
    pane.SetSelectionEnd(std::min(target.start + uint32_t(target.BlockAlign()), pane.GetLength()));
    pane.Cursor().DrawPlayCursor(-1);
    Redisplay(pane);
    return true;
}

void DocEdits::PasteOver()
{
    if (!ClipboardHoldsOurWave()) return;
    EditTarget target;
    if (m_doc.FastEdit().IsOn()) {
        if (target.TakeSource(m_doc) && target.end > target.start)
            m_doc.FastEdit().PasteOver(target.start, target.end, target.OneChannelOnly());
        return;
    }
    if (!target.Take(m_doc)) return;
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(target.pane->Format().GetChannels(), clip)) return;
    // Only the clipboard's length is written; the bytes after it stay.
    const uint32_t end = target.EndOfWrite(clip.length);
    if (end <= target.start) return;
    BusyScope busy;
    UndoGuard guard(m_doc.Undo(), CUndo::kPasteOver, target.start, end);
    if (!guard.Proceed()) return;
    target.buffer->Close();
    const CWaveUtils utils;
    const int done =
        target.OneChannelOnly()
            ? utils.MixIntoFile(clip.name, target.file, 0, 0, target.start, end, 100, 0)
            : utils.CopyRangeToFile(clip.name, target.file, 0, 0, target.start, end);
    FinishInPlaceEdit(target, guard, done != 0);
}

void DocEdits::PasteInsertAt(int64_t position)
{
    if (!ClipboardHoldsOurWave()) return;
    EditTarget target;
    if (!target.TakeForEdit(m_doc)) return;
    CWaveDisp& pane = *target.pane;
    const uint32_t selEnd = pane.GetSelEnd();
    const uint32_t at =
        target.AlignDown(position < 0 ? PasteStart(target)
                                      : uint32_t(std::min<int64_t>(position, pane.GetLength())));
    if (m_doc.FastEdit().IsOn()) return m_doc.FastEdit().PasteInsert(at);
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(pane.Format().GetChannels(), clip)) return;
    const uint32_t length = target.AlignDown(clip.length);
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
    pane.Markers().ShiftMarkersAfter(at, length);
    pane.RefreshLength();
    const uint32_t visibleEnd = std::max({selEnd, at + length, pane.GetVisibleEnd()});
    pane.UpdatePeakFile(at, 0);
    guard.Done();
    Redisplay(pane, visibleEnd);
}

void DocEdits::PasteMix()
{
    if (!ClipboardHoldsOurWave()) return;
    const auto& dialog = GetEditDialogServices().pasteMix;
    if (!dialog) return TellNotAvailableYet(QStringLiteral("The paste mix window"));
    EditTarget target;
    if (!target.TakeForEdit(m_doc)) return;
    target.start = PasteStart(target);
    int clipboardGain = 100, fileGain = 100;
    if (!dialog(clipboardGain, fileGain)) return;
    if (m_doc.FastEdit().IsOn())
        return m_doc.FastEdit().PasteMix(target.start, target.end, clipboardGain, fileGain);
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
