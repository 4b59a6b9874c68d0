// document/EditTarget.cpp — the active pane of an edit, the undo guard, redisplay.
#include "EditTarget.h"

#include "WavorDoc.h"
#include "WavorView.h"

#include "platform/messages/MessageBox.h"

namespace {
constexpr int kUndoFailedQuestionId = 32920;  // "ERROR: Could not save data for Undo, ..."
}

bool EditTarget::Take(CWavorDoc& doc)
{
    view = doc.GetView();
    return view && (view->IsSourcePaneActive() ? TakeSource(doc) : [&] {
        source = false;
        pane = &view->DestPane();
        buffer = &doc.m_dest;
        file = doc.GetDestFileName();
        start = AlignDown(pane->GetSelStart());
        end = AlignDown(pane->GetSelEnd());
        return !file.isEmpty() && start <= end;
    }());
}

bool EditTarget::TakeSource(CWavorDoc& doc)
{
    view = doc.GetView();
    if (!view) return false;
    source = true;
    pane = &view->SourcePane();
    buffer = &doc.m_source;
    file = doc.PathName();
    start = AlignDown(pane->GetSelStart());
    end = AlignDown(pane->GetSelEnd());
    return !file.isEmpty() && start <= end;
}

int EditTarget::BlockAlign() const
{
    return pane ? std::max(pane->GetBlockAlign(), 1) : 1;
}

uint32_t EditTarget::AlignDown(uint32_t bytes) const
{
    return bytes - bytes % uint32_t(BlockAlign());
}

UndoGuard::UndoGuard(CUndo& undo, int code, uint32_t start, uint32_t end) : m_undo(undo)
{
    m_recorded = undo.Push(code, start, end);
    m_proceed = m_recorded || ShowMessageId(kUndoFailedQuestionId, Msg::YesNo) == Msg::IdYes;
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
    ShowMessage(what + QStringLiteral(" is not available yet."), Msg::Ok | Msg::IconInformation);
}
