// filters/shared/OverlapAdd.h — the short-time Fourier engine of the frame-based filters: input
// samples are gathered into frames of N samples that advance by a hop H (N/2 <= H < N); each
// frame is windowed, transformed (real FFT in FFTPACK order), handed to the filter's shaper,
// transformed back, windowed again and joined to its neighbours by weighted overlap-add:
//     y(j) = (Y(j) w(j) + tail(j)) / (N (w(j)^2 + w(j+H)^2)),   tail(k) = Yprev(H+k) w(H+k)
// with window values outside the frame taken as 0. The first frame starts with N-H zeros, and
// output positions that fall on them are dropped, so the output stays aligned with the input;
// Flush pads the last frames with zeros until every pushed sample has come out, so a run
// writes exactly as many samples as it read.
//
// Several analysis channels may run side by side (stereo, or a signal and its reference); the
// first outputChannels of them produce output. Each output sample comes with the input sample of
// its position (for keep-residue and bypass).
#pragma once
#include "platform/dsp/RealFft.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class COverlapAdd {
public:
    static constexpr int kMaxChannels = 4;
    // Called once per frame with one spectrum per analysis channel (n values, FFTPACK order).
    using Shaper = std::function<void(double* const* spectra, int n)>;

    // frameSize even >= 4; hop clamped to N/2..N-1; window of frameSize values. False when an
    // argument is out of range or memory or the transform cannot be set up.
    bool Init(int frameSize, int hop, int analysisChannels, int outputChannels,
              const std::vector<double>& window);
    void SetShaper(Shaper shaper) { m_shaper = std::move(shaper); }
    void Release();  // frees the arrays

    int FrameSize() const { return m_n; }
    int Hop() const { return m_hop; }

    // One input sample per analysis channel; true when a frame was completed (outputs ready).
    // originals, when given, are what ReadyInput reports for the output channels (the samples
    // before a delay, say); otherwise the analysis samples themselves.
    bool Push(const double* samples, const double* originals = nullptr);
    // Push frame by frame over whole samples, in one run: frame i gives channel c the sample
    // samples[i * stride + c] (stride >= the analysis channels), as analysis and as original. Takes
    // frames until one completes (then `completed` is set and the outputs are ready) or the
    // samples run out; returns how many it took (0 before Init).
    std::ptrdiff_t PushRun(const int32_t* samples, std::ptrdiff_t frames, int stride,
                           bool& completed);
    // Outputs still owed for pushed samples.
    bool Pending() const { return m_emitted < m_pushed; }
    // Completes a frame with zeros (when Pending); true when outputs are ready.
    bool Flush();

    // Outputs of the last completed frame, in order.
    int ReadyCount() const { return m_readyCount; }
    double ReadyInput(int channel, int i) const { return m_readyIn[size_t(channel)][size_t(i)]; }
    double ReadyOutput(int channel, int i) const { return m_readyOut[size_t(channel)][size_t(i)]; }
    const double* ReadyInputs(int channel) const { return m_readyIn[size_t(channel)].data(); }
    const double* ReadyOutputs(int channel) const { return m_readyOut[size_t(channel)].data(); }

private:
    void ProcessFrame();

    int m_n = 0, m_hop = 0, m_analysis = 0, m_outputs = 0;
    int m_fill = 0;          // next frame position to fill
    int64_t m_framePos = 0;  // stream index of frame position 0 (negative at the start)
    int64_t m_pushed = 0;    // samples pushed per channel
    int64_t m_emitted = 0;   // outputs produced per channel
    int m_readyCount = 0;
    std::vector<double> m_window, m_norm;
    std::vector<std::vector<double>> m_raw, m_original, m_frame, m_tail, m_readyIn, m_readyOut;
    RealFft m_fft;
    Shaper m_shaper;
};

// Bin k of an n-value FFTPACK spectrum is element 0 (k = 0), elements 2k-1 and 2k (real and
// imaginary, 0 < k < n/2) or element n-1 (k = n/2, the half-rate term).
double BinMagnitude(const double* spectrum, int n, int k);
void ScaleBin(double* spectrum, int n, int k, double gain);
// Multiplies bins 0..n/2-1 by gains[k] and the half-rate bin by gains[n/2-1].
void ApplyBinGains(double* spectrum, int n, const double* gains, double extraGain = 1.0);
// Makes bin k of dst a copy of bin k of src for every k.
void CopySpectrum(const double* src, double* dst, int n);
