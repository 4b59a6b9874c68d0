// filters/tempo/LegacyStretch.h — the stretch filter's own engine for one channel: fixed frames
// of N samples taken every hop_in input samples and laid down every hop_out output samples in
// an accumulator, joined by linear cross-fades of n samples. The length changes by
// hop_out / hop_in; the pitch stays.
#pragma once
#include <cstdint>
#include <vector>

class CLegacyStretch {
public:
    struct Settings {
        double ratio = 1.0;     // output length / input length, > 0
        double frameMs = 20.0;  // frame length
        double overlap = 0.5;   // o, 0..1
        double rate = 44100.0;  // Hz
    };
    // Sizes the frame, the hops and the ramp and clears the buffers. False (and no engine)
    // when the settings give a frame under two samples or a hop of zero, with which feeding
    // would consume nothing or emit nothing.
    bool Initialise(const Settings& settings);
    void Free();
    bool IsReady() const { return m_frameLength > 0; }

    // Feeds up to inCount samples and emits up to capacity samples; returns the samples
    // emitted, `consumed` the input samples taken. Ends when the capacity is reached, when the
    // input is used up, or when a pass neither takes nor emits anything.
    int Feed(const int32_t* in, int inCount, int32_t* out, int capacity, int& consumed);
    // The rest: the frame being filled (zero-padded) is added, and the accumulator is emitted
    // up to the frame's fill position. Returns the samples emitted (at most capacity).
    int Drain(int32_t* out, int capacity);

    int FrameLength() const { return m_frameLength; }
    int HopIn() const { return m_hopIn; }
    int HopOut() const { return m_hopOut; }
    int CrossFadeLength() const { return int(m_ramp.size()); }

private:
    void AddFrame();
    bool EmitFrom(int32_t* out, int capacity, int& produced);

    int m_frameLength = 0;  // N
    int m_hopIn = 0, m_hopOut = 0;
    std::vector<int32_t> m_frame;
    int m_fill = 0;             // samples in the frame
    std::vector<double> m_acc;  // N
    int m_readPos = 0;
    std::vector<double> m_ramp;  // n values falling from 1 to 0
    bool m_added = false;        // the current frame is in the accumulator
};
