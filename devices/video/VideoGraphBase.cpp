// devices/video/VideoGraphBase.cpp — building, fitting, transport and error reports of the video
// graph.
#include "VideoGraphBase.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Runs one of two sources, the file player or the capture input, through a single pointer that is
// set once the source has opened. m_nVideoSource chooses between them. Opening releases the old
// graph, runs the source, extra and render steps in turn, and then starts the source.
// m_bGraphBuilt turns true only when those steps have worked, and builtSource() answers null until
// then, so transport, queries and painting fall back to fixed answers without a graph. Seeking
// depends on m_bSeekable, which goes with the player alone.
VideoRect FitVideoRect(const VideoRect& rect, int w, int h, bool fit)
{
    VideoRect r = rect;
    if (!fit) {
        r.right = r.left + w;
        r.bottom = r.top + h;
        return r;
    }
    const int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    if (w <= 0 || h <= 0 || rw <= 0 || rh <= 0) return rect;
    // These are video pixels per rectangle pixel, and the larger one limits the size. A 640 x 480
    // video in a 400 x 200 rectangle at 0,0 gives 1.6 and 2.4, so the height limits: the width is
    // 266, left is 67 + 2 = 69, right is 69 + 264 = 333, top is 2 and bottom is 196.
    const double gx = double(w) / rw, gy = double(h) / rh;
    if (gy < gx) {  // the width limits
        const int height = int(std::trunc(h / gx));
        r.top = rect.top + (rh - height) / 2 + 2;
        r.bottom = r.top + height - 2;
        r.left = rect.left + 2;
        r.right = rect.right - 4;
    } else {  // the height limits
        const int width = int(std::trunc(w / gy));
        r.left = rect.left + (rw - width) / 2 + 2;
        r.right = r.left + width - 2;
        r.top = rect.top + 2;
        r.bottom = rect.bottom - 4;
    }
    return r;
}

QList<CaptureDevice> CDxVideoGraphBase::FindCaptureDevices()
{
    QList<CaptureDevice> devices;
    // Numbers may have gaps, so the scan goes on past missing nodes. With only video0 and video2
    // present the list has indexes 0 and 1: an index into it is not a device number.
    for (int n = 0; n < 64 && devices.size() < kMaxCaptureDevices; ++n) {
        CaptureDevice device;
        device.displayName = QStringLiteral("/dev/video%1").arg(n);
        if (!QFileInfo::exists(device.displayName)) continue;
        QFile name(QStringLiteral("/sys/class/video4linux/video%1/name").arg(n));
        device.friendlyName = name.open(QIODevice::ReadOnly)
                                  ? QString::fromUtf8(name.readAll()).trimmed()
                                  : device.displayName;
        devices << device;
    }
    return devices;
}

CDxVideoGraphBase::CDxVideoGraphBase() : m_capDevices(FindCaptureDevices()) {}

CDxVideoGraphBase::CDxVideoGraphBase(const QList<CaptureDevice>& devices)
    : m_capDevices(devices.mid(0, kMaxCaptureDevices))
{
}

CDxVideoGraphBase::~CDxVideoGraphBase()
{
    // Virtual calls made from a destructor stay in this class, so an override of releaseGraph or
    // stopGraph in a derived class does not run here.
    releaseGraph();
}

void CDxVideoGraphBase::setRenderWindowAt(QWidget* window, int x, int y)
{
    m_hRenderWnd = window;
    m_oVideoRect.left = x;
    m_oVideoRect.top = y;
    // Only the corner is given; right and bottom follow from the video's native size once it is
    // known.
    m_bFit = false;
    setVideoWindowSize();
}

void CDxVideoGraphBase::setRenderWindow(QWidget* window, const VideoRect* rect)
{
    m_hRenderWnd = window;
    if (rect) {
        m_oVideoRect = *rect;
        m_bFit = true;
    } else {
        m_bFit = false;
        m_oVideoRect.left = m_oVideoRect.top = 0;
    }
    // A running graph was given the former window by startGraph, so it has to be told of the new
    // one. Before a graph is built, storing the window is enough.
    if (VideoSource* source = builtSource()) source->SetNotify(window);
    setVideoWindowSize();
}

void CDxVideoGraphBase::releaseGraph()
{
    // Must come before the flags are cleared: stopGraph finds the source through builtSource(),
    // which needs m_bGraphBuilt.
    stopGraph();
    // Goes by m_source and not builtSource(), so that a source left open by a build that failed in
    // a later step is closed as well.
    if (m_source) m_source->Close();
    m_source = nullptr;
    m_bSeekable = false;
    m_bGraphBuilt = false;
}

int CDxVideoGraphBase::openMediaFile(const QString& path)
{
    m_nVideoSource = -1;
    m_wcMediaName = path;  // kept whole
    return buildAndStart();
}

int CDxVideoGraphBase::buildAndStart()
{
    int result = createFilterGraph();
    if (result < 0) {
        // A step that reported its own failure has already shown a box, so this one follows as the
        // second.
        reportError(QStringLiteral("FAILED(hr=0x%x) in createFilterGraph()\n"), result);
        return result;
    }
    // Set after the build, because createFilterGraph goes through releaseGraph, which clears it.
    m_bSeekable = m_nVideoSource < 0;  // a live capture cannot seek
    result = startGraph();
    if (result < 0) reportError(QStringLiteral("FAILED(hr=0x%x) in startGraph()\n"), result);
    return result;
}

int CDxVideoGraphBase::getCaptureDeviceCount() const
{
    return int(m_capDevices.size());
}

bool CDxVideoGraphBase::getCaptureDeviceName(int index, QString& friendlyName,
                                             QString& displayName) const
{
    if (index < 0 || index >= m_capDevices.size()) return false;
    displayName = m_capDevices[index].displayName;
    friendlyName = m_capDevices[index].friendlyName;
    return true;
}

int CDxVideoGraphBase::selectCaptureDevice(const QString& displayName, bool showFormatPage)
{
    // An empty name means the first device. Otherwise the loop stops at the first device whose
    // path matches.
    int index = displayName.isEmpty() ? 0 : -1;
    for (int n = 0; n < m_capDevices.size() && index < 0; ++n)
        if (m_capDevices[n].displayName == displayName) index = n;
    // An unknown name is turned into an index one past the end, which openCaptureDevice refuses
    // with kFail. An empty name with no devices is refused too, as 0 is then not below the count.
    return openCaptureDevice(index < 0 ? getCaptureDeviceCount() : index, showFormatPage);
}

int CDxVideoGraphBase::openCaptureDevice(int index, bool showFormatPage)
{
    // Checked before anything is changed, so a bad index leaves the present graph running.
    if (index < 0 || index >= getCaptureDeviceCount()) return GraphResult::kFail;
    m_nVideoSource = index;
    m_bShowFormatPage = showFormatPage;
    return buildAndStart();
}

int CDxVideoGraphBase::captureToFile(const QString& aviPath)
{
    // Has to be set before the rebuild, as addRenderFilters reads it to decide whether to open an
    // output. An empty path gives a graph that only shows the picture.
    m_wcOutputFile = aviPath.isEmpty() ? aviPath : AbsoluteCleanPath(aviPath);  // kept whole
    const int result = m_nVideoSource >= 0 ? openCaptureDevice(m_nVideoSource, m_bShowFormatPage)
                                           : GraphResult::kFail;
    // Cleared after a successful start, so that opening the device again later does not write the
    // file anew.
    if (result >= 0) m_wcOutputFile.clear();
    return result;
}

int CDxVideoGraphBase::startCapture()
{
    // This one comparison refuses both a missing graph, where builtSource() is null, and a
    // media-file graph.
    if (builtSource() != &m_capture) return GraphResult::kFail;
    m_capture.SetCapturing(true);
    return GraphResult::kOk;
}

int CDxVideoGraphBase::stopCapture()
{
    if (builtSource() != &m_capture) return GraphResult::kFail;
    m_capture.SetCapturing(false);
    return GraphResult::kOk;
}

int CDxVideoGraphBase::adjustCamera()
{
    return m_nVideoSource >= 0 ? showPropertyPage(QStringLiteral("Adjust Camera"))
                               : GraphResult::kOk;
}

int CDxVideoGraphBase::createFilterGraph()
{
    releaseGraph();
    int result = addSrcFilter();
    if (result < 0) return result;
    result = addExtraFilters();
    if (result < 0) {
        reportError(QStringLiteral("FAILED(hr=0x%x) in addExtraFilters(pSrcOut, &pProcessedOut)\n"),
                    result);
        return result;
    }
    result = addRenderFilters();
    if (result < 0) {
        reportError(QStringLiteral("FAILED(hr=0x%x) in addRenderFilters(pProcessedOut)\n"), result);
        return result;
    }
    // Set last: after a failed step builtSource() keeps answering null, even if m_source is
    // already set.
    m_bGraphBuilt = true;
    return GraphResult::kOk;
}

int CDxVideoGraphBase::addSrcFilter()
{
    if (m_nVideoSource >= 0) return openCaptureSource();
    // A value below -1 opens no source yet counts as success here; startGraph then answers kFail
    // unless a source was set elsewhere.
    if (m_nVideoSource != -1) return GraphResult::kOk;
    VideoSource::Failure failure;
    if (!m_player.Open(m_wcMediaName, failure)) return reportFailure(failure);
    m_source = &m_player;
    return GraphResult::kOk;
}

int CDxVideoGraphBase::openCaptureSource()
{
    // openCaptureDevice checks against getCaptureDeviceCount(), which can be overridden; this
    // check guards the list itself.
    if (m_nVideoSource >= m_capDevices.size()) return GraphResult::kFail;
    const CaptureDevice& device = m_capDevices[m_nVideoSource];
    // With the format page asked for, the device keeps the format it has: there is no page.
    VideoSource::Failure failure;
    if (!m_capture.Open(device.inputFormat, device.displayName, !m_bShowFormatPage, failure))
        return reportFailure(failure);
    m_source = &m_capture;
    return GraphResult::kOk;
}

int CDxVideoGraphBase::reportFailure(const VideoSource::Failure& failure)
{
    // The failing FFmpeg step, its code and its text.
    reportError(QStringLiteral("FAILED(hr=0x%x) in ") + failure.step + QStringLiteral(": ") +
                    failure.text + QStringLiteral("\n"),
                failure.code);
    // Callers test for a negative result, so a failure carrying a code of zero or above is turned
    // into kFail.
    return failure.code < 0 ? failure.code : GraphResult::kFail;
}

int CDxVideoGraphBase::addExtraFilters()
{
    return GraphResult::kOk;
}
int CDxVideoGraphBase::addRenderFilters()
{
    // The view paints the pictures itself; a capture with an output file also writes it.
    if (m_source != &m_capture || m_wcOutputFile.isEmpty()) return GraphResult::kOk;
    VideoSource::Failure failure;
    return m_capture.OpenOutput(m_wcOutputFile, failure) ? GraphResult::kOk
                                                         : reportFailure(failure);
}

int CDxVideoGraphBase::startGraph()
{
    VideoSource* source = builtSource();
    if (!source || !source->IsOpen()) return GraphResult::kFail;
    // The video's size is known from here on, so a rectangle given before opening can now be
    // fitted.
    if (m_hRenderWnd) setVideoWindowSize();
    // The window goes in before Start(), which cues the first picture and asks for a repaint.
    source->SetNotify(m_hRenderWnd);
    source->Start();  // stopped, with the first picture cued
    return GraphResult::kOk;
}

int CDxVideoGraphBase::stopGraph()
{
    if (VideoSource* source = builtSource()) source->Halt();  // joins the decoder thread
    return GraphResult::kOk;
}

int CDxVideoGraphBase::setVideoWindowSize()
{
    int w = 0, h = 0;
    getVideoSize(w, h);
    // Without a graph the size is 0 x 0, which leaves a rectangle to be fitted unchanged but makes
    // a native-size one empty.
    m_oVideoRect = FitVideoRect(m_oVideoRect, w, h, m_bFit);
    // kFalse is 1 and so still a success: the rectangle is updated, but there is no window to
    // repaint.
    if (!m_hRenderWnd) return GraphResult::kFalse;
    m_hRenderWnd->update();
    return GraphResult::kOk;
}

void CDxVideoGraphBase::play()
{
    if (VideoSource* source = builtSource()) source->Run();
}

void CDxVideoGraphBase::stop()
{
    if (VideoSource* source = builtSource()) source->Stop();
}

void CDxVideoGraphBase::togglePause()
{
    VideoSource* source = builtSource();
    if (!source) return;
    // Anything but running, stopped as well as paused, starts playing.
    if (source->GetState() == VideoSource::State::Running)
        source->Pause();
    else
        source->Run();
}

bool CDxVideoGraphBase::isRunning() const
{
    const VideoSource* source = builtSource();
    return source && source->GetState() == VideoSource::State::Running;
}

bool CDxVideoGraphBase::isPaused() const
{
    const VideoSource* source = builtSource();
    return source && source->GetState() == VideoSource::State::Paused;
}

int64_t CDxVideoGraphBase::getCurrentPosition() const
{
    // The player can be read directly, because m_bSeekable is only set for a media-file graph.
    return m_bSeekable ? m_player.Position() : -1;
}

int64_t CDxVideoGraphBase::getPosition() const
{
    const VideoSource* source = builtSource();
    return source ? source->Position() : 0;
}

int64_t CDxVideoGraphBase::getDuration() const
{
    return m_bSeekable ? m_player.GetInfo().duration : 1;
}

int CDxVideoGraphBase::getPositionPerMille() const
{
    if (!m_bGraphBuilt || !m_bSeekable) return 0;  // a capture has no duration
    const int64_t duration = getDuration();
    if (duration <= 0) return 0;
    // Multiplied first, since the integer division alone would give 0 before the end: 150,000,000
    // of 600,000,000 units gives 250.
    return int(getPosition() * 1000 / duration);
}

int64_t CDxVideoGraphBase::seekBy(int64_t delta)
{
    if (!m_bSeekable) return -1;
    const int64_t target = m_player.Position() + delta;
    m_player.SeekTo(target);
    // Read back because the player limits the target to the file: going back 50,000,000 from
    // 20,000,000 lands at 0.
    return m_player.Position();
}

int CDxVideoGraphBase::seekTo(int64_t position)
{
    if (!m_bGraphBuilt) return 0;
    if (!m_bSeekable) return GraphResult::kFail;
    m_player.SeekTo(position);
    return GraphResult::kOk;
}

int CDxVideoGraphBase::seekPerMille(int value)
{
    // 250 of a 600,000,000 unit file gives 150,000,000. Without a seekable graph the duration is
    // 1, and seekTo answers without seeking.
    return seekTo(int64_t(value) * getDuration() / 1000);
}

int CDxVideoGraphBase::rewind()
{
    if (!m_bSeekable) return 0;
    // Stopped first, so that the clock does not run on from 0 after the seek.
    m_player.Stop();
    m_player.SeekTo(0);
    return 0;
}

int64_t CDxVideoGraphBase::seekToEnd()
{
    if (!m_bSeekable) return -1;
    const int64_t duration = getDuration();
    m_player.Stop();
    // The player shows the last picture at or before its target, so seeking to the duration brings
    // up the final one.
    m_player.SeekTo(duration);
    return duration;
}

int CDxVideoGraphBase::getSourceName(QString& name) const
{
    if (m_nVideoSource < 0) {
        name = m_wcMediaName;
    } else {
        QString display;
        // For a device, name receives the friendly name and the path is dropped; a bad index
        // leaves name empty.
        if (!getCaptureDeviceName(m_nVideoSource, name, display)) name.clear();
    }
    return m_nVideoSource;
}

void CDxVideoGraphBase::getVideoSize(int& width, int& height) const
{
    const VideoSource* source = builtSource();
    const VideoSource::Info info = source ? source->GetInfo() : VideoSource::Info{};
    width = info.width;
    height = info.height;
}

double CDxVideoGraphBase::getFrameRate() const
{
    const VideoSource* source = builtSource();
    return source ? source->GetInfo().frameRate : 0.0;
}

int CDxVideoGraphBase::getGraphEvent()
{
    VideoSource* source = builtSource();
    return source ? source->TakeEvent() : 0;
}

int CDxVideoGraphBase::showPropertyPage(const QString& caption)
{
    (void)caption;
    return GraphResult::kNotImplemented;
}

void CDxVideoGraphBase::paintVideo(QPainter& painter) const
{
    const VideoSource* source = builtSource();
    const QImage picture = source ? source->CurrentFrame() : QImage();
    if (picture.isNull()) return;
    const VideoRect& r = m_oVideoRect;
    // The edges are exclusive, so their difference is the size: 69 to 333 is 264 wide. drawImage
    // scales the picture to it.
    const QRect target(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (target.isEmpty()) return;
    painter.drawImage(target, picture);
}

void CDxVideoGraphBase::reportError(const QString& format, int result)
{
    QString text = format;
    // The cast makes a negative code print as its 32-bit pattern: kFail appears as 80004005 and -2
    // as fffffffe.
    text.replace(QStringLiteral("%x"), QString::number(uint32_t(result), 16));
    ShowMessage(text.left(512), Msg::Ok | Msg::IconError, LoadStringId(kStringFfmpegErrorCaption));
}
