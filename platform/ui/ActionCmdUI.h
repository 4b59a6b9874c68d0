// platform/ui/ActionCmdUI.h — command-UI state applied to a QAction (a menu item, and the
// toolbar buttons that share its id). SetCheck makes the action checkable; a check of 2
// (indeterminate) shows as checked. SetText keeps the action's shortcut, which lives apart
// from its text in Qt.
#pragma once
#include "CmdUI.h"

class QAction;

class ActionCmdUI final : public CmdUI {
public:
    ActionCmdUI(unsigned id, QAction* action) : CmdUI(id), m_action(action) {}

protected:
    void ApplyEnable(bool on) override;
    void ApplyCheck(int check) override;
    void ApplyText(const QString& text) override;
    void ApplyVisible(bool visible) override;

private:
    QAction* m_action;
};
