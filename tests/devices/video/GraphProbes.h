// tests/devices/video/GraphProbes.h — what the video tests read off a graph: the events posted
// to its owner window, and which source frame its picture shows.
#pragma once
#include "devices/video/VideoGraphBase.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/WindowMessageIds.h"
#include "tests/support/VideoFixtures.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

// The owner window: counts the graph events posted to it.
class GraphEventCounter : public QWidget, public MessageTarget {
public:
    GraphEventCounter() : MessageTarget(this)
    {
        OnMessage(Wm::kGraphEvent, [this](const WindowMessage&) {
            ++events;
            return 0;
        });
    }
    int events = 0;
};

// The frame index whose grey the picture shows in its middle; -1 without a picture.
inline int FrameShownBy(const CDxVideoGraphBase& graph)
{
    QImage canvas(400, 400, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    {
        QPainter p(&canvas);
        graph.paintVideo(p);
    }
    const VideoRect r = graph.getVideoRect();
    const QRgb middle = canvas.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (middle == QColor(Qt::red).rgb()) return -1;
    return FrameOfGrey(qGray(middle));
}
