// filters/effects/RiaaFilter.cpp — record-curve selection and the per-channel equaliser chain.
#include "RiaaFilter.h"

#include "dsp/IirDesign.h"
#include "filters/framework/FilterTypes.h"
#include "filters/shared/BlockSamples.h"

#include "engine/WaveBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

// RIAA replay at the common rates: y = x + n1 x1 + n2 x2 + d1 y1 + d2 y2 (a fitted biquad that
// stays close to the analogue curve up to the top of the band, where the bilinear design sags).
struct FixedReplay {
    int rate;
    double n1, n2, d1, d2;
};
// clang-format off
constexpr FixedReplay kFixedReplay[] = {
    {44100, -0.7218922, -0.1860520545, 1.700724,  -0.7029381524},
    {48000, -0.7555521, -0.1646257113, 1.7327655, -0.7345534436},
    {88200, -0.8479577, -0.1127631993, 1.8554648, -0.8559721393},
    {96000, -0.8535331, -0.1104595113, 1.8666083, -0.8670382873},
};
// clang-format on
constexpr double kFixedReplayGain = 0.237137371;
constexpr double kDesignedReplayGain = 10.0;
constexpr double kUndoOnlyGain = 0.1;
constexpr double kColumbiaGain = 10.902, kAmericanGain = 9.1727593, kEuropeanGain = 10.0;

const FixedReplay* FixedReplayFor(int rate)
{
    for (const FixedReplay& row : kFixedReplay)
        if (row.rate == rate) return &row;
    return nullptr;
}

Biquad RecordCurve(int family, int rate)
{
    Biquad s;
    IirLowPass2(1.0, rate, s.a[0], s.a[1], s.a[2], s.b[1], s.b[2], family);
    return s;
}

int FamilyOf(int recordType)
{
    switch (recordType) {
        case CRiaaFilter::kColumbiaLp:
            return IirFamily::Replay30Hz;
        case CRiaaFilter::kAmerican78:
            return IirFamily::Shelf50To500;
        default:
            return IirFamily::Shelf25To250;
    }
}

double RiaaGainOf(int recordType)
{
    switch (recordType) {
        case CRiaaFilter::kColumbiaLp:
            return kColumbiaGain;
        case CRiaaFilter::kAmerican78:
            return kAmericanGain;
        default:
            return kEuropeanGain;
    }
}

template <class Section>
void SetBoth(std::array<Section, 2>& pair, const Section& design)
{
    for (Section& s : pair) {
        s.a = design.a;
        s.b = design.b;
    }
}

}  // namespace

CRiaaFilter::CRiaaFilter()
{
    SetIdentity(FilterType::kPhonoPreamp, "Phono", "Phono Preamp");
    m_nParam[kTone] = 1;  // the tone stack starts switched on (flat)
}

int CRiaaFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    const int rate = std::max(input.GetSampleRate(), 1);
    FixedIirSection<3> rumble;
    IirHighPass3(std::min(kRumbleHz, 0.45 * rate), rate, rumble.a[0], rumble.a[1], rumble.a[2],
                 rumble.a[3], rumble.b[1], rumble.b[2], rumble.b[3], IirFamily::Butterworth);
    SetBoth(m_rumbleSection, rumble);
    SetBoth(m_undoSection, RecordCurve(IirFamily::RiaaRecording, rate));
    SetBoth(m_recordSection, RecordCurve(IirFamily::RiaaReplay, rate));
    for (int c = 0; c < 2; ++c) {
        m_rumbleSection[c].Clear();
        m_undoSection[c].Clear();
        m_recordSection[c].Clear();
        m_fixedSection[c].Clear();
    }
    m_toneStack.Clear();
    m_clipped = false;
    m_bChanged = true;
    return 1;
}

void CRiaaFilter::SelectCurve(int rate)
{
    const int hardware = m_nParam[kHardware], record = m_nParam[kRecordType];
    if (record < 0 || record > 5) return;  // keeps the curve in use
    m_fixedReplay = false;
    m_curveGain = 1.0;
    if (hardware == kRiaaPreamp) {
        if (record == kRiaaLp) {
            m_curve = Curve::kFlat;
        } else if (record >= kAcoustical) {
            m_curve = Curve::kUndoRiaa;
            m_curveGain = kUndoOnlyGain;
        } else {
            m_curve = Curve::kUndoThenRecord;
            SetBoth(m_recordSection, RecordCurve(FamilyOf(record), rate));
        }
    } else if (hardware == kFlatPreamp) {
        if (record == kRiaaLp) {
            const FixedReplay* fixed = FixedReplayFor(rate);
            m_fixedReplay = fixed != nullptr;
            if (fixed != nullptr) {
                m_curve = Curve::kRiaaReplay;
                Biquad s;
                s.a = {1.0, fixed->n1, fixed->n2};
                s.b = {0.0, -fixed->d1, -fixed->d2};
                SetBoth(m_fixedSection, s);
                m_curveGain = kFixedReplayGain;
            } else {
                m_curve = Curve::kRecord;
                SetBoth(m_recordSection, RecordCurve(IirFamily::RiaaReplay, rate));
                m_curveGain = kDesignedReplayGain;
            }
        } else if (record >= kAcoustical) {
            m_curve = Curve::kFlat;
        } else {
            m_curve = Curve::kRecord;
            SetBoth(m_recordSection, RecordCurve(FamilyOf(record), rate));
            m_curveGain = RiaaGainOf(record);
        }
    } else {
        m_curve = Curve::kFlat;
    }
}

void CRiaaFilter::DeriveWorkingValues(int rate)
{
    m_bChanged = false;
    SelectCurve(rate);
    const double volume = std::pow(10.0, m_nParam[kVolume] / 10.0 / 20.0);
    const double balance = m_nParam[kBalance] / 100.0;
    m_leftGain = m_rightGain = volume * m_curveGain;
    if (balance < 0)
        m_leftGain *= 1 + balance;
    else
        m_rightGain *= 1 - balance;
    m_toneStack.Design(rate, m_nParam[kBass] / 10.0, m_nParam[kMids] / 10.0,
                       m_nParam[kTreble] / 10.0);
    m_rumble = m_nParam[kRumble] != 0;
    m_mono = m_nParam[kMono] != 0;
    m_tone = m_nParam[kTone] != 0;
}

double CRiaaFilter::Equalise(double x, int channel)
{
    const std::size_t c = std::size_t(channel & 1);
    if (m_rumble) x = m_rumbleSection[c].Run(x);
    switch (m_curve) {
        case Curve::kFlat:
            break;
        case Curve::kRiaaReplay:
            x = m_fixedSection[c].Run(x);
            break;
        case Curve::kRecord:
            x = m_recordSection[c].Run(x);
            break;
        case Curve::kUndoRiaa:
            x = m_undoSection[c].Run(x);
            break;
        case Curve::kUndoThenRecord:
            x = m_recordSection[c].Run(m_undoSection[c].Run(x));
            break;
    }
    if (m_tone) x = m_toneStack.Run(x, channel);
    return x;
}

int CRiaaFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues(std::max(input.GetSampleRate(), 1));
    const int32_t* x = input.GetBlockStart();
    const std::ptrdiff_t count = BlockSampleCount(input);
    if (input.GetChannels() >= 2) {
        for (std::ptrdiff_t i = 0; i + 1 < count; i += 2) {
            double left = x[i], right = x[i + 1];
            if (m_mono) left = right = (left + right) / 2;
            const double outLeft = m_leftGain * Equalise(left, 0);
            const double outRight = m_rightGain * Equalise(right, 1);
            if (!output.WriteSample(OutputSample(x[i], outLeft, kLeftChannel))) return 0;
            if (!output.WriteSample(OutputSample(x[i + 1], outRight, kRightChannel))) return 0;
        }
    } else {
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            const double out = m_leftGain * Equalise(x[i], 0);
            if (!output.WriteSample(OutputSample(x[i], out, kMonoChannel))) return 0;
        }
    }
    if (CWaveBuffer::TakeClipFlag()) m_clipped = true;
    return 1;
}

int CRiaaFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    return 1;
}
