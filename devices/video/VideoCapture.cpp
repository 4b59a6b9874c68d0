// devices/video/VideoCapture.cpp — opening a capture input, its decoder thread and the hand-over of
// its pictures and file writes.
#include "VideoCapture.h"

#include "VideoCaptureFile.h"
#include "VideoFfmpeg.h"
#include "engine/codecs/FfmpegLibraries.h"

extern "C" {
#include <libavdevice/version_major.h>
}

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

constexpr AVRational kCaptureUnitBase{1, 10'000'000};
// How long the thread sleeps when it has nothing to read, and when the device has no picture
// ready yet (the input is opened non-blocking, so that Halt never waits on a silent device).
constexpr auto kCaptureIdleWait = std::chrono::milliseconds(10);
constexpr auto kCaptureAgainWait = std::chrono::milliseconds(5);

// FFmpeg's capture inputs (V4L2 and the rest) live in libavdevice, which brings some two hundred
// libraries of its own: it is loaded on the first capture, not at every start. It stays loaded,
// since FFmpeg keeps the inputs it registered. Empty when loaded, else why not.
const QString& RegisterCaptureInputs()
{
    static const QString failure = [] {
        if (const QString& missing = ff::LoadError(); !missing.isEmpty()) return missing;
        QString why;
        void* library = ff::OpenLibrary("avdevice", LIBAVDEVICE_VERSION_MAJOR,
                                        QStringLiteral("Video capture needs"), why);
        if (!library) return why;
        using Register = void (*)();
        auto* registerAll = reinterpret_cast<Register>(::dlsym(library, "avdevice_register_all"));
        if (!registerAll)
            return ff::MissingFunction("avdevice", LIBAVDEVICE_VERSION_MAJOR,
                                       "avdevice_register_all");
        registerAll();
        return QString();
    }();
    return failure;
}

}  // namespace

struct VideoCapture::Impl final : Shared {
    // The decoder thread's while it runs, the GUI thread's otherwise.
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int64_t firstTime = AV_NOPTS_VALUE;  // the first picture's time in the stream's base
    videoff::PictureConverter converter;
    VideoCaptureFile file;
    std::atomic<bool> abortRead{false};  // breaks a read that waits, for Halt

    // Shared with the decoder thread, under lock, besides Shared's.
    bool cue = false;  // read until one picture is shown, even while stopped
    bool capturing = true;
    bool ended = false;

    ~Impl() override { Free(); }

    void Free()
    {
        file.Close();
        converter.Reset();
        ff::av_frame_free(&frame);
        ff::av_packet_free(&packet);
        ff::avcodec_free_context(&video);
        ff::avformat_close_input(&format);
        stream = -1;
        firstTime = AV_NOPTS_VALUE;
    }

    static int Interrupted(void* self)
    {
        return static_cast<Impl*>(self)->abortRead.load() ? 1 : 0;
    }

    int OpenInput(const AVInputFormat* input, const QByteArray& url, bool chooseFormat)
    {
        format = ff::avformat_alloc_context();
        if (!format) return AVERROR(ENOMEM);
        format->flags |= AVFMT_FLAG_NONBLOCK;
        format->interrupt_callback = {&Impl::Interrupted, this};
        AVDictionary* options = nullptr;
        if (chooseFormat) {
            ff::av_dict_set(&options, "video_size", kChosenSize, 0);
            ff::av_dict_set(&options, "framerate", kChosenRate, 0);
        }
        const int err = ff::avformat_open_input(&format, url.constData(), input, &options);
        ff::av_dict_free(&options);  // an input without these options leaves them here
        return err;
    }

    // ---- the hand-over (lock held) --------------------------------------------------------

    void StartLocked() override
    {
        cue = shown.isNull() && !ended;  // the first picture, shown while stopped
        abortRead = false;
    }

    void HaltLocked() override
    {
        state = State::Stopped;
        cue = false;
        abortRead = true;
    }

    void FreeLocked() override
    {
        Free();
        capturing = true;
        ended = false;
    }

    // ---- the decoder thread --------------------------------------------------------------

    enum class Turn { Quit, Idle, Show, ShowAndWrite };

    Turn NextTurn()
    {
        std::lock_guard guard(lock);
        if (quit) return Turn::Quit;
        if (ended || (state != State::Running && !cue)) return Turn::Idle;
        return state == State::Running && capturing && file.IsOpen() ? Turn::ShowAndWrite
                                                                     : Turn::Show;
    }

    void Loop() override
    {
        for (Turn turn = NextTurn(); turn != Turn::Quit; turn = NextTurn()) {
            if (turn == Turn::Idle)
                std::this_thread::sleep_for(kCaptureIdleWait);
            else
                ReadOne(turn == Turn::ShowAndWrite);
        }
    }

    void ReadOne(bool write)
    {
        const int err = ff::av_read_frame(format, packet);
        if (err == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(kCaptureAgainWait);
            return;
        }
        if (err < 0) {
            if (!abortRead.load()) End(err);
            return;
        }
        if (packet->stream_index == stream) {
            if (write) file.Write(*packet);  // a refused packet is lost to the file alone
            Decode();
        }
        ff::av_packet_unref(packet);
    }

    void Decode()
    {
        if (ff::avcodec_send_packet(video, packet) < 0) return;
        while (ff::avcodec_receive_frame(video, frame) >= 0) {
            QImage image = converter.Convert(*frame);
            const int64_t time = frame->best_effort_timestamp;
            ff::av_frame_unref(frame);
            if (image.isNull()) continue;
            std::lock_guard guard(lock);
            if (state != State::Running && !cue) continue;  // stopped meanwhile: not shown
            shown = std::move(image);
            position = TimeOf(time);
            cue = false;
            RepaintLocked();
        }
    }

    // Time since the first picture; the last position for a picture without a time (lock held).
    int64_t TimeOf(int64_t ts)
    {
        if (ts == AV_NOPTS_VALUE) return position;
        if (firstTime == AV_NOPTS_VALUE) firstTime = ts;
        return ff::av_rescale_q(ts - firstTime, format->streams[stream]->time_base,
                                kCaptureUnitBase);
    }

    // The input has ended or failed: no more reads; the owner is told.
    void End(int err)
    {
        std::lock_guard guard(lock);
        ended = true;
        cue = false;
        PostEventLocked(err == AVERROR_EOF ? kEventComplete : kEventDeviceLost);
    }
};

VideoCapture::VideoCapture() : VideoCapture(std::make_unique<Impl>()) {}

VideoCapture::VideoCapture(std::unique_ptr<Impl> impl)
    : ThreadedVideoSource(*impl), m_impl(std::move(impl))
{
}

VideoCapture::~VideoCapture()
{
    Close();
}

QString VideoCapture::OpenFailureText(int error, const QString& url)
{
    const QString text = videoff::ErrorText(error);
    switch (error) {
        case AVERROR(ENOENT):
        case AVERROR(ENXIO):
            return QStringLiteral("%1: the capture device %2 is not connected").arg(text, url);
        case AVERROR(ENODEV):
        case AVERROR(ENOTTY):
            return QStringLiteral("%1: %2 is no video capture device").arg(text, url);
        case AVERROR(EBUSY):
            return QStringLiteral("%1: the capture device %2 is in use by another program")
                .arg(text, url);
        case AVERROR(EACCES):
        case AVERROR(EPERM):
            return QStringLiteral("%1: no permission to open the capture device %2").arg(text, url);
        default:
            return QStringLiteral("%1 (%2)").arg(text, url);
    }
}

bool VideoCapture::Open(const QString& format, const QString& url, bool chooseFormat,
                        Failure& failure)
{
    Close();
    if (const QString& missing = RegisterCaptureInputs(); !missing.isEmpty()) {
        failure = {QStringLiteral("dlopen()"), AVERROR(ENOSYS), missing};
        return false;
    }
    Impl& d = *m_impl;
    const QByteArray formatName = format.toUtf8();
    const AVInputFormat* input = ff::av_find_input_format(formatName.constData());
    if (!input) {
        failure = {
            QStringLiteral("av_find_input_format()"), AVERROR_DEMUXER_NOT_FOUND,
            QStringLiteral("%1 (%2)").arg(videoff::ErrorText(AVERROR_DEMUXER_NOT_FOUND), format)};
        return false;
    }
    const QByteArray name = url.toUtf8();
    int err = d.OpenInput(input, name, chooseFormat);
    // A device that refuses the chosen format keeps its own.
    if (err == AVERROR(EINVAL) && chooseFormat) err = d.OpenInput(input, name, false);
    if (err < 0) {
        failure = {QStringLiteral("avformat_open_input()"), err, OpenFailureText(err, url)};
        return false;
    }
    if (!videoff::FindStreamInfo(d.format, failure)) {
        d.Free();
        return false;
    }
    d.stream = ff::av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.stream < 0) {
        failure = videoff::NoStreamFailure();
        d.Free();
        return false;
    }
    if (!videoff::OpenDecoder(d.format, d.stream, d.video, failure)) {
        d.Free();
        return false;
    }
    d.packet = ff::av_packet_alloc();
    d.frame = ff::av_frame_alloc();
    Info info;
    videoff::DescribeVideo(d.format, d.stream, *d.video, info);
    std::lock_guard guard(d.lock);
    d.info = info;
    d.opened = true;
    return true;
}

bool VideoCapture::OpenOutput(const QString& aviPath, Failure& failure)
{
    Impl& d = *m_impl;
    if (!d.format || d.thread.joinable()) {
        failure = {QStringLiteral("avio_open()"), AVERROR(EINVAL),
                   videoff::ErrorText(AVERROR(EINVAL))};
        return false;
    }
    return d.file.Open(aviPath, *d.format->streams[d.stream], failure);
}

void VideoCapture::SetCapturing(bool on)
{
    std::lock_guard guard(m_impl->lock);
    m_impl->capturing = on;
}

bool VideoCapture::IsCapturing() const
{
    std::lock_guard guard(m_impl->lock);
    return m_impl->capturing;
}
