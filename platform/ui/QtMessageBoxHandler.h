// platform/ui/QtMessageBoxHandler.h — shows message-box requests as modal QMessageBox dialogs.
// Installed once by the program at start-up.
//
// A box belongs to a window that outlives it: the window named by a MessageBoxOwner, else the
// modal window on top (a dialog waiting in its own loop), else the main window; never a window
// that ends by itself while the box waits (a progress window, a splash screen, another box).
// A box closed without a button (Escape, its close box, its window gone all the same) answers
// ClosedAnswer: Cancel or No, never Yes and never the default button.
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
