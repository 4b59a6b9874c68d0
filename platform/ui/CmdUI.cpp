// platform/ui/CmdUI.cpp — records that Enable was called and hands each change to the element.
#include "CmdUI.h"

void CmdUI::Enable(bool on)
{
    m_enableChanged = true;
    m_enabledByHandler = on;
    ApplyEnable(on);
}

void CmdUI::SetCheck(int check)
{
    ApplyCheck(check);
}

void CmdUI::SetText(const QString& text)
{
    ApplyText(text);
}

void CmdUI::Show(bool visible)
{
    ApplyVisible(visible);
}
