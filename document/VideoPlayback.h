// document/VideoPlayback.h — our own media player behind the video graph: libavformat and
// libavcodec decode on a decoder thread of ours, libswscale turns each picture into an RGB32
// image that the owner window paints, and the sound track plays through ALSA, whose played
// samples are the clock (the system clock when there is no sound or no device). Seeks are
// frame-accurate: the picture shown after a seek to t is the last one that starts at or
// before t. Times are 100 ns units from the file's start.
//
// Threads: every operation is made on the GUI thread. The decoder thread and the GUI thread
// share the decoding state under one lock; the thread talks to the owner window only by
// posting (a graph event as Wm::kGraphEvent, a repaint as an update request). Close joins the
// thread; the owner must outlive it (the graph is released before its window goes).
#pragma once
#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class VideoPlayback {
public:
    enum class State { Stopped = 0, Paused = 1, Running = 2 };
    static constexpr int kEventComplete = 1;  // EC_COMPLETE

    struct Info {
        int width = 0, height = 0;  // source size; 0 for a sound-only file
        double frameRate = 0;       // frames per second; 0 for a sound-only file
        int64_t duration = 0;       // 0 when the file does not say
        bool hasAudio = false;
    };
    // Where an open failed: our FFmpeg step as text and FFmpeg's result code and text.
    struct Failure {
        QString step;
        int code = 0;
        QString text;
    };

    VideoPlayback();
    ~VideoPlayback();  // Close
    VideoPlayback(const VideoPlayback&) = delete;
    VideoPlayback& operator=(const VideoPlayback&) = delete;

    // The ALSA device that plays the sound track ("default" when empty).
    static void SetSoundOutputName(const QString& name);
    static QString SoundOutputName();

    bool Open(const QString& path, Failure& failure);
    // Starts the decoder thread with the graph stopped and its first picture cued.
    void Start();
    // Stops the graph, joins the decoder thread and forgets the owner; the file stays open and
    // Start goes on from the picture shown.
    void Halt();
    void Close();  // Halt, then frees everything
    bool IsOpen() const;

    Info GetInfo() const;
    // The window that receives the graph events and repaints; null for none.
    void SetNotify(QObject* owner);

    void Run();
    void Pause();
    void Stop();  // stops with the current picture shown
    State GetState() const;
    int64_t Position() const;
    void SeekTo(int64_t position);  // synchronous: the picture at the position is shown
    QImage CurrentFrame() const;    // the picture shown; null before the first one
    int TakeEvent();                // the oldest graph event; 0 when none is waiting

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
