// filters/noise/AverageFFT.cpp — the averaged spectrum.
#include "AverageFFT.h"

#include "ContNoiseFilter.h"
#include "dsp/Windows.h"
#include "engine/WaveBuffer.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
constexpr double kPadValue = 0.01;  // fills a lone partial frame
}  // namespace

CAverageFFT::CAverageFFT()
{
    m_nParam[0] = m_nBins;
}

int CAverageFFT::GetSpectrum(double* left, double* right, int) const
{
    const size_t n = size_t(2 * m_nBins);
    const auto copy = [n](const std::vector<double>& from, double* to) {
        for (size_t i = 0; i < n; ++i) to[i] = i < from.size() ? from[i] : 0.0;
    };
    if (left != nullptr) copy(m_result[0], left);
    if (right != nullptr) copy(m_result[m_channels == 2 ? 1 : 0], right);
    return int(n);
}

int CAverageFFT::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_nBins = CContNoiseFilter::ClampBins(m_nParam[0] > 0 ? m_nParam[0] : 2048);
    const int n = 2 * m_nBins;
    m_channels = std::clamp(input.GetChannels(), 1, 2);
    m_frames = 0;
    m_fill = 0;
    try {
        for (int c = 0; c < 2; ++c) {
            const bool used = c < m_channels;
            m_frame[size_t(c)].assign(used ? size_t(n) : 0, 0.0);
            m_result[size_t(c)].assign(used ? size_t(n) : 0, 0.0);
            m_sum[size_t(c)].assign(size_t(m_nBins), 0);
        }
        m_window.assign(size_t(n), 0.0);
    } catch (const std::bad_alloc&) {
        ShowMessageId(kStringNoMemory, Msg::Ok);
        return 0;
    }
    WindowHamming(n, m_window.data());
    rffti(n, m_fft);
    return 1;
}

void CAverageFFT::CompleteFrame()
{
    const int n = 2 * m_nBins;
    ++m_frames;
    for (int c = 0; c < m_channels; ++c) {
        std::vector<double>& f = m_frame[size_t(c)];
        rfftf(n, f.data(), m_fft);
        m_sum[size_t(c)][0] += int64_t(std::abs(f[0]) / n);
        for (int k = 1; k < m_nBins; ++k) {
            const double re = f[size_t(2 * k - 1)], im = f[size_t(2 * k)];
            m_sum[size_t(c)][size_t(k)] += int64_t(std::sqrt(re * re + im * im) / n);
        }
        std::fill(f.begin(), f.end(), 0.0);
    }
    m_fill = 0;
}

int CAverageFFT::Process(CWaveBuffer& input, CWaveBuffer&)
{
    if (m_window.empty()) return 0;
    const int32_t* start = input.GetBlockStart();
    const std::ptrdiff_t count = input.GetWritePointer() - start;
    const int n = 2 * m_nBins;
    for (std::ptrdiff_t i = 0; i + m_channels <= count; i += m_channels) {
        for (int c = 0; c < m_channels; ++c)
            m_frame[size_t(c)][size_t(m_fill)] = start[i + c] * m_window[size_t(m_fill)];
        if (++m_fill == n) CompleteFrame();
    }
    return 1;
}

int CAverageFFT::End(CWaveBuffer&, CWaveBuffer&)
{
    if (m_window.empty()) return 1;
    const int n = 2 * m_nBins;
    if (m_frames == 0) {
        for (int c = 0; c < m_channels; ++c)
            std::fill(m_frame[size_t(c)].begin() + m_fill, m_frame[size_t(c)].end(), kPadValue);
        m_fill = n;
        CompleteFrame();
    }
    for (int c = 0; c < m_channels; ++c)
        for (int k = 0; k < m_nBins; ++k)
            m_result[size_t(c)][size_t(k)] = double(m_sum[size_t(c)][size_t(k)] / m_frames);
    for (auto& f : m_frame) f = {};
    m_window = {};
    m_fft = FftpackWork();
    return 1;
}
