// platform/ui/CmdUI.h — the state of one command's user-interface element (menu item, toolbar
// button, status pane) as its update handler decides it: enabled, checked (0 off, 1 on,
// 2 indeterminate), text and visibility. An update handler calls only what it wants to change;
// the element keeps everything else. Whether Enable was called at all is remembered, because a
// command whose update handler leaves enabling alone is enabled exactly when some object of the
// route handles it (RouteUpdate in CommandTarget.h). Derived classes apply each change to their
// element: ActionCmdUI (QAction), PaneCmdUI (a status-bar label).
#pragma once
#include <QString>

class CmdUI {
public:
    explicit CmdUI(unsigned id) : m_id(id) {}
    virtual ~CmdUI() = default;

    unsigned Id() const { return m_id; }

    void Enable(bool on = true);
    void SetCheck(int check = 1);
    void SetText(const QString& text);
    void Show(bool visible = true);

    bool EnableChanged() const { return m_enableChanged; }
    // What the last Enable of this round asked for (meaningful when EnableChanged()).
    bool EnabledByHandler() const { return m_enabledByHandler; }
    // Clears the "Enable was called" mark before a new round of update handlers.
    void BeginUpdate() { m_enableChanged = false; }

protected:
    virtual void ApplyEnable(bool on) = 0;
    virtual void ApplyCheck(int check) = 0;
    virtual void ApplyText(const QString& text) = 0;
    virtual void ApplyVisible(bool visible) = 0;

private:
    unsigned m_id;
    bool m_enableChanged = false;
    bool m_enabledByHandler = false;
};
