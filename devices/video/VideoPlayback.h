// devices/video/VideoPlayback.h — our own media player behind the video graph: libavformat and
// libavcodec decode on a decoder thread of ours, libswscale turns each picture into an RGB32
// image that the owner window paints, and the sound track plays through ALSA, whose played
// samples are the clock (the system clock when there is no sound or no device). Seeks are
// frame-accurate: the picture shown after a seek to t is the last one that starts at or
// before t. Times are 100 ns units from the file's start. The operations of VideoSource.h are
// described there.
//
// Threads: every operation is made on the GUI thread. The decoder thread and the GUI thread
// share the decoding state under one lock; the thread talks to the owner window only by
// posting (a graph event as Wm::kGraphEvent, a repaint as an update request). Close joins the
// thread; the owner must outlive it (the graph is released before its window goes).
#pragma once
#include "ThreadedVideoSource.h"

#include <memory>

class VideoPlayback final : public ThreadedVideoSource {
public:
    VideoPlayback();
    ~VideoPlayback() override;  // Close

    // The ALSA device that plays the sound track ("default" when empty).
    static void SetSoundOutputName(const QString& name);
    static QString SoundOutputName();

    bool Open(const QString& path, Failure& failure);
    void SeekTo(int64_t position);  // synchronous: the picture at the position is shown

private:
    struct Impl;
    explicit VideoPlayback(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
