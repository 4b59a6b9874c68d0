// document/DocEdits.cpp — DocEdits' clipboard edits: Copy, Cut, Paste Over, Paste Insert (and
// Append to End, Insert at Start) and Paste Mix. Cut copies, then removes: the audio it takes
// out is the new clipboard wave (in fast edit too). The steps here are the ones both forms take;
// each edit's change of the audio is its form's (DocEditsInPlace.cpp, DocFastEdit.cpp).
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
    if (!TakeSelection(target) || target.end <= target.start) return;
    BusyScope busy;
    // The cut audio is what goes to the clipboard: whole frames, whatever the channel switches
    // say. It becomes the clipboard wave only once the cut is done, so a cut that fails (or
    // that the user stops) leaves the clipboard as it was.
    const QString name = WriteClipboardPiece(target, false);
    if (name.isEmpty()) return;
    if (!CutRange(target)) {
        RemoveWaveFiles(name);
        return;
    }
    InstallClipboardWave(name);
}

void DocEdits::PasteOver()
{
    if (!ClipboardHoldsOurWave()) return;
    EditTarget target;
    if (!TakeSelection(target)) return;
    PasteOverRange(target);
}

void DocEdits::PasteInsertAt(int64_t position)
{
    if (!ClipboardHoldsOurWave()) return;
    EditTarget target;
    if (!TakeSelection(target)) return;
    const CWaveDisp& pane = *target.pane;
    const uint32_t selEnd = pane.GetSelEnd();
    const uint32_t at =
        target.AlignDown(position < 0 ? PasteStart(target)
                                      : uint32_t(std::min<int64_t>(position, pane.GetLength())));
    PasteInsertRange(target, at, selEnd);
}

void DocEdits::PasteMix()
{
    if (!ClipboardHoldsOurWave()) return;
    const auto& dialog = GetEditDialogServices().pasteMix;
    if (!dialog) return TellNotAvailableYet(QStringLiteral("The paste mix window"));
    EditTarget target;
    if (!TakeSelection(target)) return;
    target.start = PasteStart(target);
    int clipboardGain = 100, fileGain = 100;
    if (!dialog(clipboardGain, fileGain)) return;
    PasteMixRange(target, clipboardGain, fileGain);
}
