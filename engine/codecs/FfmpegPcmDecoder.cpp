// engine/codecs/FfmpegPcmDecoder.cpp — libavcodec decoding and conversion to 16-bit PCM.
#include "FfmpegPcmDecoder.h"

#include "FfmpegLibraries.h"
#include "FrameResampler.h"

#include <algorithm>
#include <cstring>

namespace {

// Blocks at least this long go to the decoder one per packet (ADPCM, GSM); shorter ones (A-law,
// µ-law: one frame per block) are gathered into one packet per step.
constexpr int kOneBlockPerPacket = 32;

}  // namespace

// Holds each FFmpeg object from the moment Open allocates it, so an early return from Open
// releases a half-built decoder through the destructor, which copes with members that are still
// null.
struct FfmpegPcmDecoder::Impl {
    AVCodecContext* context = nullptr;
    AVCodecParserContext* parser = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::unique_ptr<FrameResampler> resampler;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;

    ~Impl()
    {
        ff::av_frame_free(&frame);
        ff::av_packet_free(&packet);
        if (parser) ff::av_parser_close(parser);
        ff::avcodec_free_context(&context);
    }

    // Takes frames until the decoder answers with a negative code, so "needs more input", the end
    // of the stream and a decoding error all simply end the loop.
    bool Drain(std::vector<uint8_t>& out)
    {
        bool ok = true;
        while (ff::avcodec_receive_frame(context, frame) >= 0) {
            // Convert stands left of the && so that it still runs after an earlier failure: the
            // remaining frames are handed out and the decoder's queue is emptied either way.
            ok = resampler->Convert(*frame, out) && ok;
            ff::av_frame_unref(frame);
        }
        return ok;
    }

    bool Send(const uint8_t* data, int size, std::vector<uint8_t>& out)
    {
        // The bytes are copied because av_new_packet adds the padding that libavcodec may read
        // past the end of the data, which the caller's buffer need not have.
        if (ff::av_new_packet(packet, size) < 0) return false;
        std::memcpy(packet->data, data, size_t(size));
        const int sent = ff::avcodec_send_packet(context, packet);
        ff::av_packet_unref(packet);
        const bool drained = Drain(out);
        // A damaged packet is skipped the way players skip it; only a broken decoder fails.
        return drained && (sent >= 0 || sent == AVERROR_INVALIDDATA || sent == AVERROR(EAGAIN));
    }
};

FfmpegPcmDecoder::FfmpegPcmDecoder() = default;
FfmpegPcmDecoder::~FfmpegPcmDecoder() = default;

bool FfmpegPcmDecoder::Open(const AudioCodecSetup& setup)
{
    // Dropping the old decoder first means a failed Open leaves the object closed, never running
    // on the previous setup.
    m_impl.reset();
    if (setup.channels < 1 || setup.channels > 2 || setup.sampleRate <= 0) return false;
    if (!ff::LoadError().isEmpty()) return false;
    const AVCodec* codec = ff::avcodec_find_decoder(AVCodecID(setup.codecId));
    if (!codec) return false;
    auto impl = std::make_unique<Impl>();
    impl->context = ff::avcodec_alloc_context3(codec);
    impl->packet = ff::av_packet_alloc();
    impl->frame = ff::av_frame_alloc();
    if (!impl->context || !impl->packet || !impl->frame) return false;
    AVCodecContext* c = impl->context;
    // Codecs without headers of their own cannot learn these values from the data, so they must be
    // in the context before avcodec_open2.
    c->sample_rate = setup.sampleRate;
    ff::av_channel_layout_default(&c->ch_layout, setup.channels);
    c->block_align = setup.blockAlign;
    c->bits_per_coded_sample = setup.bitsPerCodedSample;
    c->bit_rate = setup.bitRate;
    if (!setup.extradata.empty()) {
        const size_t n = setup.extradata.size();
        // avcodec_free_context releases this buffer with FFmpeg's own allocator, so it must come
        // from av_mallocz, which also zeroes the required padding.
        c->extradata = static_cast<uint8_t*>(ff::av_mallocz(n + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!c->extradata) return false;
        std::memcpy(c->extradata, setup.extradata.data(), n);
        c->extradata_size = int(n);
    }
    if (ff::avcodec_open2(c, codec, nullptr) < 0) return false;
    // MPEG audio gets a parser even when the container states a block size, since its frames need
    // not start on block boundaries. A null parser makes Consume cut by blocks instead.
    if (setup.blockAlign <= 1 || codec->id == AV_CODEC_ID_MP3 || codec->id == AV_CODEC_ID_MP2)
        impl->parser = ff::av_parser_init(codec->id);
    impl->channels = setup.channels;
    impl->sampleRate = setup.sampleRate;
    // At least 1, because Consume divides by it.
    impl->blockAlign = std::max(setup.blockAlign, 1);
    impl->resampler =
        std::make_unique<FrameResampler>(setup.channels, AV_SAMPLE_FMT_S16, setup.sampleRate);
    m_impl = std::move(impl);
    return true;
}

bool FfmpegPcmDecoder::DecodePacket(const uint8_t* data, int size, std::vector<uint8_t>& out)
{
    return m_impl && data && size > 0 && m_impl->Send(data, size, out);
}

int FfmpegPcmDecoder::Consume(const uint8_t* data, int size, std::vector<uint8_t>& out)
{
    // Empty input is harmless on an open decoder (0), while a closed one always reports -1.
    if (!m_impl || !data || size <= 0) return m_impl ? 0 : -1;
    Impl& d = *m_impl;
    if (d.parser) {
        int used = 0;
        // The parser keeps an unfinished frame inside itself, so bytes count as used even when no
        // frame comes out. It may also return a frame while taking no bytes; only a step that does
        // neither ends the loop.
        while (used < size) {
            uint8_t* frame = nullptr;
            int frameSize = 0;
            const int n = ff::av_parser_parse2(d.parser, d.context, &frame, &frameSize, data + used,
                                               size - used, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (n < 0) return -1;
            used += n;
            if (frameSize > 0 && !d.Send(frame, frameSize, out)) return -1;
            if (n == 0 && frameSize == 0) break;
        }
        return used;
    }
    // With 1000 bytes and blocks of 256, whole is 768: three packets go out and the last 232 bytes
    // are left for the caller to pass again. With blocks of 1, all 1000 go as one packet.
    const int whole = size / d.blockAlign * d.blockAlign;
    const int packetBytes = d.blockAlign >= kOneBlockPerPacket ? d.blockAlign : whole;
    for (int at = 0; at < whole; at += packetBytes)
        if (!d.Send(data + at, packetBytes, out)) return -1;
    return whole;
}

void FfmpegPcmDecoder::Flush(std::vector<uint8_t>& out)
{
    if (!m_impl) return;
    Impl& d = *m_impl;
    if (d.parser) {
        uint8_t* frame = nullptr;
        int frameSize = 0;
        // Empty input makes the parser release the last frame it was holding, which must reach the
        // decoder before the null packet below starts its draining. After that the decoder takes
        // no more packets until Open is called again.
        ff::av_parser_parse2(d.parser, d.context, &frame, &frameSize, nullptr, 0, AV_NOPTS_VALUE,
                             AV_NOPTS_VALUE, 0);
        if (frameSize > 0) d.Send(frame, frameSize, out);
    }
    if (ff::avcodec_send_packet(d.context, nullptr) >= 0) d.Drain(out);
}

int FfmpegPcmDecoder::Channels() const
{
    return m_impl ? m_impl->channels : 0;
}
int FfmpegPcmDecoder::SampleRate() const
{
    return m_impl ? m_impl->sampleRate : 0;
}
