// platform/ui/WindowMessage.cpp — window messages as custom Qt events.
#include "WindowMessage.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QThread>
#include <mutex>

// Carries numbered messages to a QObject as custom Qt events and hands out numbers for message
// names. A posted event lives on the heap and Qt deletes it after delivery; a sent one stays on
// the caller's stack, where the handler's result is read back.
WindowMessageEvent::WindowMessageEvent(WindowMessage message)
    : QEvent(EventType()), m_message(std::move(message))
{
}

QEvent::Type WindowMessageEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostWindowMessage(QObject* target, unsigned message, quintptr wParam, qintptr lParam,
                       const QVariant& data)
{
    if (!target) return false;
    QCoreApplication::postEvent(target, new WindowMessageEvent({message, wParam, lParam, data}));
    return true;
}

qintptr SendWindowMessage(QObject* target, unsigned message, quintptr wParam, qintptr lParam,
                          const QVariant& data)
{
    if (!target) return 0;
    WindowMessageEvent event({message, wParam, lParam, data});
    const auto deliver = [target, &event] { QCoreApplication::sendEvent(target, &event); };
    // On the target's own thread a blocking queued call would deadlock. Across threads, blocking
    // keeps the captured stack event alive until it is handled.
    if (target->thread() == QThread::currentThread())
        deliver();
    else
        QMetaObject::invokeMethod(target, deliver, Qt::BlockingQueuedConnection);
    return event.Result();
}

unsigned RegisterMessageName(const QString& name)
{
    static std::mutex mutex;
    static QHash<QString, unsigned> numbers;
    std::lock_guard lock(mutex);
    const auto found = numbers.constFind(name);
    if (found != numbers.constEnd()) return *found;
    // Names are not removed, so the size is the next free offset: 0xC000 first, then 0xC001.
    const unsigned number = 0xC000u + static_cast<unsigned>(numbers.size());
    numbers.insert(name, number);
    return number;
}
