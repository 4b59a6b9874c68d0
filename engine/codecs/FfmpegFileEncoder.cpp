// engine/codecs/FfmpegFileEncoder.cpp — libswresample into an AVAudioFifo, whole encoder frames out
// of it into libavcodec, packets into libavformat.
#include "FfmpegFileEncoder.h"

#include "FfmpegLibraries.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Turns blocks of samples into a finished compressed file in three stages that run at their own
// pace. Write converts its input to the encoder's rate, channels and sample format and queues it
// in the FIFO; Drain cuts the queue into frames of the size the encoder wants; Encode sends each
// frame and hands the resulting packets to the muxer. Open must succeed before Write, and Finish
// empties the stages in that same order before the work file replaces the target. Failures after
// setup go through Fail, which drops all state, so later calls return false until Open succeeds
// again.
constexpr int kFramesWithoutFixedSize = 1024;  // per encoder call for PCM-like codecs

// Mono from stereo is the average of the channels and stereo from mono the channel twice, at
// full level: libswresample's own matrix mixes at -3 dB per channel, which a stereo file of
// equal channels turns into +3 dB (clipping with float output, which it does not normalise).
int SetChannelMatrix(SwrContext* resampler, int inputChannels, int outputChannels)
{
    static constexpr double kAverage[] = {0.5, 0.5};  // one output row, two inputs
    static constexpr double kCopy[] = {1.0, 1.0};     // two output rows, one input
    // The stride passed is the number of inputs per output row. Stereo samples 1000 and 3000
    // become (0.5 x 1000) + (0.5 x 3000) = 2000; equal channel counts keep the library's default
    // matrix.
    if (inputChannels == 2 && outputChannels == 1)
        return ff::swr_set_matrix(resampler, kAverage, 2);
    if (inputChannels == 1 && outputChannels == 2) return ff::swr_set_matrix(resampler, kCopy, 1);
    return 0;
}

}  // namespace

struct FfmpegFileEncoder::Impl {
    AVFormatContext* output = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int inputChannels = 0;
    // Samples per channel in one encoder call, known only once the encoder is open.
    int frameSize = 0;
    // Timestamp of the next frame, counted in samples at the encoder's rate.
    int64_t nextPts = 0;
    bool headerWritten = false;
    bool finished = false;
    // Kept between Write calls so that its memory is reused.
    std::vector<int32_t> shifted;

    ~Impl()
    {
        // A muxer whose header went out still gets its trailer when the file is abandoned, and
        // this has to come before the close because the trailer is written through pb. Freeing the
        // format context does not close pb, hence the separate step.
        if (headerWritten && !finished) ff::av_write_trailer(output);
        if (output && output->pb) ff::avio_closep(&output->pb);
        ff::avformat_free_context(output);
        ff::avcodec_free_context(&codec);
        ff::swr_free(&resampler);
        if (fifo) ff::av_audio_fifo_free(fifo);
        ff::av_frame_free(&frame);
        ff::av_packet_free(&packet);
    }

    // Sends one frame (null: flush) and writes the packets that come out.
    int Encode(AVFrame* f)
    {
        int r = ff::avcodec_send_frame(codec, f);
        if (r < 0 && !(f == nullptr && r == AVERROR_EOF)) return r;
        // Emptying the encoder after each send keeps it ready to accept the next frame. EAGAIN
        // means it wants more input and EOF that a flush is complete, so both count as success
        // below.
        while ((r = ff::avcodec_receive_packet(codec, packet)) >= 0) {
            // The muxer may have replaced the stream's time base when the header was written. With
            // 1/1000, a timestamp of 44100 at 44100 Hz becomes 1000.
            ff::av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            r = ff::av_interleaved_write_frame(output, packet);
            if (r < 0) return r;
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
    }

    // Encodes whole frames from the FIFO; with all set, the last short one too.
    int Drain(bool all)
    {
        while (ff::av_audio_fifo_size(fifo) >= frameSize ||
               (all && ff::av_audio_fifo_size(fifo) > 0)) {
            // With a frame size of 1152 and 3000 samples queued, two full frames leave 696; these
            // wait for more input, or go out as the last frame when all is set.
            const int n = std::min(ff::av_audio_fifo_size(fifo), frameSize);
            // Encoders of fixed-size frames get the last one padded with silence.
            const bool padded =
                n < frameSize && !(codec->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME |
                                                                 AV_CODEC_CAP_VARIABLE_FRAME_SIZE));
            // Drops the previous buffers, so that new ones are allocated and data the encoder may
            // still reference is not overwritten. The fields set next determine the size of that
            // allocation.
            ff::av_frame_unref(frame);
            frame->nb_samples = padded ? frameSize : n;
            frame->format = codec->sample_fmt;
            frame->sample_rate = codec->sample_rate;
            ff::av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
            if (ff::av_frame_get_buffer(frame, 0) < 0) return AVERROR(ENOMEM);
            if (ff::av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), n) < n)
                return AVERROR(EIO);
            // Silence starts right after the n samples read: 696 of 1152 leaves 456 to fill.
            if (padded)
                ff::av_samples_set_silence(frame->data, n, frameSize - n,
                                           codec->ch_layout.nb_channels, codec->sample_fmt);
            frame->pts = nextPts;
            // Padding counts too, since it occupies time in the stream.
            nextPts += frame->nb_samples;
            const int r = Encode(frame);
            if (r < 0) return r;
        }
        return 0;
    }
};

FfmpegFileEncoder::FfmpegFileEncoder() = default;
FfmpegFileEncoder::~FfmpegFileEncoder() = default;

bool FfmpegFileEncoder::Fail(const QString& what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (code < 0) ff::av_strerror(code, text, sizeof text);
    m_error = code < 0 ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(text)) : what;
    // The error text is stored first, then the Impl closes the file, and only then is the work
    // file removed. A code of 0 means that FFmpeg has no text to add.
    m_impl.reset();
    m_work.Remove();
    return false;
}

bool FfmpegFileEncoder::Open(const QString& path, const EncodeTarget& target, int inputRate,
                             int inputChannels)
{
    // Abandons an earlier unfinished file, closing it before its removal.
    m_impl.reset();
    m_work.Remove();
    m_error.clear();
    if (inputChannels < 1 || inputChannels > 2 || inputRate <= 0 || target.channels < 1 ||
        target.channels > 2 || target.sampleRate <= 0)
        return Fail(QStringLiteral("Unsupported channels or sample rate"), 0);
    if (const QString& missing = ff::LoadError(); !missing.isEmpty()) return Fail(missing, 0);
    const AVCodec* codec = ff::avcodec_find_encoder_by_name(target.encoder.toUtf8().constData());
    if (!codec) return Fail(QStringLiteral("No encoder %1").arg(target.encoder), 0);
    // From here on whatever d holds is released by Fail, so the error paths below need no cleanup
    // of their own.
    m_impl = std::make_unique<Impl>();
    Impl& d = *m_impl;
    d.inputChannels = inputChannels;
    const QByteArray name = QFile::encodeName(path);
    int r = ff::avformat_alloc_output_context2(
        &d.output, nullptr, target.container.toUtf8().constData(), name.constData());
    if (r < 0 || !d.output) return Fail(QStringLiteral("No container %1").arg(target.container), r);
    d.codec = ff::avcodec_alloc_context3(codec);
    d.frame = ff::av_frame_alloc();
    d.packet = ff::av_packet_alloc();
    if (!d.codec || !d.frame || !d.packet) return Fail(QStringLiteral("Out of memory"), 0);
    AVCodecContext* c = d.codec;
    c->sample_rate = target.sampleRate;
    ff::av_channel_layout_default(&c->ch_layout, target.channels);
    // The first format the encoder lists is taken, and the resampler and FIFO are set up to match
    // it.
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->bit_rate = target.bitRate;
    // One tick per sample, which lets nextPts advance by plain sample counts.
    c->time_base = AVRational{1, target.sampleRate};
    // Such containers keep codec setup data in the header, and the encoder must know this before
    // it is opened.
    if (d.output->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = ff::avcodec_open2(c, codec, nullptr)) < 0)
        return Fail(QStringLiteral("The encoder refused the format"), r);
    // A frame_size of 0 means that the encoder takes any length, so a fixed block is used instead.
    d.frameSize = c->frame_size > 0 ? c->frame_size : kFramesWithoutFixedSize;
    d.stream = ff::avformat_new_stream(d.output, nullptr);
    if (!d.stream || ff::avcodec_parameters_from_context(d.stream->codecpar, c) < 0)
        return Fail(QStringLiteral("The container refused the stream"), 0);
    d.stream->time_base = c->time_base;
    AVChannelLayout in{};
    ff::av_channel_layout_default(&in, inputChannels);
    r = ff::swr_alloc_set_opts2(&d.resampler, &c->ch_layout, c->sample_fmt, c->sample_rate, &in,
                                AV_SAMPLE_FMT_S32, inputRate, 0, nullptr);
    ff::av_channel_layout_uninit(&in);
    // The matrix takes effect only if it is set between allocating the resampler and initialising
    // it.
    if (r < 0 || (r = SetChannelMatrix(d.resampler, inputChannels, target.channels)) < 0 ||
        (r = ff::swr_init(d.resampler)) < 0)
        return Fail(QStringLiteral("Resampler"), r);
    // Room for four frames is only a start; the FIFO grows when a write needs more.
    d.fifo = ff::av_audio_fifo_alloc(c->sample_fmt, target.channels, d.frameSize * 4);
    if (!d.fifo) return Fail(QStringLiteral("Out of memory"), 0);
    if (!m_work.Create(path))
        return Fail(QStringLiteral("Cannot create the file: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(m_work.Error()))),
                    0);
    // The work file's path is absolute, so FFmpeg takes it for a file, never a protocol.
    if ((r = ff::avio_open(&d.output->pb, QFile::encodeName(m_work.Path()).constData(),
                           AVIO_FLAG_WRITE)) < 0)
        return Fail(QStringLiteral("Cannot create the file"), r);
    if ((r = ff::avformat_write_header(d.output, nullptr)) < 0)
        return Fail(QStringLiteral("Cannot write the file header"), r);
    d.headerWritten = true;
    return true;
}

bool FfmpegFileEncoder::Write(const int32_t* samples, int frames)
{
    if (!m_impl || frames < 0 || (frames > 0 && !samples)) return false;
    if (frames == 0) return true;
    Impl& d = *m_impl;
    // 24-bit values to the full 32-bit range the resampler reads.
    d.shifted.resize(size_t(frames) * size_t(d.inputChannels));
    // 0x7FFFFF becomes 0x7FFFFF00 and -1 becomes -256. Shifting as unsigned avoids the left shift
    // of a negative value.
    for (size_t i = 0; i < d.shifted.size(); ++i) d.shifted[i] = int32_t(uint32_t(samples[i]) << 8);
    // An upper bound that includes samples the resampler held back earlier; the count really made
    // is in the result of swr_convert.
    const int room = ff::swr_get_out_samples(d.resampler, frames);
    if (room < 0) return Fail(QStringLiteral("Resampler"), room);
    AVFrame* converted = ff::av_frame_alloc();
    if (!converted) return Fail(QStringLiteral("Out of memory"), 0);
    // A frame of 0 samples cannot get a buffer, so at least one is allocated even if no output is
    // expected.
    converted->nb_samples = std::max(room, 1);
    converted->format = d.codec->sample_fmt;
    ff::av_channel_layout_copy(&converted->ch_layout, &d.codec->ch_layout);
    int r = ff::av_frame_get_buffer(converted, 0);
    const uint8_t* in = reinterpret_cast<const uint8_t*>(d.shifted.data());
    const int made = r < 0 ? r : ff::swr_convert(d.resampler, converted->data, room, &in, frames);
    if (made > 0)
        r = ff::av_audio_fifo_write(d.fifo, reinterpret_cast<void**>(converted->data), made);
    ff::av_frame_free(&converted);
    if (made < 0 || r < 0)
        return Fail(QStringLiteral("Converting the samples failed"), made < 0 ? made : r);
    if ((r = d.Drain(false)) < 0) return Fail(QStringLiteral("Encoding failed"), r);
    return true;
}

bool FfmpegFileEncoder::Finish()
{
    if (!m_impl) return false;
    Impl& d = *m_impl;
    int r = 0;
    // What the resampler still holds, then every sample left, then the encoder's delay.
    const int room = ff::swr_get_out_samples(d.resampler, 0);
    if (room > 0) {
        AVFrame* tail = ff::av_frame_alloc();
        tail->nb_samples = room;
        tail->format = d.codec->sample_fmt;
        ff::av_channel_layout_copy(&tail->ch_layout, &d.codec->ch_layout);
        if (ff::av_frame_get_buffer(tail, 0) >= 0) {
            // Null input tells the resampler to give up its delayed samples.
            const int made = ff::swr_convert(d.resampler, tail->data, room, nullptr, 0);
            if (made > 0)
                ff::av_audio_fifo_write(d.fifo, reinterpret_cast<void**>(tail->data), made);
        }
        ff::av_frame_free(&tail);
    }
    // The short last frame has to go in before the null frame, because an encoder accepts no more
    // audio once it is being flushed.
    if ((r = d.Drain(true)) < 0 || (r = d.Encode(nullptr)) < 0)
        return Fail(QStringLiteral("Encoding failed"), r);
    // Set before the trailer is tried, so that the destructor does not write a second one if this
    // fails.
    d.finished = true;
    r = ff::av_write_trailer(d.output);
    // Closing writes out buffered data, so its result matters as much as the trailer's. It also
    // nulls pb, which keeps the destructor from closing it again.
    const int closed = ff::avio_closep(&d.output->pb);
    if (r < 0 || closed < 0)
        return Fail(QStringLiteral("Writing the file failed"), r < 0 ? r : closed);
    m_impl.reset();
    // The target is replaced only here, after the trailer and the close have succeeded.
    if (!m_work.ReplaceTarget())
        return Fail(QStringLiteral("Writing the file failed: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(m_work.Error()))),
                    0);
    return true;
}
