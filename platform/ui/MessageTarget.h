// platform/ui/MessageTarget.h — the receiving end of window messages: a message map that a
// window class (any QObject) mixes in. Construct it with the object itself; it watches that
// object's events and runs the handler registered for each WindowMessage's number, on the
// object's thread. Each class registers its handlers in its constructor, so a derived class
// replaces a base class's handler for the same number. Messages without a handler are left
// unhandled (result 0). Timers by id (WindowTimers.h) arrive here as Wm::kTimer.
// List MessageTarget after the QObject base, so that the object exists when it is watched.
//
//     class CRecordDlg : public QDialog, public MessageTarget {
//         CRecordDlg() : MessageTarget(this) {
//             OnMessage(Wm::kTimer, [this](const WindowMessage& m) {
//                 OnTimer(m.wParam);
//                 return 0;
//             });
//         }
//     };
#pragma once
#include "WindowMessage.h"

#include <QPointer>
#include <functional>
#include <unordered_map>

class MessageTarget {
public:
    using Handler = std::function<qintptr(const WindowMessage&)>;

    explicit MessageTarget(QObject* self);
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // Registers (or replaces) the handler of one message number.
    void OnMessage(unsigned message, Handler handler);
    // Runs the handler of the message; false when there is none (result untouched).
    virtual bool HandleWindowMessage(const WindowMessage& message, qintptr& result);

    QObject* MessageObject() const { return m_self; }

private:
    class Watcher;
    QObject* m_self;
    QPointer<QObject> m_watcher;  // child of m_self; gone once m_self's children are deleted
    std::unordered_map<unsigned, Handler> m_handlers;
};
