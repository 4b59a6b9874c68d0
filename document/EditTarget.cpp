// document/EditTarget.cpp — the active pane of an edit, the undo guard, redisplay.
#include "EditTarget.h"

#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/WaveEditWork.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

BusyScope::BusyScope()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShellSetStatusTextId(kStringPleaseWait);
}

BusyScope::~BusyScope()
{
    ShellSetStatusTextId(kStringReady);
    QApplication::restoreOverrideCursor();
}

WAVEFORMATEX PaneWaveFormat(const CWaveDisp& pane)
{
    WAVEFORMATEX format{};
    // A float file keeps its tag: the engine's range edits refuse a wave of another encoding.
    format.wFormatTag = uint16_t(pane.Format().GetFormatTag() == 3 ? 3 : 1);
    format.nChannels = uint16_t(pane.Format().GetChannels());
    format.nSamplesPerSec = uint32_t(pane.Format().GetSampleRate());
    format.wBitsPerSample = uint16_t(pane.Format().GetBitsPerSample());
    format.nBlockAlign = uint16_t(pane.Format().GetBlockAlign());
    format.nAvgBytesPerSec =
        format.nSamplesPerSec * uint32_t(pane.Format().GetBytesPerSample()) * format.nChannels;
    return format;
}

void RemoveWaveFiles(const QString& path)
{
    if (path.isEmpty()) return;
    QFile::remove(path);
    QFile::remove(CWaveUtils::PeakFileNameOf(path));
}

bool EditTarget::Take(CWavorDoc& doc, bool forChange)
{
    view = doc.GetView();
    const bool taken = view && (view->IsSourcePaneActive() ? TakeSource(doc) : [&] {
                           source = false;
                           pane = &view->DestPane();
                           buffer = &doc.Dest();
                           file = doc.GetDestFileName();
                           start = AlignDown(pane->GetSelStart());
                           end = AlignDown(pane->GetSelEnd());
                           return !file.isEmpty() && start <= end;
                       }());
    return taken && !(forChange && RefuseReadOnlyFile(file));
}

bool RefuseReadOnlyFile(const QString& path)
{
    if (!QFileInfo::exists(path) || IsWritableFile(path)) return false;
    ShowReadOnlyFile(path);
    return true;
}

void ShowCannotReplace(const QString& target, int error)
{
    ShowMessage(FormatString1(LoadStringId(kStringCannotReplace), target) + QStringLiteral("\n") +
                    QString::fromLocal8Bit(std::strerror(error)),
                Msg::Ok);
}

bool EditTarget::TakeSource(CWavorDoc& doc)
{
    view = doc.GetView();
    if (!view) return false;
    source = true;
    pane = &view->SourcePane();
    buffer = &doc.Source();
    file = doc.PathName();
    start = AlignDown(pane->GetSelStart());
    end = AlignDown(pane->GetSelEnd());
    return !file.isEmpty() && start <= end;
}

bool EditTarget::OneChannelOnly() const
{
    return pane && pane->Format().GetChannels() == 2 && (g_bLeftOnly || g_bRightOnly);
}

int EditTarget::BlockAlign() const
{
    return pane ? std::max(pane->Format().GetBlockAlign(), 1) : 1;
}

uint32_t EditTarget::AlignDown(uint32_t bytes) const
{
    return bytes - bytes % uint32_t(BlockAlign());
}

uint32_t EditTarget::EndOfWrite(uint64_t length) const
{
    return AlignDown(uint32_t(std::min<uint64_t>(end, uint64_t(start) + length)));
}

UndoGuard::UndoGuard(CUndo& undo, int code, uint32_t start, uint32_t end) : m_undo(undo)
{
    m_recorded = undo.Push(code, start, end);
    m_proceed = m_recorded || ShowMessageId(kStringUndoSaveFailedAsk, Msg::YesNo) == Msg::IdYes;
}

void UndoGuard::Done()
{
    if (m_recorded) m_undo.NoteEditDone();
}

void UndoGuard::Failed()
{
    if (m_recorded) m_undo.RemoveStep(0);
    m_recorded = false;
}

void Redisplay(CWaveDisp& pane, uint32_t visibleEnd)
{
    pane.SetVisibleRange(pane.GetVisibleStart(), visibleEnd ? visibleEnd : pane.GetVisibleEnd());
    pane.Invalidate();
}

void TellNotAvailableYet(const QString& what)
{
    ShowMessage(what + LoadStringId(kStringNotAvailableYet), Msg::Ok | Msg::IconInformation);
}

bool FinishInPlaceEdit(const EditTarget& target, UndoGuard& guard, bool done, uint32_t peakStart,
                       uint32_t peakEnd)
{
    if (!done) {
        guard.Failed();
        return false;
    }
    target.pane->UpdatePeakFile(peakStart, peakEnd);
    guard.Done();
    Redisplay(*target.pane);
    return true;
}

bool FinishInPlaceEdit(const EditTarget& target, UndoGuard& guard, bool done)
{
    const CWaveDisp& pane = *target.pane;
    return FinishInPlaceEdit(target, guard, done, pane.GetVisibleStart(), pane.GetVisibleEnd());
}
