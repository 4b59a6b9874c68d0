// tests/shell/MenuBarItem.h — finding a command's item in a frame's menu bar, as a user would
// look through its menus and their submenus. Header only: for the test executables that link
// the shell.
#pragma once
#include "platform/ui/UiMainFrame.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>

// The first item of command `id` in the bar's menus, breadth first; null when there is none.
inline QAction* MenuBarItem(const QMenuBar* bar, unsigned id)
{
    QList<QMenu*> menus;
    for (const QAction* item : bar->actions())
        if (item->menu()) menus << item->menu();
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* item : menu->actions()) {
            if (item->menu()) menus << item->menu();
            if (UiMainFrame::CommandIdOf(item) == id) return item;
        }
    }
    return nullptr;
}
