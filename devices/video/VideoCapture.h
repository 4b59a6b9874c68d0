// devices/video/VideoCapture.h — a live capture input behind the video graph: an input of FFmpeg's
// device library (V4L2 for a camera at /dev/videoN; any input format and URL for the same path,
// such as the "lavfi" input and a test source), whose first video stream is decoded on a
// thread of ours. While the source runs, each picture the input delivers is shown as soon as
// it is decoded (a live source paces itself) and, with an output file open and capturing on,
// the stream is written into an AVI file (VideoCaptureFile.h). A capture has no sound: the
// capture graph takes the video stream only.
//
// Stopped or paused, nothing is read, except that Start cues the first picture. The position
// is the time of the picture shown since the first one the input delivered. When the input
// ends the source posts kEventComplete; when it fails (a device unplugged) kEventDeviceLost.
//
// Threads: operations on the GUI thread. The input, decoder and file belong to the decoder
// thread while it runs and to the GUI thread otherwise (Start and Halt hand them over); the
// state the two share is under one lock.
#pragma once
#include "ThreadedVideoSource.h"

#include <memory>

class VideoCapture final : public ThreadedVideoSource {
public:
    // The format a capture asks a device for when it may choose: 320 pixels wide at 15 frames
    // a second. A device that cannot keeps its own.
    static constexpr const char* kChosenSize = "320x240";
    static constexpr const char* kChosenRate = "15";

    VideoCapture();
    ~VideoCapture() override;  // Close

    // Opens an input (format as FFmpeg names it, "v4l2"; url the device path or the source's
    // description); chooseFormat asks for the chosen size and rate. False with the failing step
    // in failure; a device that is missing, busy or not allowed says so in the failure's text.
    bool Open(const QString& format, const QString& url, bool chooseFormat, Failure& failure);
    // Creates the AVI file the stream is written into while running with capturing on.
    bool OpenOutput(const QString& aviPath, Failure& failure);
    // Capturing on (the default) writes into the output file while running; off halts it.
    void SetCapturing(bool on);
    bool IsCapturing() const;

    // The text of a failing open: FFmpeg's text, and for a device that is missing, busy or not
    // allowed, which of these it is.
    static QString OpenFailureText(int error, const QString& url);

private:
    struct Impl;
    explicit VideoCapture(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
