// filters/clicks/ClickFilter.cpp — the impulse noise filter: detection per sample, repair per
// closed click, output in frame order, threshold offset adapted per block.
#include "ClickFilter.h"

#include "ClickDialogLinks.h"
#include "dsp/GapInterpolation.h"
#include "dsp/IirDesign.h"
#include "engine/WaveBuffer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Equals 32767 * 256, the largest base threshold DeriveWorkingValues can produce, so envelope
// tracking and the adaptive offset share its ceiling.
constexpr double kThresholdMax = 8388352.0;
constexpr double kFullScale = 8388607.0;
constexpr int kPredictorOrder = 32;

// A design frequency kept strictly inside (0, rate/2).
double Inside(double hz, double rate)
{
    // Begin floors the rate at 1000, so the upper bound is at least 450 Hz and the clamp's limits
    // stay in order.
    return std::clamp(hz, 1.0, 0.45 * rate);
}

}  // namespace

CClickFilter::CClickFilter()
{
    for (int i : {kThreshold, kSize, kRecordingType, kTracking, kPredictAlways})
        m_nParam[size_t(i)] = kRanges[i].def;
    SetIdentity(kType, "Impulse", "Impulse");
}

int CClickFilter::SavePreset(const QString& name)
{
    // This order differs from the Param indices; LoadPreset's target table must list the same
    // order or saved presets load into the wrong parameters.
    const int stored[kParamCount] = {m_nParam[kThreshold],     m_nParam[kSize],
                                     m_nParam[kTracking],      m_nParam[kRecordingType],
                                     m_nParam[kPredictAlways], m_nParam[kShowThreshold]};
    return SavePresetInts(name, stored, kParamCount);
}

int CClickFilter::LoadPreset(const QString& name)
{
    int stored[kParamCount] = {};
    int count = kParamCount;
    if (LoadPresetInts(name, stored, count) != 0) return 1;
    const int target[6] = {kThreshold,     kSize,          kTracking,
                           kRecordingType, kPredictAlways, kShowThreshold};
    for (int i = 0; i < std::min(count, 6); ++i) m_nParam[size_t(target[i])] = stored[i];
    m_nParam[3] = 0;
    return 0;
}

// Runs from Process between blocks, so one block sees one set of values. It writes the sections'
// coefficients but not their running state, so a change in mid-run does not restart the filters.
void CClickFilter::DeriveWorkingValues()
{
    m_bChanged = false;
    m_bPredictAlways = m_nParam[kPredictAlways] != 0;
    m_type = std::clamp(int(m_nParam[kRecordingType]), 0, 3);
    m_nSize = std::clamp(int(m_nParam[kSize]), 1, kMaxSize);  // presets may hold anything
    const double rate = m_rate;
    const double fDet = std::min(rate * 4000.0 / 44100.0, 0.45 * rate);
    for (Channel& c : m_state) {
        auto& d = c.detect;
        IirHighPass3(Inside(fDet, rate), rate, d.a[0], d.a[1], d.a[2], d.a[3], d.b[1], d.b[2],
                     d.b[3], IirFamily::Butterworth);
        auto& lo = c.loudLow;
        IirLowPass2(Inside(3000.0, rate), rate, lo.a[0], lo.a[1], lo.a[2], lo.b[1], lo.b[2],
                    IirFamily::Butterworth);
        auto& hi = c.loudHigh;
        IirHighPass1(Inside(100.0, rate), rate, hi.a[0], hi.a[1], hi.b[1], IirFamily::Butterworth);
    }
    m_nHold = m_nSize;
    if (m_type == kHq) m_nHold = std::max(m_nHold, 30);
    if (m_type == kUniversal) m_nHold = 2 * m_nSize;
    m_nMedianLen = std::clamp(m_nSize, 2, 30);
    m_nHalf = m_nMedianLen / 2;
    // Marks the channels idle: with quiet at 0 the first frame would open a click. Later
    // derivations leave quiet alone, since a click may be open.
    if (m_firstDerivation)
        for (Channel& c : m_state) c.quiet = m_nHold;
    m_firstDerivation = false;

    double fHq = fDet;
    m_dHqGain = 1.0;
    if (m_type == kHq) {
        const double d = 0.45 * rate - fDet;
        // Size 10 at 44.1 kHz: d = 19845 - 4000 = 15845, so the cutoff is 19845 - 15 * 15845 / 32,
        // about 12418 Hz, and the gain 3 * 17 / 32 + 1, about 2.59. A larger Size lowers both.
        fHq = 0.45 * rate - (m_nMedianLen + 5) * d / 32.0;
        m_dHqGain = 3.0 * (fHq - fDet) / d + 1.0;
    }
    for (Channel& c : m_state) {
        auto& h = c.hq;
        IirHighPass3(Inside(fHq, rate), rate, h.a[0], h.a[1], h.a[2], h.a[3], h.b[1], h.b[2],
                     h.b[3], IirFamily::Butterworth);
    }
    m_nBaseThreshold = int64_t(std::clamp(int(m_nParam[kThreshold]), 0, 32767)) * 256;
    m_dTrackFactor = m_nParam[kTracking] / 200.0;
    const double tau = m_type != k78s ? rate * 0.00075 * (m_nSize + 23) / 50.0 : rate * 0.0005;
    // The envelope falls to 0.38 of its value in tau frames: about 21.8 at 44.1 kHz and Size 10, a
    // decay near 0.957 per frame.
    m_dEnvDecay = std::pow(0.38, 1.0 / std::max(tau, 1.0));
    m_dLoudDecay = std::pow(0.38, 1.0 / std::max(rate * 0.02, 1.0));
    m_defaultLag = m_type == k78s ? m_nHalf + 1 : m_type == kUniversal ? 16 : m_nHalf;
    m_dLmsStep = 2.0 / (kPredictorOrder + 1);
    // Weights learned for another Size predict a sample at another distance, so adaptation
    // restarts from zero.
    for (Channel& c : m_state) c.weights = {};
}

int CClickFilter::Begin(CWaveBuffer& input, CWaveBuffer&)
{
    m_channels = input.GetChannels() == 2 ? 2 : 1;
    m_rate = std::max(input.GetSampleRate(), 1000);
    m_state = {};
    m_dThresholdOffset = 1.0;
    m_nFixedCount = m_nTotalFixed = 0;
    m_nRepairedSamples = 0;
    m_nextFrame = m_written = m_reportedFrame = 0;
    // GetHistoryLength depends on m_channels, which must therefore be set first. The span counts
    // words and this filter frames, hence the division here and the multiplication below.
    m_firstReal = CBlockSpan::FirstRealIndex(input, GetHistoryLength(), RunContext()) / m_channels;
    m_span.Reset(m_firstReal * m_channels);
    m_report.Reset();
    m_firstDerivation = true;
    m_bChanged = true;
    return 1;
}

int CClickFilter::Process(CWaveBuffer& input, CWaveBuffer& output)
{
    if (m_bChanged) DeriveWorkingValues();
    m_span.Advance(input, GetHistoryLength(), GetLookahead(), RunContext());
    m_nRepairedSamples = 0;
    m_blockFixed = 0;
    const int64_t blockEndFrame = m_span.BlockEnd() / m_channels;
    for (; m_nextFrame < blockEndFrame; ++m_nextFrame) {
        int64_t held = m_nextFrame + 1;
        for (int ch = 0; ch < m_channels; ++ch) {
            ProcessSample(ch, m_nextFrame);
            // A frame leaves only when both channels have let it go: with releases at 90 and 96,
            // output stops after frame 89.
            held = std::min(held, m_state[size_t(ch)].release);
        }
        if (!Release(held, output)) return 0;
    }
    m_nTotalFixed += m_blockFixed;
    AdaptThreshold(m_span.BlockEnd() - m_span.BlockBegin());
    Report();
    return 1;
}

void CClickFilter::ProcessSample(int ch, int64_t frame)
{
    Channel& c = m_state[size_t(ch)];
    const double x = Sample(frame, ch);
    if (frame == 0) {  // the detector starts as if the signal had been steady before
        // Primed with the same offset value Run receives below, so the first sample causes no
        // step; loudHigh starts at 0 because a high-pass settles there on a steady input.
        for (auto* section : {&c.detect, &c.hq}) section->Prime(x + 0.01);
        c.loudLow.Prime(x + 0.01);
        c.loudHigh.Prime(0.0);
    }
    const double y = c.detect.Run(x + 0.01);
    // A decaying sum, not an average: a steady |y| builds up to about 23 times |y| at 44.1 kHz and
    // Size 10, which matters when choosing Tracking.
    c.env = m_dEnvDecay * c.env + std::fabs(y);
    if (m_channels == 2) {
        const double v = c.loudHigh.Run(c.loudLow.Run(x + 0.01));
        c.loud = m_dLoudDecay * c.loud + 0.05 * std::fabs(v);
        // Quiet stereo passages drain the envelope faster, by up to 20 % per frame at loud = 0 and
        // 10 % at 50000, which lowers the tracked threshold.
        if (c.loud < 100000.0) c.env *= 1.0 - 0.2 * (100000.0 - c.loud) / 100000.0;
    }
    // Evaluated even in bypass, because the HQ section and the predictor weights must follow the
    // signal without gaps.
    const double a = std::fabs(Residual(c, ch, frame, y));
    const int lag = std::min(c.delay, m_defaultLag);  // the gap never ends before it starts

    const double tracked = m_dTrackFactor * c.env;
    const double base = double(m_nBaseThreshold) + m_dThresholdOffset;
    const double thr = tracked > base ? std::min(std::trunc(tracked), kThresholdMax)
                                      : double(m_nBaseThreshold) + std::trunc(m_dThresholdOffset);

    if (m_bBypass) {
        c.clk = 0;
        c.release = frame + 1;
        return;
    }
    // Example with Vinyl, Size 10 (hold 10, lag 5, delay 8): a peak at frame 100 opens a gap at
    // 92, frames 101 to 110 count quiet up to 10, and frame 111 closes it with the gap ending
    // before 106, so 14 frames are repaired.
    if ((a > thr || c.quiet < m_nHold) && -c.clk < kMaxClick) {
        if (c.clk < 0) {
            c.clk -= 1;
            c.quiet = a > thr ? 0 : c.quiet + 1;
        } else {
            c.gapStart = c.release;  // the first frame not yet let go
            // Counted from the gap's start rather than the detection, so kMaxClick bounds how far
            // back the repair reaches; GetHistoryLength relies on that bound.
            c.clk = -int(frame - c.gapStart + 1);
            c.quiet = 0;
        }
    } else if (c.clk < 0) {
        CloseClick(c, ch, frame, lag, -c.clk >= kMaxClick);
    } else if (c.delay < lag + 3) {
        // Release stands still while the delay grows to lag + 3, at the start of a run and after a
        // click; that margin becomes the lead-in of the next gap.
        c.delay += 1;
    } else {
        c.release = std::max(c.release, frame - c.delay + 1);
    }
}

double CClickFilter::Residual(Channel& c, int ch, int64_t frame, double highPassed)
{
    switch (m_type) {
        case k78s: {
            std::array<int32_t, 31> window{};
            const int n = m_nMedianLen + 1;
            for (int i = 0; i < n; ++i) window[size_t(i)] = Sample(frame - i, ch);
            // With Size 10 this takes the sixth largest of 11 samples, the median, and compares it
            // with the window's middle sample. The length clamp of 30 keeps n within the 31
            // entries.
            std::nth_element(window.begin(), window.begin() + m_nHalf, window.begin() + n,
                             std::greater<int32_t>());
            return double(window[size_t(m_nHalf)]) - Sample(frame - m_nHalf, ch);
        }
        case kHq:
            return std::trunc(m_dHqGain * c.hq.Run(Sample(frame, ch) + 0.01));
        case kUniversal: {
            const double s = 1.0 / kFullScale;
            double p = 0.0;
            for (int i = 0; i < kPredictorOrder; ++i)
                p += c.weights[size_t(i)] * s * Sample(frame - i, ch);
            // The newest 32 samples predict the one m_nSize frames back. The error is taken before
            // the weights move and scaled back on return, so it compares with the threshold in
            // sample units.
            const double e = s * Sample(frame - m_nSize, ch) - p;
            for (int i = 0; i < kPredictorOrder; ++i)
                c.weights[size_t(i)] = float(0.9999 * c.weights[size_t(i)] +
                                             m_dLmsStep * e * s * Sample(frame - i, ch));
            return std::trunc(e / s);
        }
        default:
            return std::trunc(highPassed);
    }
}

// The click has stayed quiet for the hold (or reached its longest): its gap runs from its start
// to lag frames before now and is repaired in place, unless the channel is not processed. A
// click cut at its longest goes on after the gap, so only the frames before it serve as context.
void CClickFilter::CloseClick(Channel& c, int ch, int64_t frame, int lag, bool cut)
{
    const int64_t gapEnd = std::max(frame - lag, c.gapStart);
    const bool excluded = m_channels == 2 && (ch == 0 ? m_bRightOnly : m_bLeftOnly);
    if (!excluded) {
        // Both limits round inward to whole frames, so the context holds real samples for both
        // channels.
        const int64_t firstFrame = (m_span.First() + m_channels - 1) / m_channels;
        const int64_t lastFrame = m_span.Last() / m_channels;
        const int64_t from = std::max(firstFrame, c.gapStart - kContextFrames);
        const int64_t to = cut ? gapEnd : std::min(lastFrame, gapEnd + kContextFrames);
        const int method = m_type == kUniversal || m_bPredictAlways ? 5 : 10;
        int32_t* gap = m_span.At(c.gapStart * m_channels + ch);
        // Writing into the input buffer lets Release, and later median or predictor reads, see the
        // repaired samples. On failure the click still closes but is not counted.
        if (InterpolateGap(m_span.At(from * m_channels + ch), m_span.At(to * m_channels + ch), gap,
                           m_span.At(gapEnd * m_channels + ch), gap, method, m_channels == 2,
                           m_rate, MusicPredictionOrder(int(gapEnd - c.gapStart)))) {
            ++m_nFixedCount;
            ++m_blockFixed;
            m_nRepairedSamples += gapEnd - c.gapStart;
        }
    }
    c.release = std::max(c.release, gapEnd);
    c.clk = 0;
    c.delay = lag;
    // Back to idle; a lower value would reopen the click on the next frame.
    c.quiet = m_nHold;
}

bool CClickFilter::Release(int64_t frame, CWaveBuffer& output)
{
    for (; m_written < frame; ++m_written)
        for (int ch = 0; ch < m_channels; ++ch)
            if (!output.WriteSample(Sample(m_written, ch))) return false;
    return true;
}

// A block with more than 35 % of its samples repaired raises the threshold fivefold; quieter
// blocks let it fall back by 10 % a block to the base.
void CClickFilter::AdaptThreshold(int64_t blockWords)
{
    if (blockWords <= 0) return;
    // The offset is added to the base, so it bites late: from 1.0, nine busy blocks in a row give
    // 1953125, the first value above the default base of 1536000.
    if (double(m_nRepairedSamples) / double(blockWords) > 0.35)
        m_dThresholdOffset = std::min(5.0 * m_dThresholdOffset, kThresholdMax);
    else
        m_dThresholdOffset = std::max(0.9 * m_dThresholdOffset, 1.0);
}

void CClickFilter::Report()
{
    // Due is asked last, so the timer is not consulted without a running dialog.
    if (!m_bRunning || !m_pDialog || !m_report.Due()) return;
    auto* link = dynamic_cast<IClickStatsLink*>(m_pDialog);
    if (!link) return;
    const int fixed = m_nFixedCount;
    // Cleared before the call, since the dialog may reset the count from inside it; the local copy
    // keeps the reported number.
    m_nFixedCount = 0;
    const int64_t frames = std::max<int64_t>(m_nextFrame - m_reportedFrame, 1);
    m_reportedFrame = m_nextFrame;
    const int perSecond = int(std::min<int64_t>(int64_t(fixed) * m_rate / frames, 1 << 30));
    link->ShowClickStats(fixed, perSecond, m_dThresholdOffset, m_nTotalFixed);
}

int CClickFilter::End(CWaveBuffer&, CWaveBuffer& output)
{
    // Without a block the span has no buffer to read from.
    if (!m_span.HasBlock()) return 1;
    // Open clicks leave unrepaired; everything read leaves once.
    const bool done = Release(m_nextFrame, output);
    m_state = {};
    return done ? 1 : 0;
}
