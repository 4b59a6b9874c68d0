// platform/ui/QtMessageBoxHandler.h — shows message-box requests as modal QMessageBox dialogs
// over the active window. Installed once by the program at start-up.
#pragma once
#include "platform/messages/MessageBox.h"

#include <QPointer>
#include <QWidget>

class QtMessageBoxHandler final : public IMessageBoxHandler {
public:
    int Show(const MessageRequest& request) override;
};

// While one lives, the boxes shown belong to `window` (over it, and the keys go back to it after
// the box) instead of to whichever window is active: for a window that reports the end of its
// own work while another has the focus (its progress window, or the main window before the new
// window is activated). Scopes nest; a window hidden or gone is passed over. GUI thread only.
class MessageBoxOwner {
public:
    explicit MessageBoxOwner(QWidget* window);
    ~MessageBoxOwner();
    MessageBoxOwner(const MessageBoxOwner&) = delete;
    MessageBoxOwner& operator=(const MessageBoxOwner&) = delete;

private:
    QPointer<QWidget> m_previous;
};
