// filters/effects/PolyFilter.cpp — the polynomial transfer curve and its mix.
#include "PolyFilter.h"

#include "EqSections.h"

#include "dsp/IirDesign.h"
#include "engine/WaveBuffer.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPolyDenormalGuard = 0.01;
constexpr double kScale24 = 8388608.0;
constexpr double kPolyHighPassHz = 10.0;
constexpr int kCofValues = CPolyFilter::kCoefficients - 1 + CPolyFilter::kPoints;  // 12

}  // namespace

CPolyFilter::CPolyFilter()
{
    SetIdentity(FilterType::kPolynomial, "Polynomial", "Polynomial");
}

void CPolyFilter::SetCurves(const double* a, const double* b, const double*, const double*, int)
{
    if (a != nullptr) std::copy_n(a, kCoefficients, m_coef.begin());
    if (b != nullptr) std::copy_n(b, kPoints, m_points.begin());
}

void CPolyFilter::GetCurves(double* a, double* b, double* c, double*, int* count)
{
    if (a != nullptr) std::copy(m_coef.begin(), m_coef.end(), a);
    if (b != nullptr) std::copy(m_points.begin(), m_points.end(), b);
    if (c != nullptr) *c = 0.0;
    if (count != nullptr) *count = kCoefficients;
}

int CPolyFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    if (SavePresetInts(name, m_nParam.data(), kParamCount) == 0) return 0;
    std::array<double, kCofValues> values{};
    std::copy_n(m_coef.begin(), kCoefficients - 1, values.begin());
    std::copy(m_points.begin(), m_points.end(), values.begin() + kCoefficients - 1);
    QString text = FormatGainList(values.data(), kCofValues);
    text.chop(1);  // the last value has no comma after it
    return WriteParm(name, "Cof", text) ? 1 : 0;
}

// The parameters load even when the curve does not; the curve is replaced only when whole.
int CPolyFilter::LoadPreset(const QString& name)
{
    if (COvFilter::LoadPreset(name) != 0) return 1;
    std::array<double, kCofValues> values{};
    if (ParseGainList(ReadParm(name, "Cof"), values.data(), kCofValues) != kCofValues) {
        ShowMessageId(kStringBadPreset, Msg::Ok);
        return 1;
    }
    std::copy_n(values.begin(), kCoefficients - 1, m_coef.begin());
    std::copy_n(values.begin() + kCoefficients - 1, kPoints, m_points.begin());
    return 0;
}

int CPolyFilter::Begin(CWaveBuffer&, CWaveBuffer&)
{
    m_bChanged = true;
    return 1;
}

void CPolyFilter::DeriveWorkingValues(int rate)
{
    m_bChanged = false;
    if (m_nParam[kOutputGain] <= 0) m_nParam[kOutputGain] = 1;
    m_offset = m_nParam[kOffset] / 100.0;
    m_inputScale = m_nParam[kInputGain] / 1000.0 / kScale24;
    m_outputScale = m_nParam[kOutputGain] / 1000.0 * kScale24;
    m_wet = m_nParam[kMix] / 100.0;
    m_dry = 1.0 - m_wet;
    IirHighPass1(kPolyHighPassHz, std::max(rate, 100), m_highPass.a[0], m_highPass.a[1],
                 m_highPass.b[1], 0);
    // The high-pass carries its state from run to run, but never an overflow of an earlier one.
    if (!std::isfinite(m_highPass.w[1])) m_highPass.Clear();
}

double CPolyFilter::Curve(int32_t sample) const
{
    const double x = (sample + kPolyDenormalGuard) * m_inputScale + m_offset;
    const auto& a = m_coef;
    return a[0] + x * (a[1] + x * (a[2] + x * (a[3] + x * (a[4] + x * a[5]))));
}

int CPolyFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(input.GetSampleRate());
    if (input.GetChannels() == 2) {
        // The mix applies twice to the wet path; the dry right sample has no guard offset.
        return ForEachBlockSample(input, output, [this](int32_t s, int channel) {
            const double wet = Curve(s) * m_outputScale * m_wet * m_wet;
            const double dry = channel == kLeftChannel ? s + kPolyDenormalGuard : double(s);
            return OutputSample(s, wet + dry * m_dry, channel);
        });
    }
    return ForEachBlockSample(input, output, [this](int32_t s, int) {
        const double wet = Curve(s) * m_outputScale * m_wet;
        const double h = m_highPass.Run(wet);
        if (m_bBypass) return s;
        return SaturateInt32(TruncateToInt32Range(h * m_wet + (s + kPolyDenormalGuard) * m_dry));
    });
}

int CPolyFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
