// devices/video/VideoGraphBase.h — CDxVideoGraphBase, one media graph that shows video in a window
// of the program: a media file played by our own player (VideoPlayback.h), or the live picture
// of a video capture device (VideoCapture.h), optionally written into an AVI file while it is
// shown. It builds the graph in a fixed sequence of overridable steps, fits the video into the
// owner's rectangle, posts graph events (Wm::kGraphEvent) to the owner, offers the transport
// and seeking operations in 100 ns units, and reports every failing step in a message box
// "FAILED(hr=0x...) in <step>: <FFmpeg's text>" captioned "FFmpeg Error Message". Result
// codes are COM-style: >= 0 success, negative failure.
//
// Capture devices are the V4L2 devices /dev/video0 ... (at most ten; display name = device
// path, friendly name = the driver's card name), opened through FFmpeg's device library. A
// graph can be given its own device list, each device naming its input format and URL, so that
// any input (a test source of the "lavfi" input) goes through the same capture path. A capture
// graph has no sound and cannot seek. The capture format page and property pages answer
// E_NOTIMPL. GUI thread only.
#pragma once
#include "VideoCapture.h"
#include "VideoPlayback.h"

#include <QList>
#include <QString>

#include <cstdint>

class QPainter;
class QWidget;

// A rectangle as its four edges (right and bottom exclusive).
struct VideoRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const VideoRect&) const = default;
};

// The video rectangle for a video of w x h: fit = false puts it at native size at the corner;
// fit = true fits it into the rectangle keeping its aspect ratio, with the frame's 2-pixel
// margins. A zero video size or an empty rectangle keeps the rectangle.
VideoRect FitVideoRect(const VideoRect& rect, int w, int h, bool fit);

// The COM-style result codes the graph answers.
namespace GraphResult {
inline constexpr int kOk = 0;
inline constexpr int kFalse = 1;                          // S_FALSE
inline constexpr int kFail = int(0x80004005u);            // E_FAIL
inline constexpr int kNotImplemented = int(0x80004001u);  // E_NOTIMPL
}  // namespace GraphResult

// A capture device: the input format and URL that open it, and the names it is listed by.
struct CaptureDevice {
    QString displayName;   // the URL: a device path for V4L2
    QString friendlyName;  // the driver's card name
    QString inputFormat = QStringLiteral("v4l2");
};

class CDxVideoGraphBase {
public:
    static constexpr int kMaxCaptureDevices = 10;

    CDxVideoGraphBase();  // lists the V4L2 devices of this machine
    // A graph over the given devices (the first ten) instead of this machine's.
    explicit CDxVideoGraphBase(const QList<CaptureDevice>& devices);
    virtual ~CDxVideoGraphBase();
    CDxVideoGraphBase(const CDxVideoGraphBase&) = delete;
    CDxVideoGraphBase& operator=(const CDxVideoGraphBase&) = delete;

    virtual void setRenderWindowAt(QWidget* window, int x, int y);
    virtual void setRenderWindow(QWidget* window, const VideoRect* rect);
    virtual void releaseGraph();
    virtual int openMediaFile(const QString& path);
    virtual int getCaptureDeviceCount() const;
    virtual bool getCaptureDeviceName(int index, QString& friendlyName, QString& displayName) const;
    virtual int selectCaptureDevice(const QString& displayName, bool showFormatPage);
    virtual int openCaptureDevice(int index, bool showFormatPage);
    // Builds and starts the capture graph of the selected device writing into an AVI file.
    virtual int captureToFile(const QString& aviPath);
    // Writing into the capture's file on (the default) or halted; E_FAIL without a capture graph.
    virtual int startCapture();
    virtual int stopCapture();
    virtual int adjustCamera();
    virtual int createFilterGraph();
    virtual int startGraph();
    virtual int stopGraph();
    virtual int setVideoWindowSize();

    // Transport and seeking; positions in 100 ns units.
    void play();
    void stop();  // stops with the current picture shown
    void togglePause();
    bool isRunning() const;
    bool isPaused() const;
    int64_t getCurrentPosition() const;  // -1 without a seekable graph
    int64_t getPosition() const;         // 0 without a graph; a capture's time since its start
    int64_t getDuration() const;         // 1 without a seekable graph
    int getPositionPerMille() const;     // 0 without a graph or a known duration
    int64_t seekBy(int64_t delta);       // the new position; -1 without a seekable graph
    int seekTo(int64_t position);        // 0 without a graph, E_FAIL when not seekable
    int seekPerMille(int value);
    int rewind();
    int64_t seekToEnd();
    bool isSeekable() const { return m_bSeekable; }

    int getSourceName(QString& name) const;  // m_nVideoSource
    void getVideoSize(int& width, int& height) const;
    double getFrameRate() const;
    VideoRect getVideoRect() const { return m_oVideoRect; }
    int getGraphEvent();  // the oldest graph event's code; 0 when none is waiting
    int showPropertyPage(const QString& caption);
    // Paints the picture shown into the video rectangle.
    void paintVideo(QPainter& painter) const;

    // The message box of a failing step; format holds "%x" for the result code.
    static void reportError(const QString& format, int result);
    // The V4L2 capture devices of this machine, in number order, at most ten.
    static QList<CaptureDevice> FindCaptureDevices();

protected:
    virtual int addSrcFilter();
    virtual int addExtraFilters();
    virtual int addRenderFilters();

    int m_nVideoSource = -1;            // -1 media file; 0 and up a capture device
    QString m_wcMediaName;              // absolute path of the media file
    QList<CaptureDevice> m_capDevices;  // at most ten
    bool m_bShowFormatPage = false;
    QWidget* m_hRenderWnd = nullptr;
    VideoRect m_oVideoRect;
    bool m_bFit = false;
    QString m_wcOutputFile;
    bool m_bSeekable = false;
    bool m_bGraphBuilt = false;
    VideoPlayback m_player;
    VideoCapture m_capture;
    VideoSource* m_source = nullptr;  // the player or the capture input, once its open worked

private:
    int openCaptureSource();
    static int reportFailure(const VideoSource::Failure& failure);
    int buildAndStart();  // createFilterGraph, then startGraph, each reported when it fails
    VideoSource* builtSource() const { return m_bGraphBuilt ? m_source : nullptr; }
};
