// platform/ui/QtMessageBoxHandler.h — shows message-box requests as modal QMessageBox dialogs
// over the active window. Installed once by the program at start-up.
#pragma once
#include "platform/messages/MessageBox.h"

class QtMessageBoxHandler final : public IMessageBoxHandler {
public:
    int Show(const MessageRequest& request) override;
};
