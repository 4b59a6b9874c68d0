// filters/basic/PassFilter.cpp — low-pass, high-pass and band-pass: design and run.
#include "PassFilter.h"

#include "filters/shared/BlockSamples.h"
#include "filters/shared/PresetOrder.h"

#include <algorithm>
#include <array>

namespace {

// The stored order of the "Set" key: the cutoff first. The high-pass and band-pass keep the
// residue flag sixth as well, so that it survives a round trip (older files hold 0 there).
constexpr std::array<int, 7> kLowPassOrder{1, 2, 0, 3, 4, 5, 6};
constexpr std::array<int, 6> kOtherOrder{1, 2, 0, 3, 4, 5};

// Small offset added to each input sample before the recursion; keeps denormals away.
constexpr double kPassInputOffset = 0.01;

}  // namespace

CPassFilter::CPassFilter(Kind kind, int type, const QString& section, const QString& title)
    : m_kind(kind)
{
    SetIdentity(type, section, title);
    // A fresh filter (batch, multi-filter) designs something sound: second order at 1 kHz
    // (band-pass: 500 Hz to 2 kHz), Butterworth.
    m_nParam[kOrderIndex] = 1;
    m_nParam[kCutoff] = kind == Kind::BandPass ? 500 : 1000;
    m_nParam[kUpperEdge] = 2000;
}

std::span<const int> CPassFilter::PresetOrder() const
{
    if (m_kind == Kind::LowPass) return kLowPassOrder;
    return kOtherOrder;
}

int CPassFilter::SavePreset(const QString& name)
{
    return SavePresetInOrder(*this, name, PresetOrder());
}

int CPassFilter::LoadPreset(const QString& name)
{
    return LoadPresetInOrder(*this, name, PresetOrder());
}

double CPassFilter::LimitedFrequency(int hz) const
{
    const int half = int(m_rate) / 2;
    if (hz >= half) return 0.95 * half;
    return std::max(double(hz), 1.0);
}

void CPassFilter::DeriveWorkingValues(bool clearDelays)
{
    m_bChanged = false;
    const int order = std::clamp(m_nParam[kOrderIndex], 0, 3) + 1;
    const int family = std::clamp(m_nParam[kFamily], 0, 1);
    m_cutoffHz = LimitedFrequency(m_nParam[kCutoff]);
    const auto lowPass = PassSections::Kind::LowPass, highPass = PassSections::Kind::HighPass;
    m_sections.Design(0, m_kind == Kind::LowPass ? lowPass : highPass, order, m_cutoffHz, m_rate,
                      family);
    if (m_kind == Kind::BandPass)
        m_sections.Design(1, lowPass, order, LimitedFrequency(m_nParam[kUpperEdge]), m_rate,
                          family);
    // A different order means a different delay-line shape: old values would ring.
    if (clearDelays || order != m_designedOrder) m_sections.Clear();
    m_designedOrder = order;
}

int CPassFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    DeriveWorkingValues(true);
    return 1;
}

int CPassFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    // The high-pass keeps its delay values through a redesign; the others start clean.
    if (m_bChanged) DeriveWorkingValues(m_kind == Kind::BandPass);
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input);
    const int channels = input.GetChannels();
    m_filtered.resize(std::size_t(count));
    m_output.resize(std::size_t(count));
    m_sections.Run(x, count, channels, m_kind == Kind::BandPass, kPassInputOffset,
                   m_filtered.data());
    if (m_nParam[kResidue] != 0)
        for (std::ptrdiff_t i = 0; i < count; ++i) m_filtered[std::size_t(i)] -= x[i];
    OutputBlock(x, m_filtered.data(), count, channels);
    return output.WriteSampleRun(m_output.data(), int(count)) ? 1 : 0;
}

void CPassFilter::OutputBlock(const int32_t* x, const double* y, std::ptrdiff_t count, int channels)
{
    int32_t* out = m_output.data();
    if (m_bBypass || m_bKeepResidue || m_bLeftOnly || m_bRightOnly) {
        for (std::ptrdiff_t i = 0; i < count; ++i)
            out[i] = OutputSample(x[i], y[i], ChannelOfSample(i, channels));
        return;
    }
    TruncateToSamples(y, out, count);
}

int CPassFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}

CLowPassFilter::CLowPassFilter() : CPassFilter(Kind::LowPass, 19, "LowPass", "LowPass") {}

CHighPassFilter::CHighPassFilter() : CPassFilter(Kind::HighPass, 12, "HiPass", "Hi Pass") {}

CBandpassFilter::CBandpassFilter() : CPassFilter(Kind::BandPass, 11, "BandPass", "BandPass") {}
