// tests/filters/basic/PassFilterTest.cpp — the recursive pass filters: Butterworth corners at -3 dB
// for every order, pass and stop bands, the residue, the Nyquist limit, presets in their stored
// order, extreme parameters, and every design's output to the bit against a plain sample-by-sample
// loop on 16-bit and 24-bit files.
#include "dsp/FixedIirSection.h"
#include "dsp/IirDesign.h"
#include "filters/basic/PassFilter.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

// About 0.53 s at 44100 Hz; once kSettle is taken off, 19083 frames remain to measure.
constexpr int kFrames = 23'493;
constexpr int kSettle = 4410;  // frames skipped while the recursion settles

// The caller owns the filter. Any kind other than low-pass and high-pass falls through to the
// band-pass.
std::unique_ptr<CPassFilter> MakePass(CPassFilter::Kind kind)
{
    switch (kind) {
        case CPassFilter::Kind::LowPass:
            return std::make_unique<CLowPassFilter>();
        case CPassFilter::Kind::HighPass:
            return std::make_unique<CHighPassFilter>();
        default:
            return std::make_unique<CBandpassFilter>();
    }
}

// The order index counts from 0, so 3 means fourth order, 24 dB per octave. Family 0 is
// Butterworth and 1 Chebyshev; upper is the band-pass's second corner.
COvFilter::FilterParams PassParams(int orderIndex, int cutoff, int upper = 0, int family = 0,
                                   int residue = 0)
{
    return {orderIndex, cutoff, upper, 0, family, residue, 0, 0, 0, 0, 0};
}

// The caller sets the parameters first. Every channel gets the same tone and the last one is
// measured, so with two channels it is the right side that counts.
double GainAt(CPassFilter& filter, double hz, int channels = 1)
{
    const auto tone = SumOfTones({{hz, 0.5}}, kFrames);
    const TestAudio in = MakeTestAudio(std::vector<std::vector<double>>(size_t(channels), tone));
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.output.samples.size(), in.samples.size());
    return ToneGainDb(in, run.output, hz, channels - 1, kSettle);
}

TEST(PassFilter, ButterworthIsThreeDbDownAtTheCutoffForEveryOrder)
{
    for (auto kind : {CPassFilter::Kind::LowPass, CPassFilter::Kind::HighPass}) {
        for (int orderIndex = 0; orderIndex < 4; ++orderIndex) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " order " << orderIndex + 1);
            auto filter = MakePass(kind);
            filter->SetParams(PassParams(orderIndex, 1000));
            // A Butterworth filter halves the power at its cutoff whatever its order, and 10
            // log10(0.5) is -3.01 dB.
            EXPECT_NEAR(GainAt(*filter, 1000.0), -3.01, 0.25);
        }
    }
}

// The limits follow from the slopes: 1 kHz to 8 kHz is three octaves, so first order gives about
// -18 dB and fourth order about -72 dB. The band-pass centre is the geometric mean of its corners,
// sqrt(500 x 4000) = 1414 Hz.
struct BandCase {
    const char* name;
    CPassFilter::Kind kind;
    COvFilter::FilterParams params;
    double hz;
    double minDb, maxDb;
};
// clang-format off
const BandCase kBandCases[] = {
    {"low-pass passes 100 Hz",          CPassFilter::Kind::LowPass,  PassParams(3, 1000),       100,   -0.2,   0.2},
    {"low-pass 24 dB/oct stops 8 kHz",  CPassFilter::Kind::LowPass,  PassParams(3, 1000),       8000, -200,  -65},
    {"low-pass 6 dB/oct at 8 kHz",      CPassFilter::Kind::LowPass,  PassParams(0, 1000),       8000,  -20,  -16},
    {"high-pass passes 10 kHz",         CPassFilter::Kind::HighPass, PassParams(3, 1000),       10000, -0.2,   0.2},
    {"high-pass stops 125 Hz",          CPassFilter::Kind::HighPass, PassParams(3, 1000),       125,  -200,  -65},
    {"band-pass passes its centre",     CPassFilter::Kind::BandPass, PassParams(3, 500, 4000),  1414,  -0.5,   0.5},
    {"band-pass stops below",           CPassFilter::Kind::BandPass, PassParams(3, 500, 4000),  60,   -200,  -60},
    {"band-pass stops above",           CPassFilter::Kind::BandPass, PassParams(3, 500, 4000),  16000,-200,  -40},
    {"even Chebyshev: 0 dB at fc",      CPassFilter::Kind::LowPass,  PassParams(3, 1000, 0, 1), 1000,  -0.2,   0.2},
    {"odd Chebyshev: -3 dB at fc",      CPassFilter::Kind::LowPass,  PassParams(2, 1000, 0, 1), 1000,  -3.3,  -2.7},
    {"Chebyshev stops 3 kHz harder",    CPassFilter::Kind::LowPass,  PassParams(3, 1000, 0, 1), 3000, -200,  -45},
    {"cutoff at Nyquist: 0.95 x 22050", CPassFilter::Kind::LowPass,  PassParams(3, 22050),      20947, -3.3, -2.7},
};
// clang-format on

TEST(PassFilter, PassesAndStopsTheNamedBands)
{
    for (const BandCase& c : kBandCases) {
        SCOPED_TRACE(c.name);
        auto filter = MakePass(c.kind);
        filter->SetParams(c.params);
        const double gain = GainAt(*filter, c.hz);
        EXPECT_GE(gain, c.minDb);
        EXPECT_LE(gain, c.maxDb);
    }
}

TEST(PassFilter, StereoChannelsAreFilteredIndependently)
{
    CLowPassFilter filter;
    filter.SetParams(PassParams(3, 1000));
    // One tone lies in the pass band and the other in the stop band, so swapped channels or a
    // shared delay line would show in the gains.
    std::vector<std::vector<double>> data{SumOfTones({{100, 0.4}}, kFrames),
                                          SumOfTones({{8000, 0.4}}, kFrames)};
    const TestAudio in = MakeTestAudio(data);
    const auto run = RunFilterOnAudio(filter, in, TestFolder());
    ASSERT_EQ(run.result, 0);
    EXPECT_NEAR(ToneGainDb(in, run.output, 100, 0, kSettle), 0.0, 0.2);
    EXPECT_LT(ToneGainDb(in, run.output, 8000, 1, kSettle), -65.0);
}

TEST(PassFilter, ResidueIsTheFilteredSignalMinusTheInput)
{
    const auto x = Plus(SumOfTones({{100, 0.3}}, kFrames), SumOfTones({{6000, 0.3}}, kFrames));
    const TestAudio in = MakeTestAudio({x});
    CLowPassFilter plain, residue;
    plain.SetParams(PassParams(3, 1000));
    residue.SetParams(PassParams(3, 1000, 0, 0, 1));
    const auto lp = RunFilterOnAudio(plain, in, TestFolder());
    const auto res = RunFilterOnAudio(residue, in, TestFolder());
    ASSERT_EQ(res.output.samples.size(), in.samples.size());
    // One step of tolerance is needed because each run truncates on its own. A filtered value of
    // 2.5 with an input of 5 gives 2 - 5 = -3 from the plain run but -2.5, truncated to -2, from
    // the residue run.
    for (size_t i = 0; i < in.samples.size(); ++i)
        ASSERT_NEAR(res.output.samples[i], lp.output.samples[i] - in.samples[i], 1) << i;
    // minus the high part: the 6 kHz tone comes back whole, the 100 Hz tone mostly cancels (what
    // is left of it is the low-pass's phase shift)
    EXPECT_NEAR(ToneGainDb(in, res.output, 6000, 0, kSettle), 0.0, 0.2);
    // The limit cannot be much lower: at a tenth of the cutoff a fourth-order Butterworth lags by
    // about 0.26 rad, which leaves about 0.26 of the tone, or -11.7 dB.
    EXPECT_LT(ToneGainDb(in, res.output, 100, 0, kSettle), -10.0);
}

// The filter as the plainest loop, sample by sample: the designs of IirDesign run by
// DirectFormIIStep with a delay line per channel over each sample (in the internal 24-bit scale)
// plus the 0.01 offset, the result truncated toward zero, clipped to 24 bits on writing and
// stored in the file's width.
std::vector<int32_t> PlainPass(CPassFilter::Kind kind, const COvFilter::FilterParams& p,
                               const TestAudio& in)
{
    const double rate = in.rate;
    // A corner at or above half the rate becomes 0.95 of that half, so 22050 gives 20947.5 at
    // 44100 Hz, while 21500 is still below the half and stays as it is. Zero and negative values
    // become 1 Hz.
    const auto limited = [&](int hz) {
        const int half = in.rate / 2;
        return hz >= half ? 0.95 * half : std::max(double(hz), 1.0);
    };
    const int order = std::clamp(p[0], 0, 3) + 1;
    const int family = std::clamp(p[4], 0, 1);
    const bool band = kind == CPassFilter::Kind::BandPass;
    // Five places hold the terms of orders up to 4. The delay lines are indexed by section, then
    // channel, and start at zero on each call, so each file is filtered from rest.
    double a[2][5] = {}, b[2][5] = {}, w[2][2][5] = {};
    // The first argument asks for a low-pass, so a band-pass gets a high-pass here at its lower
    // corner.
    IirDesignOfOrder(kind == CPassFilter::Kind::LowPass, order, limited(p[1]), rate, family, a[0],
                     b[0]);
    // The upper corner is a second section, a low-pass fed by the first; the other kinds ignore
    // p[2].
    if (band) IirDesignOfOrder(true, order, limited(p[2]), rate, family, a[1], b[1]);
    const int shift = in.bits == 16 ? 8 : 0;  // 16-bit files hold the top 16 of the 24 bits
    std::vector<int32_t> out;
    for (size_t i = 0; i < in.samples.size(); ++i) {
        const size_t ch = in.channels == 2 ? i % 2 : 0;
        // Multiplying widens negative samples as well: -3 in a 16-bit file becomes -768.
        const int32_t x = in.samples[i] * (1 << shift);
        // The offset enters the first section only; the second takes the result as it comes.
        double y = DirectFormIIStep(a[0], b[0], w[0][ch], order, x + 0.01);
        if (band) y = DirectFormIIStep(a[1], b[1], w[1][ch], order, y);
        // Subtracts the sample without the offset, and before the clipping, so it is the
        // difference that gets clipped.
        if (p[5] != 0) y -= x;
        // Bounds the value before the conversion, since turning a double too large for the integer
        // type into one is undefined. A NaN passes through the clamp and becomes 0 on the next
        // line.
        const double held = std::clamp(y, -2147483648.0, 2147483647.0);
        const int64_t truncated = std::isnan(y) ? 0 : int64_t(std::trunc(held));
        // The shift rounds down, not toward zero: 8388607 becomes 32767 in a 16-bit file, and -1
        // stays -1.
        out.push_back(int32_t(std::clamp<int64_t>(truncated, -8388608, 8388607)) >> shift);
    }
    return out;
}

// Noise over the whole range, often past it once filtered (so that the clipping is run too),
// with a stretch of silence in which the recursion decays.
std::vector<double> LoudNoise(int frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> level(-1.0, 1.0);
    std::vector<double> x(static_cast<size_t>(frames));
    // Frames 3000 to 3999 of every 4000 are silent; 9001 frames hold two such stretches, each
    // followed by noise again.
    for (int i = 0; i < frames; ++i) x[size_t(i)] = (i / 1000) % 4 == 3 ? 0.0 : level(random);
    return x;
}

TEST(PassFilter, EveryDesignWritesThePlainLoopsSamplesToTheBit)
{
    constexpr int kNoiseFrames = 9001;
    const CPassFilter::Kind kinds[] = {CPassFilter::Kind::LowPass, CPassFilter::Kind::HighPass,
                                       CPassFilter::Kind::BandPass};
    for (CPassFilter::Kind kind : kinds) {
        for (int orderIndex = 0; orderIndex < 4; ++orderIndex) {
            // Chebyshev for the even orders, the residue for the third.
            const auto params =
                PassParams(orderIndex, 3000, 9000, orderIndex % 2, orderIndex == 2 ? 1 : 0);
            // Both widths are run because 16-bit output drops the low 8 bits and could hide a
            // small difference that 24 bits show.
            for (int bits : {16, 24}) {
                for (int channels : {1, 2}) {
                    SCOPED_TRACE(testing::Message()
                                 << "kind " << int(kind) << " order " << orderIndex + 1 << ", "
                                 << bits << " bits, " << channels << " channels");
                    std::vector<std::vector<double>> data;
                    // The seed differs by channel, so a mix-up of the two sides changes the
                    // output.
                    for (int c = 0; c < channels; ++c)
                        data.push_back(LoudNoise(kNoiseFrames, unsigned(7 * orderIndex + c)));
                    const TestAudio in = MakeTestAudio(data, bits);
                    auto filter = MakePass(kind);
                    filter->SetParams(params);
                    const auto run = RunFilterOnAudio(*filter, in, TestFolder());
                    ASSERT_EQ(run.result, 0);
                    // Equality is exact, so even reordering the floating-point operations in the
                    // filter can fail here. The trace names the combination.
                    ASSERT_EQ(run.output.samples, PlainPass(kind, params, in));
                }
            }
        }
    }
}

TEST(PassFilter, PresetsAreStoredInTheirOrder)
{
    struct PresetCase {
        const char* name;
        CPassFilter::Kind kind;
        COvFilter::FilterParams params;
    };
    const PresetCase cases[] = {
        {"low-pass", CPassFilter::Kind::LowPass, {2, 1234, 0, 0, 1, 1, 7, 0, 0, 0, 0}},
        {"high-pass", CPassFilter::Kind::HighPass, {3, 80, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {"band-pass", CPassFilter::Kind::BandPass, {1, 300, 3400, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto saved = MakePass(c.kind);
        saved->SetParams(c.params);
        ASSERT_EQ(saved->SavePreset("Round"), 1);
        // The order index moves from first place to third: the low-pass row must read 1234,0,2.
        // Only these three fields are compared; the later slots are not.
        EXPECT_EQ(saved->ReadParm("Round", "Set").section(',', 0, 2),
                  QString("%1,%2,%3").arg(c.params[1]).arg(c.params[2]).arg(c.params[0]));
    }
}

}  // namespace
