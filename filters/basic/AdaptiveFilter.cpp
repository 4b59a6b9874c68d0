// filters/basic/AdaptiveFilter.cpp — the LMS predictor, its gate and its two update paths.
#include "AdaptiveFilter.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterDialogLink.h"
#include "filters/framework/FilterTypes.h"
#include "platform/dsp/FirOne.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kScale = 1.0 / 8388607.0;  // samples to full scale 1.0
// The furthest read is 8191 taps plus 4095 samples of delay, 12286 back, so a sample is still in
// the ring whenever it is needed.
constexpr int kAdaptiveRing = 16384;        // > kMaxTaps + kMaxDelay
constexpr double kAdaptiveEnvelopeHz = 10.0;
constexpr auto kNoticeInterval = std::chrono::milliseconds(250);

// Clears m_bKeepResidue for the span of a block: the filter forms its own residue (the error).
class ResidueOff {
public:
    explicit ResidueOff(bool& flag) : m_flag(flag), m_saved(flag) { flag = false; }
    // Being a destructor, this also restores the flag when Process leaves early on a failed write.
    ~ResidueOff() { m_flag = m_saved; }

private:
    bool& m_flag;
    bool m_saved;
};

}  // namespace

// The buffers are sized for the longest filter at once, so a change of length only clears them and
// never reallocates while audio is running.
CAdaptiveFilter::CAdaptiveFilter()
    : m_weights(kMaxTaps, 0.0),
      m_lmsTaps(kMaxTaps, 0.0),
      m_firTaps(kMaxTaps, 0.0),
      m_lmsHistory(2 * kMaxTaps, 0.0),
      m_left(kAdaptiveRing, 0.0),
      m_right(kAdaptiveRing, 0.0)
{
    SetIdentity(FilterType::kAdaptive, "Adaptive", "Adaptive Speech");
    // A fresh filter: a 64-tap line enhancer, convergence 0.1, one sample of delay.
    m_nParam[kConvergence] = 100;
    m_nParam[kReference] = kTimeDelayRef;
    m_nParam[kLength] = 64;
    m_nParam[kTimeDelay] = 1;
    m_nParam[kNormalized] = 1;
    m_nParam[kThreshold] = -1000;
}

int CAdaptiveFilter::LoadPreset(const QString& name)
{
    if (COvFilter::LoadPreset(name) != 0) return 1;
    // The setting lives both in the parameter array and in the flag that Process reads; a loaded
    // preset changes the first, so the flag must follow.
    m_bKeepResidue = m_nParam[kKeepResidue] != 0;
    return 0;
}

void CAdaptiveFilter::SetKeepResidue(bool keepResidue)
{
    m_bKeepResidue = keepResidue;
    m_nParam[kKeepResidue] = keepResidue ? 1 : 0;
}

void CAdaptiveFilter::GetCoefficients(float* dest, int count, bool& notAdapting) const
{
    const int n = std::min(std::max(count, 0), m_taps);
    // m_lmsTaps is stored in the opposite order to m_weights, hence the reversed index; both paths
    // then deliver the newest sample's coefficient first.
    for (int i = 0; i < n; ++i)
        dest[i] = float(m_normalized ? m_weights[size_t(i)] : m_lmsTaps[size_t(m_taps - 1 - i)]);
    notAdapting = m_notAdapting;
}

void CAdaptiveFilter::TakeShape()
{
    m_mode = std::clamp(m_nParam[kReference], 0, 2);
    m_taps = std::clamp(m_nParam[kLength], 1, kMaxTaps);
    const int delay = m_mode == kTimeDelayRef ? m_nParam[kTimeDelay] : m_nParam[kChannelDelay];
    // An out-of-range delay becomes 0 and is not clamped: 5000 gives no delay, not 4095.
    m_delay = delay >= 0 && delay <= kMaxDelay ? delay : 0;
    std::fill(m_weights.begin(), m_weights.end(), 0.0);
    std::fill(m_lmsTaps.begin(), m_lmsTaps.end(), 0.0);
    std::fill(m_firTaps.begin(), m_firTaps.end(), 0.0);
    std::fill(m_lmsHistory.begin(), m_lmsHistory.end(), 0.0);
    m_lmsIndex = 0;
}

void CAdaptiveFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    m_freeze = m_nParam[kFreeze] != 0;
    m_normalized = m_nParam[kNormalized] != 0;
    // Tenths of a decibel to amplitude: the default -1000 is -100 dB, or 0.00001 of full scale.
    m_gate = std::pow(10.0, std::clamp(m_nParam[kThreshold], -2000, 200) / 200.0);
    // TakeShape clears the weights, so any parameter change restarts the learning. While frozen it
    // is skipped, which preserves the learned weights but also holds back a new length, mode or
    // delay.
    if (!m_freeze) TakeShape();
    const double convergence = std::clamp(m_nParam[kConvergence], 0, 100000) / 1000.0;
    // Needs the m_taps set by TakeShape. With convergence 0.1 and 64 taps the step is 0.1 * 20 /
    // 65, about 0.031, when normalised, and 0.1 * 2 / 33, about 0.006, otherwise.
    m_mu = m_normalized ? convergence * 20.0 / (m_taps + 1) : convergence * 2.0 / (m_taps / 2 + 1);
}

int CAdaptiveFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_channels = std::clamp(input.GetChannels(), 1, 2);
    m_envelope.Design(IirSection::Kind::LowPass, 1, kAdaptiveEnvelopeHz,
                      std::max(input.GetSampleRate(), 1), 0);
    m_envelope.Clear();
    // Reads the parameter because m_freeze is only refreshed by DeriveWorkingValues, on the first
    // Process call. A frozen filter thus carries its weights into the new run.
    if (!m_nParam[kFreeze]) TakeShape();
    std::fill(m_left.begin(), m_left.end(), 0.0);
    std::fill(m_right.begin(), m_right.end(), 0.0);
    m_frames = 0;
    m_bChanged = true;
    m_notAdapting = true;
    return 1;
}

// The input sequence u, back samples before the newest: the left channel (mode 0 and the line
// enhancer), the right (mode 1); the line enhancer's input starts d samples back.
double CAdaptiveFilter::InputAt(int back) const
{
    // The modes name the reference, so the input is the opposite channel: a left reference means
    // predicting from the right.
    const bool right = m_channels == 2 && m_mode == kLeftChannel;
    const int extra = m_mode == kTimeDelayRef ? m_delay : 0;
    // m_frames counts samples already stored, so the newest is at m_frames - 1. Positions before
    // the start read as silence.
    const int64_t at = m_frames - 1 - back - extra;
    if (at < 0) return 0.0;
    return (right ? m_right : m_left)[size_t(at % kAdaptiveRing)];
}

// The reference r: the other channel d frames back, or the newest sample (line enhancer).
double CAdaptiveFilter::ReferenceNow() const
{
    if (m_mode == kTimeDelayRef || m_channels == 1)
        return m_left[size_t((m_frames - 1) % kAdaptiveRing)];
    const int64_t at = m_frames - 1 - m_delay;
    if (at < 0) return 0.0;
    return (m_mode == kRightChannel ? m_right : m_left)[size_t(at % kAdaptiveRing)];
}

double CAdaptiveFilter::Step(double level, bool residue)
{
    const double r = ReferenceNow() * kScale;
    const bool adapt = !m_freeze && level > m_gate;
    m_notAdapting = !adapt;
    double y = 0.0;
    if (m_normalized) {
        double power = 0.0;
        for (int i = 0; i < m_taps; ++i) {
            const double u = InputAt(i) * kScale;
            y += m_weights[size_t(i)] * u;
            power += u * u;
        }
        const double e = r - y;
        if (adapt) {
            // Dividing by the input power makes the adaptation speed independent of loudness; the
            // small constant keeps the division finite when the delay line holds only zeros.
            const double step = m_mu * e / (power + 0.0001);
            // The update must see the same input as the prediction, which holds because m_frames
            // does not move within a step.
            for (int i = 0; i < m_taps; ++i) m_weights[size_t(i)] += step * InputAt(i) * kScale;
        }
        return residue ? e : y;
    }
    // The halving is lasting and repeats on each step while the first tap exceeds 2.0; m_mu
    // returns to its full value only in DeriveWorkingValues.
    if (m_lmsTaps[0] > 2.0) m_mu /= 2.0;
    const double u0 = InputAt(0) * kScale;
    if (adapt) {
        LmsOneDirect(u0, r, &y, m_lmsTaps.data(), m_taps, m_mu, m_lmsHistory.data(), &m_lmsIndex);
        m_tapsChanged = true;
    } else {
        if (m_tapsChanged) {
            // FirOneDirect gets the taps in reverse order from LmsOneDirect. Copying only on the
            // first step after adaptation stops spares a copy per sample.
            std::reverse_copy(m_lmsTaps.begin(), m_lmsTaps.begin() + m_taps, m_firTaps.begin());
            m_tapsChanged = false;
        }
        // History and index are shared with the LMS call, so the delay line stays continuous when
        // the gate opens or closes.
        FirOneDirect(u0, &y, m_firTaps.data(), m_taps, m_lmsHistory.data(), &m_lmsIndex);
    }
    return residue ? r - y : y;
}

int CAdaptiveFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    // Must be read before ResidueOff clears the flag, or Step would never return the error.
    const bool residue = m_bKeepResidue;
    const ResidueOff off(m_bKeepResidue);  // OutputSample must not form a second residue
    const int32_t* p = input.GetBlockStart();
    const int32_t* end = input.GetWritePointer();
    // Only whole frames are taken; an incomplete one at the end of the block is left out.
    for (; end - p >= m_channels; p += m_channels) {
        const size_t slot = size_t(m_frames % kAdaptiveRing);
        m_left[slot] = p[0];
        m_right[slot] = m_channels == 2 ? p[1] : p[0];
        // Has to come after both ring writes and before InputAt and Step, which find the newest
        // sample through m_frames - 1.
        ++m_frames;
        // The gate follows the predictor's input and not the reference, so for the line enhancer
        // it sees the delayed signal.
        const double level = m_envelope.Run(std::abs(InputAt(0)) * kScale, 0);
        const double result = Step(level, residue) / kScale;
        // There is one prediction per frame; in stereo both channels receive it, each paired with
        // its own original sample.
        for (int c = 0; c < m_channels; ++c) {
            const int channel = m_channels < 2 ? kMonoChannel : c;
            if (!output.WriteSample(OutputSample(p[c], result, channel))) return 0;
        }
    }
    NotifyDialog();
    return 1;
}

void CAdaptiveFilter::NotifyDialog()
{
    if (!m_bRunning || !m_pDialog) return;
    const auto now = std::chrono::steady_clock::now();
    // Limits the dialog to about four messages a second, however short the blocks are.
    if (now - m_lastNotice <= kNoticeInterval) return;
    m_lastNotice = now;
    m_pDialog->PostFeedback(kCoefficientsMessage, 0, 0);
}

int CAdaptiveFilter::End(CWaveBuffer&, CWaveBuffer&)
{
    // Nothing to flush: Process writes one output frame for each input frame it takes.
    return 1;
}
