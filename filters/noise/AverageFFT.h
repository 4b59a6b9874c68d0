// filters/noise/AverageFFT.h — averaged spectrum: the mean magnitude spectrum of a stretch of
// audio, read through the block loop like a filter but writing nothing. Sample Noise runs it
// over a noise-only selection; the result is the noise print of the continuous noise filter.
// Hamming frames of N = 2 x Bins samples, no overlap, FFTPACK transform; each bin's magnitude
// divided by N is truncated to an integer and averaged (integer division) over whole frames.
#pragma once
#include "filters/framework/OvFilter.h"
#include "platform/dsp/Fftpack.h"

#include <array>
#include <cstdint>
#include <vector>

class CAverageFFT final : public COvFilter {
public:
    CAverageFFT();  // type 0, section and title "None": no presets of its own

    // Copies 2 x Bins values of the left (right) results; right gets the left results for a
    // mono input and nothing when null. The first Bins values are the averages, the rest 0.
    // Returns 2 x Bins.
    int GetSpectrum(double* left, double* right, int unused = 0) const;
    int GetBins() const { return m_nBins; }

    // COvFilter. Parameter 0 is the bin count (a power of two in the noise filter's range).
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void CompleteFrame();

    int m_nBins = 2048;
    int m_channels = 1;
    int m_frames = 0;  // frames transformed
    int m_fill = 0;    // next index in the frame buffers
    std::array<std::vector<double>, 2> m_frame, m_result;
    std::array<std::vector<int64_t>, 2> m_sum;
    std::vector<double> m_window;
    FftpackWork m_fft;
};
