// document/WavorDocUndo.cpp — the document's side of undo: the undo popup of the Edit menu
// (rebuilt whenever the Mute command's state is asked for) lists the edit form's entries, and a
// chosen entry and "Undo Last Edit" go to the form (DocEdits.h), which undoes in its own way.
#include "DocumentCommandIds.h"
#include "WavorDoc.h"

#include "platform/ui/UiApp.h"
#include "platform/ui/UiMainFrame.h"

#include <QAction>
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
    m_edits->UndoEntryChosen(id);
}

void CWavorDoc::OnUndoLastEdit()
{
    m_edits->UndoLastEdit();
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
    for (const DocEdits::UndoEntry& entry : m_edits->UndoEntries())
        popup->addAction(frame->CommandAction(entry.id, entry.text));
    edit->insertMenu(edit->actions().value(0), popup);
    frame->BindMenu(popup);
}
