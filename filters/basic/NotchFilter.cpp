// filters/basic/NotchFilter.cpp — notch and slot filter over the band-pass resonator.
#include "NotchFilter.h"

#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"
#include "filters/shared/PresetOrder.h"

#include <algorithm>
#include <array>

namespace {
// Centre and width come first, then parameter 0, with the slot flag last.
constexpr std::array<int, 4> kNotchPresetOrder{1, 2, 0, 3};
constexpr double kNotchInputOffset = 0.01;
}  // namespace

CNotchFilter::CNotchFilter()
{
    SetIdentity(FilterType::kNotch, "Notch", "Notch");
    // A fresh filter notches 60 Hz, a tenth of an octave wide.
    m_nParam[kCentre] = 60;
    m_nParam[kWidth] = 10;
}

int CNotchFilter::SavePreset(const QString& name)
{
    return SavePresetInOrder(*this, name, kNotchPresetOrder);
}

int CNotchFilter::LoadPreset(const QString& name)
{
    return LoadPresetInOrder(*this, name, kNotchPresetOrder);
}

void CNotchFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    // Hundredths to octaves: 10 gives 0.1, and a negative setting counts as 0.
    const double width = std::max(m_nParam[kWidth], 0) / 100.0;
    m_band.SetCoefficients(DesignBandPassResonator(m_nParam[kCentre], width, m_rate));
    m_band.ClearOutputs();
}

int CNotchFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_rate = std::max(input.GetSampleRate(), 1);
    m_band.Clear();
    // Leaves the design to the first Process call, which by then finds the new m_rate; until then
    // the coefficients of any earlier run stand.
    m_bChanged = true;
    return 1;
}

int CNotchFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    const bool slot = m_nParam[kSlotMode] != 0;
    return ForEachBlockSample(input, output, [&](int32_t x, int channel) {
        const double u = x + kNotchInputOffset;
        // A negative channel number shares state 0, while OutputSample still receives the number
        // unchanged.
        const double b = m_band.Run(u, channel < 0 ? 0 : channel);
        // The notch subtracts from u, not x, so that both terms come from the same offset input.
        return OutputSample(x, slot ? b : u - b, channel);
    });
}

int CNotchFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
