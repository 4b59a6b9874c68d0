// engine/codecs/MediaAudioReader.cpp — demuxing with libavformat, decoding with libavcodec,
// sample type and channel mixing with libswresample (at the stream's rate, so no delay).
#include "MediaAudioReader.h"

#include "FfmpegLibraries.h"
#include "FrameResampler.h"
#include "MediaInput.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>

QString FfmpegErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff::av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

namespace {
constexpr int64_t kSeekPrerollUnits = 5'000'000;  // 0.5 s
}  // namespace

struct MediaAudioReader::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    std::unique_ptr<FrameResampler> resampler;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int bytesPerSample = 2;  // 2 or 3 in the output
    int channels = 2;        // of the output
    int rate = 0;
    int64_t startSample = 0;  // first sample wanted
    int64_t stopSample = -1;  // first sample not wanted; -1 = to the end
    int64_t nextSample = -1;  // sample index of the next decoded sample; -1 = from its pts
    bool draining = false;
    bool ended = false;
    int badPackets = 0;      // skipped as damaged
    bool delivered = false;  // some sound has been handed out
    std::vector<uint8_t> converted;

    ~Impl()
    {
        ff::av_frame_free(&frame);
        ff::av_packet_free(&packet);
        ff::avcodec_free_context(&codec);
        ff::avformat_close_input(&format);
    }

    int64_t FileStart() const
    {
        return format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;  // AV_TIME_BASE
    }
    // The sample index (from the file's start) of a frame's timestamp.
    int64_t SampleOf(int64_t pts) const
    {
        const AVRational base = format->streams[stream]->time_base;
        const int64_t start = ff::av_rescale_q(FileStart(), AV_TIME_BASE_Q, base);
        return ff::av_rescale_q(pts - start, base, AVRational{1, rate});
    }
};

MediaAudioReader::MediaAudioReader() = default;
MediaAudioReader::~MediaAudioReader() = default;

namespace {

// 24-bit output for integer sources that carry more than 16 bits.
bool WantsTwentyFourBits(const AVCodecParameters& par, AVSampleFormat decoded)
{
    const AVSampleFormat packed = ff::av_get_packed_sample_fmt(decoded);
    if (packed == AV_SAMPLE_FMT_FLT || packed == AV_SAMPLE_FMT_DBL) return false;
    const int bits =
        par.bits_per_raw_sample > 0 ? par.bits_per_raw_sample : par.bits_per_coded_sample;
    if (packed == AV_SAMPLE_FMT_S32 || packed == AV_SAMPLE_FMT_S64) return bits == 0 || bits > 16;
    return false;
}

}  // namespace

bool MediaAudioReader::Open(const QString& path)
{
    if (const QString& missing = ff::LoadError(); !missing.isEmpty()) {
        m_error = missing;
        m_impl.reset();
        return false;
    }
    m_impl = std::make_unique<Impl>();
    Impl& d = *m_impl;
    int err = OpenMediaInput(&d.format, path);
    if (err >= 0) err = ff::avformat_find_stream_info(d.format, nullptr);
    if (err < 0) {
        m_error = FfmpegErrorText(err);
        m_impl.reset();
        return false;
    }
    const AVCodec* decoder = nullptr;
    d.stream = ff::av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (d.stream < 0 || !decoder) {
        m_error = QStringLiteral("no decodable audio stream");
        m_impl.reset();
        return false;
    }
    DiscardStreamsExcept(d.format, d.stream);  // the pictures are never decoded here
    const AVCodecParameters* par = d.format->streams[d.stream]->codecpar;
    d.codec = ff::avcodec_alloc_context3(decoder);
    err = d.codec ? ff::avcodec_parameters_to_context(d.codec, par) : AVERROR(ENOMEM);
    if (err >= 0) err = ff::avcodec_open2(d.codec, decoder, nullptr);
    if (err >= 0 && (d.codec->sample_rate <= 0 || d.codec->ch_layout.nb_channels <= 0))
        err = AVERROR_INVALIDDATA;
    if (err < 0) {
        m_error = FfmpegErrorText(err);
        m_impl.reset();
        return false;
    }
    // A header may claim any rate; one the program cannot play gives only nonsense times.
    if (!IsSupportedSampleRate(uint32_t(d.codec->sample_rate))) {
        m_error = QStringLiteral("unsupported sample rate of %1 Hz").arg(d.codec->sample_rate);
        m_impl.reset();
        return false;
    }
    d.rate = d.codec->sample_rate;
    d.channels = std::min(d.codec->ch_layout.nb_channels, 2);
    d.bytesPerSample = WantsTwentyFourBits(*par, d.codec->sample_fmt) ? 3 : 2;
    d.packet = ff::av_packet_alloc();
    d.frame = ff::av_frame_alloc();
    // At the stream's own rate, so no samples are held back; a frame of another rate (a joined
    // stream) is brought to it.
    d.resampler = std::make_unique<FrameResampler>(
        d.channels, d.bytesPerSample == 3 ? AV_SAMPLE_FMT_S32 : AV_SAMPLE_FMT_S16, d.rate);

    m_format = WAVEFORMATEX{};
    m_format.wFormatTag = kWaveFormatPcm;
    m_format.nChannels = uint16_t(d.channels);
    m_format.nSamplesPerSec = uint32_t(d.rate);
    m_format.wBitsPerSample = uint16_t(8 * d.bytesPerSample);
    m_format.nBlockAlign = uint16_t(d.channels * d.bytesPerSample);
    m_format.nAvgBytesPerSec = m_format.nSamplesPerSec * m_format.nBlockAlign;
    m_format.cbSize = 0;
    m_duration = std::max<int64_t>(MediaUnitsOf(d.format->duration), 0);
    m_error.clear();
    return true;
}

bool MediaAudioReader::SetSpan(int64_t start, int64_t stop)
{
    if (!m_impl) return false;
    Impl& d = *m_impl;
    // Rounded to the nearest sample without overflow, however far the span lies.
    d.startSample = std::max<int64_t>(0, ff::av_rescale(start, d.rate, kUnitsPerSecond));
    d.stopSample = stop < 0 ? -1 : ff::av_rescale(stop, d.rate, kUnitsPerSecond);
    d.nextSample = -1;
    d.draining = d.ended = d.delivered = false;
    d.badPackets = 0;
    // Seek on the sound track itself (a picture's place in the file may lie after the sound of
    // the same time), a little early: what comes before the start is decoded and dropped, which
    // also lets coded sound settle.
    const AVRational base = d.format->streams[d.stream]->time_base;
    const int64_t early = std::max<int64_t>(0, start - kSeekPrerollUnits);
    const int64_t target = ff::av_rescale_q(early, AVRational{1, int(kUnitsPerSecond)}, base) +
                           ff::av_rescale_q(d.FileStart(), AV_TIME_BASE_Q, base);
    const int err = ff::avformat_seek_file(d.format, d.stream, INT64_MIN, target, target, 0);
    if (err < 0 && start > 0) {
        m_error = FfmpegErrorText(err);
        return false;
    }
    ff::avcodec_flush_buffers(d.codec);
    d.resampler->Reset();
    return true;
}

namespace {

// 32-bit samples packed to their top three bytes, in place.
void PackTo24(std::vector<uint8_t>& samples)
{
    const size_t n = samples.size() / 4;
    for (size_t i = 0; i < n; ++i)
        for (int b = 0; b < 3; ++b) samples[3 * i + size_t(b)] = samples[4 * i + size_t(b) + 1];
    samples.resize(3 * n);
}

}  // namespace

MediaAudioReader::Step MediaAudioReader::Next(std::vector<uint8_t>& pcm, int64_t& time)
{
    if (!m_impl) return Step::Error;
    Impl& d = *m_impl;
    while (!d.ended) {
        int err = ff::avcodec_receive_frame(d.codec, d.frame);
        if (err == AVERROR(EAGAIN)) {
            if (d.draining) return EndOfStream();
            err = ff::av_read_frame(d.format, d.packet);
            if (err == AVERROR_EOF) {
                d.draining = true;
                ff::avcodec_send_packet(d.codec, nullptr);
                continue;
            }
            if (err < 0) {
                m_error = FfmpegErrorText(err);
                return Step::Error;
            }
            if (d.packet->stream_index == d.stream)
                err = ff::avcodec_send_packet(d.codec, d.packet);
            ff::av_packet_unref(d.packet);
            // A damaged packet is skipped, as players do (one cut in half by a seek is common);
            // a decoder that refuses everything fails at the end.
            if (err == AVERROR_INVALIDDATA) {
                ++d.badPackets;
                m_error = FfmpegErrorText(err);
            } else if (err < 0 && err != AVERROR(EAGAIN)) {
                m_error = FfmpegErrorText(err);
                return Step::Error;
            }
            continue;
        }
        if (err == AVERROR_EOF) return EndOfStream();
        if (err < 0) {
            m_error = FfmpegErrorText(err);
            return Step::Error;
        }
        if (d.nextSample < 0) {
            const int64_t pts = d.frame->best_effort_timestamp;
            d.nextSample = pts == AV_NOPTS_VALUE ? 0 : d.SampleOf(pts);
        }
        const int64_t first = d.nextSample;
        d.nextSample += d.frame->nb_samples;
        d.converted.clear();
        const bool ok = d.resampler->Convert(*d.frame, d.converted);
        ff::av_frame_unref(d.frame);
        if (!ok) {
            m_error = QStringLiteral("cannot convert the decoded samples");
            return Step::Error;
        }
        const size_t frameBytes = size_t(d.resampler->BytesPerFrame());
        int64_t from = std::max(first, d.startSample);
        int64_t to = first + int64_t(d.converted.size() / frameBytes);
        if (d.stopSample >= 0) to = std::min(to, d.stopSample);
        if (d.stopSample >= 0 && first >= d.stopSample) d.ended = true;
        if (to <= from) continue;
        std::vector<uint8_t> part(
            d.converted.begin() + ptrdiff_t((from - first) * int64_t(frameBytes)),
            d.converted.begin() + ptrdiff_t((to - first) * int64_t(frameBytes)));
        if (d.bytesPerSample == 3) PackTo24(part);
        pcm.insert(pcm.end(), part.begin(), part.end());
        d.delivered = true;
        time = ff::av_rescale_q_rnd(from, AVRational{1, d.rate},
                                    AVRational{1, int(kUnitsPerSecond)}, AV_ROUND_DOWN);
        return Step::Data;
    }
    return Step::End;
}

MediaAudioReader::Step MediaAudioReader::EndOfStream()
{
    // Damaged packets and no sound at all: the track could not be decoded.
    return m_impl->badPackets > 0 && !m_impl->delivered ? Step::Error : Step::End;
}
