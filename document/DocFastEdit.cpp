// document/DocFastEdit.cpp — DocFastEdit, the document's edits in fast edit: each writes at
// most the processed range into a temp wave of its own and adds one edit to the source's cut
// list; the recording is rewritten only when Save Source renders the edits. Every edit checks
// that it was added: on failure the temp wave goes, the user is told and the modified flag
// stays as it was. Levels and discarding serve the history window and Undo; Chop's pieces are
// cut from the edited stream.
#include "ClipboardWave.h"
#include "DocFastEdit.h"
#include "DocumentCommandIds.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QFile>

#include <cmath>

namespace {

// After an insert of `length` at `position`, the source pane's markers behind it move along.
void ShiftSourceMarkersAfter(CWavorView* view, uint32_t position, uint32_t length)
{
    if (view == nullptr) return;
    CWaveDisp& pane = view->SourcePane();
    pane.RefreshLength();
    pane.Markers().LoadMarkers();
    pane.Markers().ShiftMarkersAfter(position, length);
    pane.Markers().SaveMarkers();
}

// A private copy of the prepared clipboard wave for the cut list to own: a later Copy replaces
// the clipboard wave, and a converted copy goes with its holder. Empty when it cannot be made.
QString FastEditPrivateCopy(const QString& wave, const CCutList& session)
{
    const QString copy = session.MakeEditWaveName();
    if (copy.isEmpty()) return {};
    QFile::remove(copy);
    if (!QFile::copy(wave, copy)) return {};
    return copy;
}

}  // namespace

void DocFastEdit::SelectEditLevel(int index)
{
    if (!m_on) return;
    m_source.Close();
    m_source.Edits().SelectEditLevel(index);
    RefreshSourcePane();
}

void DocFastEdit::DiscardEditsFrom(int index)
{
    if (!m_on) return;
    m_source.Close();
    m_source.Edits().DiscardEditsFrom(index);
    m_doc.SetModifiedFlag(true);
    RefreshSourcePane();
}

std::vector<DocEdits::UndoEntry> DocFastEdit::UndoEntries() const
{
    return {{DocCmd::kUndoStepFirst + 1, QStringLiteral("Undo Last Edit")}};
}

void DocFastEdit::UndoEntryChosen(unsigned)
{
    UndoLastEdit();
}

void DocFastEdit::UndoLastEdit()
{
    DiscardEditsFrom(-1);  // the newest edit of the cut list
}

// The source pane after the edited stream changed: its length, selection, markers and peaks.
void DocFastEdit::RefreshSourcePane(uint32_t visibleEnd)
{
    CWavorView* view = m_doc.GetView();
    if (!view) return;
    CWaveDisp& pane = view->SourcePane();
    pane.RefreshLength();
    pane.Markers().LoadMarkers();
    if (pane.GetSelEnd() > pane.GetLength()) pane.SetSelectionEnd(pane.GetLength());
    if (pane.GetSelStart() > pane.GetSelEnd()) pane.SetSelectionStart(pane.GetSelEnd());
    Redisplay(pane, visibleEnd);
}

bool DocFastEdit::Finish(bool failed, const QString& temp, int failId)
{
    m_source.Close();
    if (failed) {
        RemoveWaveFiles(temp);
        ShowMessageId(failId ? failId : kStringPasteFileError, Msg::Ok);
        ShellSetStatusTextId(kStringReady);
        return false;
    }
    m_doc.SetModifiedFlag(true);
    return true;
}

bool DocFastEdit::QueuePasteOver(const QString& file, uint32_t start, uint32_t end,
                                 const QString& label, int failId)
{
    m_source.Close();
    if (!Finish(m_source.Edits().AppendSegment(file, start, end, label), file, failId))
        return false;
    RefreshSourcePane();
    return true;
}

bool DocFastEdit::TakeSelection(EditTarget& target)
{
    return target.TakeSource(m_doc);
}

QString DocFastEdit::MakeWorkWaveName() const
{
    return m_cutList.MakeEditWaveName();
}

bool DocFastEdit::CutRange(EditTarget& target)
{
    const uint32_t start = target.start, end = target.end;
    m_source.Close();
    if (!Finish(m_source.Edits().CutRange(start, end) == 0, QString())) return false;
    if (CWavorView* view = m_doc.GetView()) {
        CWaveDisp& pane = view->SourcePane();
        pane.RefreshLength();
        pane.Markers().LoadMarkers();
        pane.Markers().RemoveMarkersInCut(start, end);
        pane.Markers().SaveMarkers();
        pane.SetSelectionStart(std::min(start, pane.GetLength()));
        pane.SetSelectionEnd(std::min(start + m_source.GetBlockAlign(), pane.GetLength()));
        pane.Cursor().DrawPlayCursor(-1);
    }
    RefreshSourcePane();
    return true;
}

void DocFastEdit::PasteOverRange(EditTarget& target)
{
    if (target.end <= target.start) return;
    const uint32_t start = target.start;
    const bool oneChannel = target.OneChannelOnly();
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(m_source.GetChannels(), clip)) return;
    uint32_t end = uint32_t(std::min<uint64_t>(target.end, uint64_t(start) + clip.length));
    end -= (end - start) % std::max(m_source.GetBlockAlign(), 1);
    if (end <= start) return;
    WaitCursorGuard wait;
    QString file;
    if (oneChannel) {
        // Only the chosen channel takes the clipboard's samples; the other keeps the source's.
        file = OneChannelPasteWave(clip.name, start, end);
        if (file.isEmpty()) return void(Finish(true, file));
    } else {
        file = FastEditPrivateCopy(clip.name, m_cutList);
        if (file.isEmpty()) return void(Finish(true, file));
    }
    QueuePasteOver(file, start, end, QString());
}

void DocFastEdit::PasteInsertRange(EditTarget&, uint32_t position, uint32_t)
{
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(m_source.GetChannels(), clip)) return;
    const QString file = FastEditPrivateCopy(clip.name, m_cutList);
    if (file.isEmpty()) return void(Finish(true, file, kStringInsertFailed));
    WaitCursorGuard wait;
    m_source.Close();
    if (!Finish(!m_source.Edits().InsertFile(file, position), file, kStringInsertFailed)) return;
    const uint32_t length = clip.length - clip.length % std::max(m_source.GetBlockAlign(), 1);
    ShiftSourceMarkersAfter(m_doc.GetView(), position, length);
    RefreshSourcePane(position + length);
}

void DocFastEdit::PasteMixRange(EditTarget& target, int clipboardGain, int fileGain)
{
    const uint32_t start = target.start;
    PreparedClipboardWave clip;
    if (!PrepareClipboardWave(m_source.GetChannels(), clip)) return;
    const uint32_t end = uint32_t(std::min<uint64_t>(target.end, uint64_t(start) + clip.length));
    if (end <= start) return;
    const QString file = m_cutList.MakeEditWaveName();
    WaitCursorGuard wait;
    uint32_t from = start, to = end;
    if (file.isEmpty() || CWaveUtils().MixToNewFile(m_source, clip.name, file, from, to, 0,
                                                    clip.length, fileGain, clipboardGain) == 0)
        return void(Finish(true, file));
    QueuePasteOver(file, from, to, QStringLiteral("Paste Mix"));
}

void DocFastEdit::MuteRange(EditTarget& target)
{
    const uint32_t start = target.start, end = target.end;
    const QString temp = m_cutList.MakeEditWaveName();
    if (temp.isEmpty()) return;
    bool written = false;
    {
        const BusyScope busy;  // "Please Wait..." while the muted copy is written, then "Ready"
        written = FadeIntoTempWave(temp, start, end, FadeShape{1, 0.0, 0.0});
    }
    if (g_bAbort) return RemoveWaveFiles(temp);  // stopped: no edit
    if (!written) return void(Finish(true, temp, kStringMuteFailed));
    QueuePasteOver(temp, start, end, QStringLiteral("Mute"));
}

void DocFastEdit::InsertSilenceWave(EditTarget&, const QString& silence, uint32_t position,
                                    uint32_t length)
{
    WaitCursorGuard wait;
    m_source.Close();
    if (!Finish(!m_source.Edits().InsertFile(silence, position, QStringLiteral("Insert Silence")),
                silence))
        return;
    ShiftSourceMarkersAfter(m_doc.GetView(), position, length);
    RefreshSourcePane(position + length);
}

void DocFastEdit::NormalizeRange(EditTarget& target, double targetDb, bool batch)
{
    const uint32_t start = target.start, end = target.end;
    WaitCursorGuard wait;
    m_source.Close();
    const int peak = m_source.Edits().GetEditPeakMax(start, end);
    if (peak <= 0) return;
    const double gain = std::pow(10.0, targetDb / 20.0) * double(CWaveDisp::kFullScale) / peak;
    if (gain > 0.98 && gain < 1.02 && !batch &&
        ShowMessageId(kStringAskSmallGain, Msg::YesNo) != Msg::IdYes)
        return;
    const QString temp = m_cutList.MakeEditWaveName();
    if (temp.isEmpty()) return;
    const bool written = FadeIntoTempWave(temp, start, end, FadeShape{1, gain, gain});
    if (g_bAbort) return RemoveWaveFiles(temp);
    if (!written) return void(Finish(true, temp));
    QueuePasteOver(temp, start, end, QStringLiteral("Normalize"));
    ShellSetStatusTextId(kStringReady);
}

void DocFastEdit::ReverseRange(EditTarget& target)
{
    if (target.end <= target.start) return;
    const uint32_t start = target.start, end = target.end;
    const QString temp = m_cutList.MakeEditWaveName();
    if (temp.isEmpty()) return;
    WaitCursorGuard wait;
    const bool written = CWaveUtils().ReverseToFile(m_source, temp, start, end, 0);
    m_source.Close();
    if (!written) return void(Finish(true, temp));
    if (!Finish(m_source.Edits().AppendSegment(temp, start, end, QStringLiteral("Reverse")), temp))
        return;
    RefreshSourcePane();
    if (CWavorView* view = m_doc.GetView()) view->SourcePane().SetVisibleRange(start, end);
}

bool DocFastEdit::CopyPieceRange(const QString&, const QString& piece, uint32_t start, uint32_t end)
{
    return CWaveUtils().CopyBufferRangeToFile(m_source, piece, start, end, 0, 0) != 0;
}
