// platform/ui/ToolWindow.cpp
#include "ToolWindow.h"

void BringToolWindowToTop(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}
