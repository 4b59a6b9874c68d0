// devices/video/VideoCaptureFile.cpp — writing a captured video stream into an AVI file.
#include "VideoCaptureFile.h"

#include "VideoFfmpeg.h"
#include "engine/codecs/FfmpegLibraries.h"

#include <QFile>

#include <algorithm>

namespace {

// The frame rate of the file when the input does not say one.
constexpr AVRational kCaptureFileDefaultRate{15, 1};

// The tag of the stream in the file: uncompressed YUV pictures by their four-character code
// (I420, YUY2, ...), which the AVI writer does not choose itself; 0 lets it choose (BI_RGB
// for RGB pictures, the codec's own tag for a compressed stream).
uint32_t AviTag(const AVCodecParameters& par)
{
    if (par.codec_id != AV_CODEC_ID_RAWVIDEO) return 0;
    const AVPixFmtDescriptor* desc = ff::av_pix_fmt_desc_get(AVPixelFormat(par.format));
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL))) return 0;
    return ff::avcodec_pix_fmt_to_codec_tag(AVPixelFormat(par.format));
}

}  // namespace

VideoCaptureFile::~VideoCaptureFile()
{
    Close();
}

bool VideoCaptureFile::Open(const QString& path, const AVStream& input,
                            VideoSource::Failure& failure)
{
    Close();
    const QByteArray name = path.toUtf8();
    auto fail = [&](const QString& step, int err) {
        failure = {step, err, videoff::ErrorText(err)};
        if (m_format && m_format->pb) ff::avio_closep(&m_format->pb);
        ff::avformat_free_context(m_format);
        m_format = nullptr;
        return false;
    };
    int err = ff::avformat_alloc_output_context2(&m_format, nullptr, "avi", name.constData());
    if (err < 0) return fail(QStringLiteral("avformat_alloc_output_context2()"), err);
    AVStream* stream = ff::avformat_new_stream(m_format, nullptr);
    if (!stream) return fail(QStringLiteral("avformat_new_stream()"), AVERROR(ENOMEM));
    err = ff::avcodec_parameters_copy(stream->codecpar, input.codecpar);
    if (err < 0) return fail(QStringLiteral("avcodec_parameters_copy()"), err);
    stream->codecpar->codec_tag = AviTag(*input.codecpar);
    AVRational rate = input.avg_frame_rate.num > 0 ? input.avg_frame_rate : input.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = kCaptureFileDefaultRate;
    stream->avg_frame_rate = rate;
    stream->time_base = av_inv_q(rate);
    err = ff::avio_open(&m_format->pb, name.constData(), AVIO_FLAG_WRITE);
    if (err < 0) return fail(QStringLiteral("avio_open()"), err);
    err = ff::avformat_write_header(m_format, nullptr);
    if (err < 0) {
        fail(QStringLiteral("avformat_write_header()"), err);
        QFile::remove(path);  // nothing of a file that never began stays behind
        return false;
    }
    m_packet = ff::av_packet_alloc();
    m_inputBase = {input.time_base.num, input.time_base.den};
    m_firstTime = INT64_MIN;
    m_lastSlot = -1;
    return true;
}

bool VideoCaptureFile::Write(const AVPacket& packet)
{
    if (!m_format || !m_packet) return false;
    const int64_t time = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (m_firstTime == INT64_MIN && time != AV_NOPTS_VALUE) m_firstTime = time;
    const AVStream* stream = m_format->streams[0];
    int64_t slot = m_lastSlot + 1;
    if (time != AV_NOPTS_VALUE)
        slot = std::max(
            slot, ff::av_rescale_q(time - m_firstTime, AVRational{m_inputBase.num, m_inputBase.den},
                                   stream->time_base));
    if (ff::av_packet_ref(m_packet, &packet) < 0) return false;
    m_packet->stream_index = 0;
    m_packet->pts = m_packet->dts = slot;
    m_packet->duration = 0;
    m_packet->pos = -1;
    const int err = ff::av_write_frame(m_format, m_packet);
    ff::av_packet_unref(m_packet);
    if (err < 0) return false;
    m_lastSlot = slot;
    return true;
}

void VideoCaptureFile::Close()
{
    if (m_format) {
        ff::av_write_trailer(m_format);
        ff::avio_closep(&m_format->pb);
        ff::avformat_free_context(m_format);
        m_format = nullptr;
    }
    ff::av_packet_free(&m_packet);
}
