// platform/ui/PaneCmdUI.cpp
#include "PaneCmdUI.h"

#include <QLabel>

void PaneCmdUI::ApplyEnable(bool on)
{
    m_pane->setEnabled(on);
}

void PaneCmdUI::ApplyText(const QString& text)
{
    m_pane->setText(text);
}

void PaneCmdUI::ApplyVisible(bool visible)
{
    m_pane->setVisible(visible);
}
