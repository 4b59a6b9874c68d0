// document/WavorDocEdit.cpp — the clipboard commands of the audio window in source/destination
// mode: Copy, Cut, Paste Over, Paste Insert (and Append to End, Insert at Start), Paste Mix and
// Paste As New File. Cut copies, then removes: the audio it takes out is the new clipboard wave
// (in fast edit too). Each edit of a file records its undo step first and goes through the
// engine's range edits, which rebuild the file in a copy and rename it over the original, so a
// failure leaves the file (and the markers) as they were and drops the step again.
#include "ClipboardWave.h"
#include "DocumentCommandIds.h"
#include "DocumentServices.h"
#include "EditDialogServices.h"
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
    const QString name = MakeTempWaveName();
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

void CWavorDoc::RegisterEditCommands()
{
    using namespace DocCmd;
    for (unsigned id : {kCopy, kCopyMenu}) OnCommand(id, [this] { OnEditCopy(); });
    OnCommand(kCut, [this] { OnEditCut(); });
    for (unsigned id : {kPasteOver, kPasteOverMenu}) OnCommand(id, [this] { OnPasteOver(); });
    OnUpdateCommand(kPasteOverMenu,
                    [this](CmdUI& ui) { EnableIfHandled(ui, ClipboardHoldsOurWave()); });
    OnCommand(kPasteInsert, [this] { PasteInsertAt(-1); });
    OnCommand(kAppendToEnd, [this] {
        const CWavorView* view = GetView();
        if (view) PasteInsertAt(int64_t(view->ActivePane().GetLength()));
    });
    OnCommand(kInsertAtStart, [this] { PasteInsertAt(0); });
    OnCommand(kPasteMix, [this] { OnPasteMix(); });
    OnCommand(kPasteAsNewFile, [this] { OnPasteAsNewFile(); });
    const auto crossfade = [](CWavorDoc& doc, bool sourceDest) {
        if (const auto& hook = GetEditDialogServices().crossfade)
            hook(doc, sourceDest);
        else
            TellNotAvailableYet(QStringLiteral("The crossfade window"));
    };
    OnCommand(kPasteCrossfade, [this, crossfade] { crossfade(*this, false); });
    OnCommand(kCrossfade, [this, crossfade] { crossfade(*this, true); });
    RegisterRangeCommands();
}

void CWavorDoc::OnEditCopy()
{
    EditTarget target;
    if (!target.Take(*this, false) || target.end <= target.start) return;
    BusyScope busy;
    // One channel of a stereo file becomes a mono clipboard wave.
    const QString name = WriteClipboardPiece(target, target.OneChannelOnly());
    if (!name.isEmpty()) InstallClipboardWave(name);
}

void CWavorDoc::OnEditCut()
{
    EditTarget target;
    const bool taken = m_fastEdit.IsOn() ? target.TakeSource(*this) : target.Take(*this);
    if (!taken || target.end <= target.start) return;
    BusyScope busy;
    // The cut audio is what goes to the clipboard: whole frames, whatever the channel switches
    // say. It becomes the clipboard wave only once the cut is done, so a cut that fails (or
    // that the user stops) leaves the clipboard as it was.
    const QString name = WriteClipboardPiece(target, false);
    if (name.isEmpty()) return;
    const bool cut =
        m_fastEdit.IsOn() ? m_fastEdit.Cut(target.start, target.end) : CutInPlace(target);
    if (!cut) {
        RemoveWaveFiles(name);
        return;
    }
    InstallClipboardWave(name);
}

bool CWavorDoc::CutInPlace(EditTarget& target)
{
    UndoGuard guard(m_undo, CUndo::kCut, target.start, target.end);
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

void CWavorDoc::OnPasteOver()
{
    if (!ClipboardHoldsOurWave()) return;
    EditTarget target;
    if (m_fastEdit.IsOn()) {
        if (target.TakeSource(*this) && target.end > target.start)
            m_fastEdit.PasteOver(target.start, target.end, target.OneChannelOnly());
        return;
    }
    if (!target.Take(*this)) return;
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(target.pane->Format().GetChannels(), clip)) return;
    // Only the clipboard's length is written; the bytes after it stay.
    const uint32_t end = target.EndOfWrite(clip.length);
    if (end <= target.start) return;
    BusyScope busy;
    UndoGuard guard(m_undo, CUndo::kPasteOver, target.start, end);
    if (!guard.Proceed()) return;
    target.buffer->Close();
    const CWaveUtils utils;
    const int done =
        target.OneChannelOnly()
            ? utils.MixIntoFile(clip.name, target.file, 0, 0, target.start, end, 100, 0)
            : utils.CopyRangeToFile(clip.name, target.file, 0, 0, target.start, end);
    FinishInPlaceEdit(target, guard, done != 0);
}

void CWavorDoc::PasteInsertAt(int64_t position)
{
    if (!ClipboardHoldsOurWave()) return;
    EditTarget target;
    if (!target.TakeForEdit(*this)) return;
    CWaveDisp& pane = *target.pane;
    const uint32_t selEnd = pane.GetSelEnd();
    const uint32_t at =
        target.AlignDown(position < 0 ? PasteStart(target)
                                      : uint32_t(std::min<int64_t>(position, pane.GetLength())));
    if (m_fastEdit.IsOn()) return m_fastEdit.PasteInsert(at);
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(pane.Format().GetChannels(), clip)) return;
    const uint32_t length = target.AlignDown(clip.length);
    if (uint64_t(pane.GetLength()) + length > kMaxInsertResult) {
        ShowMessageId(kStringInsertTooLarge, Msg::Ok);
        return;
    }
    BusyScope busy;
    UndoGuard guard(m_undo, CUndo::kPasteInsert, at, at + length);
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

void CWavorDoc::OnPasteMix()
{
    if (!ClipboardHoldsOurWave()) return;
    const auto& dialog = GetEditDialogServices().pasteMix;
    if (!dialog) return TellNotAvailableYet(QStringLiteral("The paste mix window"));
    EditTarget target;
    if (!target.TakeForEdit(*this)) return;
    target.start = PasteStart(target);
    int clipboardGain = 100, fileGain = 100;
    if (!dialog(clipboardGain, fileGain)) return;
    if (m_fastEdit.IsOn())
        return m_fastEdit.PasteMix(target.start, target.end, clipboardGain, fileGain);
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(target.pane->Format().GetChannels(), clip)) return;
    const uint32_t end = target.EndOfWrite(clip.length);
    if (end <= target.start) return;
    BusyScope busy;
    UndoGuard guard(m_undo, CUndo::kMix, target.start, end);
    if (!guard.Proceed()) return;
    target.buffer->Close();
    const int done = CWaveUtils().MixIntoFile(clip.name, target.file, 0, 0, target.start, end,
                                              clipboardGain, fileGain);
    FinishInPlaceEdit(target, guard, done != 0);
}

void CWavorDoc::OnPasteAsNewFile()
{
    if (!ClipboardHoldsOurWave()) return;
    QString chosen = MakeUniqueFileName(PathName(), 1);
    if (!DocumentServices().ChooseSaveFile(chosen, QStringLiteral("wav"), WaveFileDialogFilter()))
        return;
    if (RefuseIfOpenElsewhere(chosen)) return;
    if (IsOwnPath(chosen)) {
        ShowMessageId(kStringOpenElsewhere, Msg::Ok);  // never over the open recording
        return;
    }
    if (CWaveUtils().CopyWaveFile(ClipboardWaveFile(), chosen) == 0) return;
    StoreLastPath(chosen);
    if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(chosen);
}
