// shell/ChildFrame.cpp
#include "ChildFrame.h"

#include <QMdiArea>

CChildFrame::CChildFrame(QWidget* parent) : UiChildFrame(parent) {}

void CChildFrame::ActivateFrame()
{
    showMaximized();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
}
