// platform/ui/ActionCmdUI.cpp
#include "ActionCmdUI.h"

#include <QAction>

void ActionCmdUI::ApplyEnable(bool on)
{
    m_action->setEnabled(on);
}

void ActionCmdUI::ApplyCheck(int check)
{
    m_action->setCheckable(true);
    m_action->setChecked(check != 0);
}

void ActionCmdUI::ApplyText(const QString& text)
{
    m_action->setText(text);
}

void ActionCmdUI::ApplyVisible(bool visible)
{
    m_action->setVisible(visible);
}
