// devices/video/VideoSource.h — what the video graph asks of the source whose pictures it shows: a
// media file (VideoPlayback.h) or a live capture input (VideoCapture.h). Both decode on a
// thread of their own and talk to the owner window only by posting (a graph event as
// Wm::kGraphEvent, a repaint as an update request). Every operation is made on the GUI thread;
// times are 100 ns units.
#pragma once
#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>

class VideoSource {
public:
    enum class State { Stopped = 0, Paused = 1, Running = 2 };
    static constexpr int kEventComplete = 1;       // EC_COMPLETE: the source has ended
    static constexpr int kEventDeviceLost = 0x1F;  // EC_DEVICE_LOST: a capture device failed

    struct Info {
        int width = 0, height = 0;  // source size; 0 for a sound-only file
        double frameRate = 0;       // frames per second; 0 for a sound-only file
        int64_t duration = 0;       // 0 when the source does not say (always for a live one)
        bool hasAudio = false;
    };
    // Where an open failed: our FFmpeg step as text and FFmpeg's result code and text.
    struct Failure {
        QString step;
        int code = 0;
        QString text;
    };

    virtual ~VideoSource() = default;

    // Starts the decoder thread with the source stopped and its first picture cued.
    virtual void Start() = 0;
    // Stops the source, joins the decoder thread and forgets the owner; the source stays open
    // and Start goes on from the picture shown.
    virtual void Halt() = 0;
    virtual void Close() = 0;  // Halt, then frees everything
    virtual bool IsOpen() const = 0;

    virtual Info GetInfo() const = 0;
    // The window that receives the graph events and repaints; null for none.
    virtual void SetNotify(QObject* owner) = 0;

    virtual void Run() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;  // stops with the current picture shown
    virtual State GetState() const = 0;
    virtual int64_t Position() const = 0;
    virtual QImage CurrentFrame() const = 0;  // the picture shown; null before the first one
    virtual int TakeEvent() = 0;              // the oldest graph event; 0 when none is waiting
};
