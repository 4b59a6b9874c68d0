// devices/DoneMessages.cpp — posting the message-driven device's done messages and queuing its
// calls on the GUI thread's event loop.
#include "DoneMessages.h"

#include "platform/ui/WindowMessage.h"

#include <QMetaObject>
#include <QObject>

DoneMessages::DoneMessages(Deliver toDevice)
    : m_toDevice(std::move(toDevice)), m_receiver(std::make_unique<QObject>())
{
}

DoneMessages::~DoneMessages() = default;  // the receiver goes, and its queued calls with it

uintptr_t DoneMessages::NewHandle()
{
    static uintptr_t last = 0;
    return ++last;
}

void DoneMessages::Post(unsigned message, uintptr_t handle, int index)
{
    if (m_window) {
        PostWindowMessage(m_window.data(), message, handle, index);
        return;
    }
    Queue([this, message, handle, index] { m_toDevice(message, handle, index); });
}

void DoneMessages::Queue(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_receiver.get(), std::move(call), Qt::QueuedConnection);
}
