// tests/shell/FiredCommands.h — the main window's commands that fire from the moment it is made,
// by id, however they were triggered (key, menu, button). Header only: for the test executables
// that link the shell.
#pragma once
#include "platform/ui/UiMainFrame.h"

#include <QAction>
#include <QObject>

#include <vector>

struct FiredCommands {
    std::vector<unsigned> ids;
    std::vector<QMetaObject::Connection> connections;
    explicit FiredCommands(UiMainFrame* frame)
    {
        for (QAction* action : frame->findChildren<QAction*>())
            if (const unsigned id = UiMainFrame::CommandIdOf(action))
                connections.push_back(QObject::connect(action, &QAction::triggered,
                                                       [this, id] { ids.push_back(id); }));
    }
    ~FiredCommands()
    {
        for (const QMetaObject::Connection& c : connections) QObject::disconnect(c);
    }
    FiredCommands(const FiredCommands&) = delete;
    FiredCommands& operator=(const FiredCommands&) = delete;
};
