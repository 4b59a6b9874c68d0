// document/DocEditsInPlaceUndo.cpp — DocEditsInPlace's undo: the history's steps as the undo
// popup's entries, undoing a chosen step (the newer ones first) and "Undo Last Edit", and
// redrawing the pane each step belonged to.
#include "DocEditsInPlace.h"
#include "DocumentCommandIds.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include <QApplication>

#include <algorithm>

namespace {

// After an undo: the pane shows the same stretch again, grown by a re-inserted cut.
void RefreshAfterUndo(CWaveDisp& pane, int code, uint32_t start, uint32_t end)
{
    uint32_t visibleEnd = pane.GetVisibleEnd();
    pane.RefreshLength();
    if (code == CUndo::kCut) {
        pane.UpdatePeakFile(pane.GetVisibleStart(), 0);
        visibleEnd += end - start;
    } else if (code == CUndo::kPasteInsert) {
        pane.UpdatePeakFile(std::min(start, pane.GetLength()), 0);
    } else {
        pane.UpdatePeakFile(pane.GetVisibleStart(), pane.GetVisibleEnd());
    }
    if (pane.GetSelEnd() > pane.GetLength()) pane.SetSelectionEnd(pane.GetLength());
    if (pane.GetSelStart() > pane.GetSelEnd()) pane.SetSelectionStart(pane.GetSelEnd());
    pane.SetVisibleRange(pane.GetVisibleStart(), visibleEnd);
    pane.Invalidate();
}

}  // namespace

std::vector<DocEdits::UndoEntry> DocEditsInPlace::UndoEntries() const
{
    const CUndo& undo = m_doc.Undo();
    std::vector<UndoEntry> entries;
    for (int i = 0; i < undo.GetCount(); ++i)
        entries.push_back({DocCmd::kUndoStepFirst + unsigned(i), undo.Describe(i, true)});
    return entries;
}

void DocEditsInPlace::UndoEntryChosen(unsigned id)
{
    CUndo& undo = m_doc.Undo();
    const int index = int(id) - int(DocCmd::kUndoStepFirst);
    if (index < 0 || index >= undo.GetCount()) return;
    CWavorView* view = m_doc.GetView();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The newer steps were recorded on the bytes the older one's range now holds: they go
    // first, newest first. A failed restore stops here and keeps its step (its temp wave is
    // the only copy of those bytes).
    for (int k = 0; k <= index; ++k) {
        uint32_t start = 0, end = 0;
        const bool source = undo.IsSourceStep(0) != 0;
        const int code = undo.Undo(0, &start, &end);
        if (code >= 0) undo.RemoveStep(0);
        if (view)
            RefreshAfterUndo(source ? view->SourcePane() : view->DestPane(), code, start, end);
        if (code < 0) break;
    }
    QApplication::restoreOverrideCursor();
}

void DocEditsInPlace::UndoLastEdit()
{
    if (m_doc.Undo().GetCount() > 0) UndoEntryChosen(DocCmd::kUndoStepFirst);
}
