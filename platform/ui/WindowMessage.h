// platform/ui/WindowMessage.h — numbered window messages, posted or sent to a target object.
// A message is a number with two integer arguments and, where a pointer would have crossed
// threads, a value payload (a file name travels as a QString, never as a pointer into the
// sender's memory). Posting queues a custom event on the target's thread and returns at once;
// it is safe from any thread. Sending runs the target's handler before it returns: directly on
// the target's own thread, otherwise by blocking until the target's thread has handled it.
// The target must be alive when the call is made: a window stops and joins its workers before
// it goes. A worker must never send to a window whose thread is waiting to join that worker.
// Targets receive messages through MessageTarget (MessageTarget.h); events posted to an object
// that is destroyed first are discarded with it.
#pragma once
#include <QEvent>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class QObject;

struct WindowMessage {
    unsigned message = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
    QVariant data;  // payload that would have been behind a pointer argument
};

// The custom event that carries a message to its target; Result is what the handler returned.
class WindowMessageEvent final : public QEvent {
public:
    explicit WindowMessageEvent(WindowMessage message);
    static QEvent::Type EventType();

    const WindowMessage& Message() const { return m_message; }
    qintptr Result() const { return m_result; }
    void SetResult(qintptr result) { m_result = result; }

private:
    WindowMessage m_message;
    qintptr m_result = 0;
};

// Queues the message for the target; false when the target is null.
bool PostWindowMessage(QObject* target, unsigned message, quintptr wParam = 0, qintptr lParam = 0,
                       const QVariant& data = QVariant());
// Handles the message now (see above) and returns the handler's result; 0 when the target is
// null or has no handler for it.
qintptr SendWindowMessage(QObject* target, unsigned message, quintptr wParam = 0,
                          qintptr lParam = 0, const QVariant& data = QVariant());

// A program-wide message number for a name: the same name (compared exactly) always gives the
// same number, 0xC000 and up; different names give different numbers. Thread-safe.
unsigned RegisterMessageName(const QString& name);
