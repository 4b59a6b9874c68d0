// platform/ui/MessageTarget.cpp — an event filter on the target turns WindowMessageEvents into
// calls of the registered handlers.
#include "MessageTarget.h"

#include <QObject>

class MessageTarget::Watcher final : public QObject {
public:
    Watcher(QObject* self, MessageTarget& map) : QObject(self), m_map(map) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != WindowMessageEvent::EventType()) return false;
        auto* messageEvent = static_cast<WindowMessageEvent*>(event);
        qintptr result = 0;
        if (m_map.HandleWindowMessage(messageEvent->Message(), result))
            messageEvent->SetResult(result);
        return true;
    }

private:
    MessageTarget& m_map;
};

MessageTarget::MessageTarget(QObject* self) : m_self(self)
{
    auto* watcher = new Watcher(self, *this);
    self->installEventFilter(watcher);
    m_watcher = watcher;
}

MessageTarget::~MessageTarget()
{
    delete m_watcher.data();  // stops delivery before the map goes
}

void MessageTarget::OnMessage(unsigned message, Handler handler)
{
    m_handlers[message] = std::move(handler);
}

bool MessageTarget::HandleWindowMessage(const WindowMessage& message, qintptr& result)
{
    const auto found = m_handlers.find(message.message);
    if (found == m_handlers.end() || !found->second) return false;
    result = found->second(message);
    return true;
}
