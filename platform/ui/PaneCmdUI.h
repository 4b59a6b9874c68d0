// platform/ui/PaneCmdUI.h — command-UI state applied to a status-bar pane (a QLabel): Enable
// greys the pane's text, SetText replaces it; a pane has no check mark.
#pragma once
#include "CmdUI.h"

class QLabel;

class PaneCmdUI final : public CmdUI {
public:
    PaneCmdUI(unsigned id, QLabel* pane) : CmdUI(id), m_pane(pane) {}

protected:
    void ApplyEnable(bool on) override;
    void ApplyCheck(int) override {}
    void ApplyText(const QString& text) override;
    void ApplyVisible(bool visible) override;

private:
    QLabel* m_pane;
};
