// document/WavorDocUndo.cpp — the document's side of the undo history: the undo popup of the
// Edit menu (rebuilt whenever the Mute command's state is asked for), undoing a chosen step and
// "Undo Last Edit", and redrawing the pane a step belonged to.
#include "DocumentCommandIds.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "platform/ui/UiApp.h"
#include "platform/ui/UiMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

const QString kUndoPopupText = QStringLiteral("Undo\tCtrl+U");
const char* const kUndoPopupName = "undoPopup";

// The popup of the main frame's menu bar that holds `action`, or null.
QMenu* MenuHolding(QAction* action)
{
    for (QObject* object : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(object)) return menu;
    return nullptr;
}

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

void CWavorDoc::RegisterUndoCommands()
{
    OnCommandRange(DocCmd::kUndoStepFirst, DocCmd::kUndoStepLast,
                   [this](unsigned id) { UndoStep(id); });
    OnUpdateCommandRange(DocCmd::kUndoStepFirst, DocCmd::kUndoStepLast,
                         [](CmdUI& ui) { ui.Enable(true); });
    OnCommand(DocCmd::kUndoLastEdit, [this] { OnUndoLastEdit(); });
    // Mute's state is asked for whenever the Edit menu opens: the moment to rebuild the
    // popup. Mute itself stays enabled.
    OnUpdateCommand(DocCmd::kMute, [this](CmdUI& ui) {
        RebuildUndoMenu();
        ui.Enable(true);
    });
}

void CWavorDoc::UndoStep(unsigned id)
{
    if (m_fastEdit.IsOn()) return OnUndoLastEdit();  // the popup's one entry
    const int index = int(id) - int(DocCmd::kUndoStepFirst);
    if (index < 0 || index >= m_undo.GetCount()) return;
    CWavorView* view = GetView();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The newer steps were recorded on the bytes the older one's range now holds: they go
    // first, newest first. A failed restore stops here and keeps its step (its temp wave is
    // the only copy of those bytes).
    for (int k = 0; k <= index; ++k) {
        uint32_t start = 0, end = 0;
        const bool source = m_undo.IsSourceStep(0) != 0;
        const int code = m_undo.Undo(0, &start, &end);
        if (code >= 0) m_undo.RemoveStep(0);
        if (view)
            RefreshAfterUndo(source ? view->SourcePane() : view->DestPane(), code, start, end);
        if (code < 0) break;
    }
    QApplication::restoreOverrideCursor();
}

void CWavorDoc::OnUndoLastEdit()
{
    if (m_fastEdit.IsOn())
        return m_fastEdit.DiscardEditsFrom(-1);  // the newest edit of the cut list
    if (m_undo.GetCount() > 0) UndoStep(DocCmd::kUndoStepFirst);
}

void CWavorDoc::RebuildUndoMenu()
{
    UiApp* app = UiApp::Instance();
    UiMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame) return;
    QMenu* edit = MenuHolding(frame->CommandAction(DocCmd::kMute));
    if (!edit) return;
    const QList<QAction*> items = edit->actions();
    if (!items.isEmpty() && items.front()->menu() &&
        items.front()->menu()->objectName() == QLatin1String(kUndoPopupName)) {
        QMenu* old = items.front()->menu();
        edit->removeAction(items.front());
        old->deleteLater();
    }
    auto* popup = new QMenu(kUndoPopupText, edit);
    popup->setObjectName(QLatin1String(kUndoPopupName));
    if (m_fastEdit.IsOn()) {
        popup->addAction(
            frame->CommandAction(DocCmd::kUndoStepFirst + 1, QStringLiteral("Undo Last Edit")));
    } else {
        for (int i = 0; i < m_undo.GetCount(); ++i)
            popup->addAction(frame->CommandAction(DocCmd::kUndoStepFirst + unsigned(i),
                                                  m_undo.Describe(i, true)));
    }
    edit->insertMenu(edit->actions().value(0), popup);
    frame->BindMenu(popup);
}
