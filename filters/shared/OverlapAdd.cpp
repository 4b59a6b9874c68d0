// filters/shared/OverlapAdd.cpp — framing, transforms and weighted overlap-add.
#include "OverlapAdd.h"

#include <algorithm>
#include <cmath>

bool COverlapAdd::Init(int frameSize, int hop, int analysisChannels, int outputChannels,
                       const std::vector<double>& window)
{
    Release();
    if (frameSize < 4 || frameSize % 2 != 0 || int(window.size()) != frameSize) return false;
    if (analysisChannels < 1 || analysisChannels > kMaxChannels) return false;
    if (outputChannels < 1 || outputChannels > analysisChannels) return false;
    m_n = frameSize;
    m_hop = std::clamp(hop, frameSize / 2, frameSize - 1);
    m_analysis = analysisChannels;
    m_outputs = outputChannels;
    try {
        m_window = window;
        m_norm.assign(size_t(m_hop), 0.0);
        for (int j = 0; j < m_hop; ++j) {
            const double w1 = m_window[size_t(j)];
            const double w2 = j + m_hop < m_n ? m_window[size_t(j + m_hop)] : 0.0;
            const double sum = w1 * w1 + w2 * w2;
            m_norm[size_t(j)] = sum > 1e-12 ? 1.0 / (m_n * sum) : 0.0;
        }
        const auto frames = [&](int count, int length) {
            return std::vector<std::vector<double>>(size_t(count),
                                                    std::vector<double>(size_t(length), 0.0));
        };
        m_raw = frames(m_analysis, m_n);
        m_original = frames(m_outputs, m_n);
        m_frame = frames(m_analysis, m_n);
        m_tail = frames(m_outputs, m_n);
        m_readyIn = frames(m_outputs, m_hop);
        m_readyOut = frames(m_outputs, m_hop);
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    if (m_fft.Init(m_n, FftOrder::Fftpack) != 0) {
        Release();
        return false;
    }
    m_fill = m_n - m_hop;  // the first frame starts with N-H zeros
    m_framePos = -int64_t(m_fill);
    m_pushed = m_emitted = 0;
    m_readyCount = 0;
    return true;
}

void COverlapAdd::Release()
{
    m_n = m_hop = m_analysis = m_outputs = 0;
    m_window = {};
    m_norm = {};
    m_raw = m_original = m_frame = m_tail = m_readyIn = m_readyOut = {};
    m_readyCount = 0;
    m_pushed = m_emitted = 0;
}

bool COverlapAdd::Push(const double* samples, const double* originals)
{
    if (m_n == 0) return false;
    for (int c = 0; c < m_analysis; ++c) m_raw[size_t(c)][size_t(m_fill)] = samples[c];
    for (int c = 0; c < m_outputs; ++c)
        m_original[size_t(c)][size_t(m_fill)] = originals ? originals[c] : samples[c];
    ++m_pushed;
    if (++m_fill < m_n) return false;
    ProcessFrame();
    return true;
}

std::ptrdiff_t COverlapAdd::PushRun(const int32_t* samples, std::ptrdiff_t frames, int stride,
                                    bool& completed)
{
    completed = false;
    if (m_n == 0 || frames <= 0) return 0;
    const std::ptrdiff_t take = std::min<std::ptrdiff_t>(frames, m_n - m_fill);
    for (int c = 0; c < m_analysis; ++c) {
        double* raw = m_raw[size_t(c)].data() + m_fill;
        const int32_t* from = samples + c;
        for (std::ptrdiff_t i = 0; i < take; ++i) raw[i] = from[i * stride];
        if (c < m_outputs) std::copy(raw, raw + take, m_original[size_t(c)].data() + m_fill);
    }
    m_pushed += take;
    m_fill += int(take);
    if (m_fill < m_n) return take;
    ProcessFrame();
    completed = true;
    return take;
}

bool COverlapAdd::Flush()
{
    if (m_n == 0 || !Pending()) return false;
    for (auto* set : {&m_raw, &m_original})
        for (auto& channel : *set) std::fill(channel.begin() + m_fill, channel.end(), 0.0);
    ProcessFrame();
    return true;
}

void COverlapAdd::ProcessFrame()
{
    const double* window = m_window.data();
    double* spectra[kMaxChannels] = {};
    for (int c = 0; c < m_analysis; ++c) {
        double* frame = m_frame[size_t(c)].data();
        const double* raw = m_raw[size_t(c)].data();
        for (int i = 0; i < m_n; ++i) frame[i] = raw[i] * window[i];
        m_fft.Forward(frame);
        spectra[c] = frame;
    }
    if (m_shaper) m_shaper(spectra, m_n);
    for (int c = 0; c < m_outputs; ++c) m_fft.Backward(m_frame[size_t(c)].data());

    // The frame positions j < H whose stream index m_framePos + j lies in 0..m_pushed-1, in
    // order: one run, from the first after the leading zeros to the last before the padding.
    const int first = int(std::clamp<int64_t>(-m_framePos, 0, m_hop));
    const int end = int(std::clamp<int64_t>(m_pushed - m_framePos, first, m_hop));
    m_readyCount = end - first;
    const int keep = m_n - m_hop;
    for (int c = 0; c < m_outputs; ++c) {
        const double* y = m_frame[size_t(c)].data();
        const double* tail = m_tail[size_t(c)].data();
        const double* original = m_original[size_t(c)].data();
        double* in = m_readyIn[size_t(c)].data();
        double* out = m_readyOut[size_t(c)].data();
        for (int j = first; j < end; ++j) {
            out[j - first] = (y[j] * window[j] + tail[j]) * m_norm[size_t(j)];
            in[j - first] = original[j];
        }
    }
    m_emitted += m_readyCount;

    for (int c = 0; c < m_outputs; ++c) {
        const double* y = m_frame[size_t(c)].data() + m_hop;
        const double* w = window + m_hop;
        double* tail = m_tail[size_t(c)].data();
        for (int k = 0; k < keep; ++k) tail[k] = y[k] * w[k];
    }
    for (auto* set : {&m_raw, &m_original})
        for (auto& channel : *set)
            std::copy(channel.begin() + m_hop, channel.end(), channel.begin());
    m_fill = keep;
    m_framePos += m_hop;
}

double BinMagnitude(const double* spectrum, int n, int k)
{
    if (k <= 0) return std::abs(spectrum[0]);
    if (2 * k >= n) return std::abs(spectrum[n - 1]);
    return std::hypot(spectrum[2 * k - 1], spectrum[2 * k]);
}

void ScaleBin(double* spectrum, int n, int k, double gain)
{
    if (k <= 0) {
        spectrum[0] *= gain;
    } else if (2 * k >= n) {
        spectrum[n - 1] *= gain;
    } else {
        spectrum[2 * k - 1] *= gain;
        spectrum[2 * k] *= gain;
    }
}

void ApplyBinGains(double* spectrum, int n, const double* gains, double extraGain)
{
    const int bins = n / 2;
    spectrum[0] *= gains[0] * extraGain;
    for (int k = 1; k < bins; ++k) {
        const double g = gains[k] * extraGain;
        spectrum[2 * k - 1] *= g;
        spectrum[2 * k] *= g;
    }
    spectrum[n - 1] *= gains[bins - 1] * extraGain;
}

void CopySpectrum(const double* src, double* dst, int n)
{
    std::copy(src, src + n, dst);
}
