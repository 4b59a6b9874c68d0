// engine/codecs/FrameResampler.cpp — libswresample set up for the frame in hand.
#include "FrameResampler.h"

#include "FfmpegLibraries.h"

#include <algorithm>

// Turns decoded frames into packed samples appended to a byte vector, keeping one swr converter
// for as long as the frames look alike. Convert compares each usable frame with the format, layout
// and rate noted at the last rebuild, and a mismatch goes through Rebuild, which drains the old
// converter into the same output first so that the samples stay in order. Converting and draining
// share Run, the latter with null input. Reset discards the held samples instead.
struct FrameResampler::Impl {
    SwrContext* swr = nullptr;
    int channels = 0;
    AVSampleFormat outFormat = AV_SAMPLE_FMT_S16;
    int outRate = 0;
    // What swr was made for.
    int inFormat = -1;
    AVChannelLayout inLayout{};
    int inRate = 0;

    ~Impl() { Free(); }
    void Free()
    {
        // swr_free also nulls the pointer, which Fits and Drain read as "no converter"; the stale
        // inFormat and inRate are then not consulted.
        ff::swr_free(&swr);
        ff::av_channel_layout_uninit(&inLayout);
    }
    bool Fits(const AVFrame& f, int rate) const
    {
        return swr && inFormat == f.format && inRate == rate &&
               ff::av_channel_layout_compare(&inLayout, &f.ch_layout) == 0;
    }
    // Appends up to room converted frames of in (null: what swr still holds).
    bool Run(const uint8_t** in, int count, std::vector<uint8_t>& out, int bytesPerFrame)
    {
        // An upper bound, so the buffer is grown first and trimmed after. At 4 bytes a frame, 100
        // bytes with room for 1024 grow to 4196, and 1000 converted frames trim that to 4100. On
        // failure out returns to its old length.
        const int room = ff::swr_get_out_samples(swr, count);
        if (room < 0) return false;
        if (room == 0) return true;
        const size_t old = out.size();
        out.resize(old + size_t(room) * size_t(bytesPerFrame));
        uint8_t* dst = out.data() + old;
        const int n = ff::swr_convert(swr, &dst, room, in, count);
        out.resize(old + size_t(std::max(n, 0)) * size_t(bytesPerFrame));
        return n >= 0;
    }
};

FrameResampler::FrameResampler(int channels, int outFormat, int outRate)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->channels = channels;
    m_impl->outFormat = AVSampleFormat(outFormat);
    m_impl->outRate = outRate;
    m_bytesPerFrame = channels * ff::av_get_bytes_per_sample(AVSampleFormat(outFormat));
}

FrameResampler::~FrameResampler() = default;

void FrameResampler::Reset()
{
    m_impl->Free();
}

bool FrameResampler::Drain(std::vector<uint8_t>& out)
{
    return !m_impl->swr || m_impl->Run(nullptr, 0, out, m_bytesPerFrame);
}

bool FrameResampler::Rebuild(const AVFrame& f, int rate, std::vector<uint8_t>& out)
{
    Impl& d = *m_impl;
    const bool drained = Drain(out);  // a rate change holds samples back: hand them out first
    d.Free();
    if (!drained) return false;
    AVChannelLayout in{};
    // An unspecified order carries only a channel count, so the usual layout for that count stands
    // in, such as stereo for 2.
    if (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        ff::av_channel_layout_default(&in, f.ch_layout.nb_channels);
    else
        ff::av_channel_layout_copy(&in, &f.ch_layout);
    AVChannelLayout to{};
    ff::av_channel_layout_default(&to, d.channels);
    const int made = ff::swr_alloc_set_opts2(&d.swr, &to, d.outFormat, d.outRate, &in,
                                             AVSampleFormat(f.format), rate, 0, nullptr);
    ff::av_channel_layout_uninit(&in);
    ff::av_channel_layout_uninit(&to);
    if (made < 0 || !d.swr || ff::swr_init(d.swr) < 0 ||
        ff::av_channel_layout_copy(&d.inLayout, &f.ch_layout) < 0) {
        d.Free();
        return false;
    }
    d.inFormat = f.format;
    d.inRate = rate;
    return true;
}

bool FrameResampler::Convert(const AVFrame& f, std::vector<uint8_t>& out)
{
    if (f.nb_samples <= 0) return true;
    // A frame whose planes are missing is dropped, as a player drops a damaged frame.
    if (f.ch_layout.nb_channels <= 0 || !f.extended_data || !f.extended_data[0]) return true;
    // A frame that states no rate is taken to be at the output rate already.
    const int rate = f.sample_rate > 0 ? f.sample_rate : m_impl->outRate;
    if (!m_impl->Fits(f, rate) && !Rebuild(f, rate, out)) return false;
    return m_impl->Run(const_cast<const uint8_t**>(f.extended_data), f.nb_samples, out,
                       m_bytesPerFrame);
}
