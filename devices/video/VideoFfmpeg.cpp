// devices/video/VideoFfmpeg.cpp — error texts, decoders, picture conversion and repaints shared by
// the video sources.
#include "VideoFfmpeg.h"

#include "engine/codecs/FfmpegLibraries.h"

#include <QWidget>

namespace videoff {

// Gives both video sources one way to open a stream and turn its pictures into images.
// FindStreamInfo comes first, OpenDecoder then works on a chosen stream, and DescribeVideo needs
// the decoder that OpenDecoder opened. A step that fails fills a Failure with its name, code and
// text. The format and decoder contexts stay with the caller, who frees them; only
// PictureConverter keeps state of its own, its scaler.
QString ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff::av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

bool FindStreamInfo(AVFormatContext* format, VideoSource::Failure& failure)
{
    const int err = ff::avformat_find_stream_info(format, nullptr);
    if (err >= 0) return true;
    failure = {QStringLiteral("avformat_find_stream_info()"), err, ErrorText(err)};
    return false;
}

VideoSource::Failure NoStreamFailure()
{
    return {QStringLiteral("av_find_best_stream()"), AVERROR_STREAM_NOT_FOUND,
            ErrorText(AVERROR_STREAM_NOT_FOUND)};
}

void DescribeVideo(AVFormatContext* format, int stream, const AVCodecContext& video,
                   VideoSource::Info& info)
{
    info.width = video.width;
    info.height = video.height;
    const AVRational rate = ff::av_guess_frame_rate(format, format->streams[stream], nullptr);
    // A rate of 30000/1001 becomes about 29.97. A zero denominator cannot be divided by, so the
    // rate then counts as unknown and is stored as 0.
    info.frameRate = rate.den > 0 ? av_q2d(rate) : 0;
}

bool OpenDecoder(AVFormatContext* format, int stream, AVCodecContext*& context,
                 VideoSource::Failure& failure)
{
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* codec = ff::avcodec_find_decoder(par->codec_id);
    if (!codec) {
        failure = {QStringLiteral("avcodec_find_decoder()"), AVERROR_DECODER_NOT_FOUND,
                   ErrorText(AVERROR_DECODER_NOT_FOUND)};
        return false;
    }
    // The context is handed out before it is known to work. If a later step fails it stays set,
    // and the caller frees it, as VideoPlayback::Open does with Free().
    context = ff::avcodec_alloc_context3(codec);
    int err = context ? ff::avcodec_parameters_to_context(context, par) : AVERROR(ENOMEM);
    if (err >= 0) err = ff::avcodec_open2(context, codec, nullptr);
    if (err < 0) {
        failure = {QStringLiteral("avcodec_open2()"), err, ErrorText(err)};
        return false;
    }
    return true;
}

void FrameFree::operator()(AVFrame* f) const
{
    // This clears only the local copy of the pointer; the owning unique_ptr drops its own.
    ff::av_frame_free(&f);
}

PictureConverter::~PictureConverter()
{
    Reset();
}

void PictureConverter::Reset()
{
    ff::sws_freeContext(m_sws);
    m_sws = nullptr;
}

QImage PictureConverter::Convert(const AVFrame& f)
{
    // The same size and format give back the same scaler. A change frees the old one and makes
    // another, so the result must replace m_sws even when it is null.
    m_sws = ff::sws_getCachedContext(m_sws, f.width, f.height, AVPixelFormat(f.format), f.width,
                                     f.height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr,
                                     nullptr);
    if (!m_sws) return {};
    QImage image(f.width, f.height, QImage::Format_RGB32);
    // RGB32 is a packed format, so only the first plane is filled. Its stride comes from the
    // image, whose lines may be padded.
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    ff::sws_scale(m_sws, f.data, f.linesize, 0, f.height, dst, stride);
    return image;
}

void PostRepaint(QObject* owner)
{
    if (!owner) return;
    // Queued, so that update() runs in the owner's thread and not inside the caller, which may
    // hold a source's lock. Qt drops the call if the owner is destroyed first.
    QMetaObject::invokeMethod(
        owner,
        [owner] {
            if (auto* window = qobject_cast<QWidget*>(owner)) window->update();
        },
        Qt::QueuedConnection);
}

}  // namespace videoff
