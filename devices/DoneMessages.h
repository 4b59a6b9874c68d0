// devices/DoneMessages.h — where the message-driven device's done messages go, and its other
// calls that wait for the next turn of the event loop. A done message is posted to the callback
// window (the main frame) as the window message given, with the stream's handle as wParam and
// the header's index as lParam; without a window (or once it is gone) the message comes back
// to the device's own delivery function as a queued call.
//
// Queued calls are received by an object of ours, so that they are dropped when this is
// destroyed: a call queued by a device that is gone never runs. Stream handles are numbers
// never reused while the program runs, so a message of a closed stream never matches a later
// one. GUI thread only.
#pragma once
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

class DoneMessages {
public:
    using Deliver = std::function<void(unsigned message, uintptr_t handle, int index)>;

    explicit DoneMessages(Deliver toDevice);
    ~DoneMessages();
    DoneMessages(const DoneMessages&) = delete;
    DoneMessages& operator=(const DoneMessages&) = delete;

    static uintptr_t NewHandle();
    // The main window (not owned); null hands the messages to the device.
    void SetWindow(QObject* window) { m_window = window; }
    void Post(unsigned message, uintptr_t handle, int index);
    // Runs call at the next turn of the event loop, unless this is destroyed before.
    void Queue(std::function<void()> call);

private:
    Deliver m_toDevice;
    QPointer<QObject> m_window;
    std::unique_ptr<QObject> m_receiver;
};
