// engine/codecs/FrameResampler.h — decoded audio frames converted to interleaved samples of one
// fixed shape (channel count, sample type, rate) with libswresample. A stream may change its
// sample type, channel layout or rate between frames (a joined file whose sound turns from
// stereo to mono, a damaged or crafted stream): the converter is rebuilt whenever a frame differs
// from what it was set up for, since one fed planes it was not made for reads past them.
// FFmpeg types appear only as declarations. One object per thread.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

class FrameResampler {
public:
    // outFormat is an AVSampleFormat (packed); outRate in Hz.
    FrameResampler(int channels, int outFormat, int outRate);
    ~FrameResampler();
    FrameResampler(const FrameResampler&) = delete;
    FrameResampler& operator=(const FrameResampler&) = delete;

    // Appends the frame's samples to out. A frame without samples or planes adds nothing. False
    // when no converter can be made for the frame or converting fails.
    bool Convert(const AVFrame& frame, std::vector<uint8_t>& out);
    // Drops the converter and what it holds (after a seek).
    void Reset();
    int BytesPerFrame() const { return m_bytesPerFrame; }

private:
    bool Rebuild(const AVFrame& frame, int rate, std::vector<uint8_t>& out);
    bool Drain(std::vector<uint8_t>& out);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_bytesPerFrame = 0;
};
