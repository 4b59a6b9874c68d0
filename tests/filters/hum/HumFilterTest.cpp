// tests/filters/hum/HumFilterTest.cpp — the harmonic reject filter: identity without attenuation,
// the chosen harmonic set cut and the other set untouched, the fundamental notched, bins never
// mixed, extreme parameters; the block path against a plain sample-by-sample loop, to the bit.
#include "dsp/Windows.h"
#include "filters/hum/HumFilter.h"
#include "filters/shared/FrameRun.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Three seconds at 44.1 kHz plus 23 frames, which gives the gain measurements a long steady
// stretch after the settling time.
constexpr int kHumFrames = 3 * 44100 + 23;
// About 0.37 s, or two transforms of 8192 samples, the length that gives the 5.383 Hz bin spacing
// used below.
constexpr int kHumSettle = 16384;

// The fundamental is in tenths of a hertz, so 600 means 60 Hz. set 0 picks the odd harmonics and 1
// the even ones; residue 1 asks for the removed part instead of the filtered signal.
COvFilter::FilterParams HumParams(int tenthsHz, int db, int maxHarmonic, int set, int residue = 0)
{
    return {tenthsHz, db, maxHarmonic, set, residue, 0, 0, 0, 0, 0, 0};
}

// Harmonics 1 to harmonics of f0, each at amplitude 0.05. Even eleven of them add up to 0.55 at
// most, so the sum stays clear of full scale.
std::vector<double> Comb(double f0, int harmonics, int frames)
{
    std::vector<ToneSpec> tones;
    for (int h = 1; h <= harmonics; ++h) tones.push_back({f0 * h, 0.05});
    return SumOfTones(tones, frames);
}

// At 0 dB the cut factor is 10^0 = 1, so what remains is the window, the transform pair and the
// overlap-add, which may cost one unit of rounding.
TEST(HumFilter, NoAttenuationGivesTheInputBack)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        CHumFilter filter;
        filter.SetParams(HumParams(600, 0, 9, 0));
        const TestAudio in = MakeTestAudio(std::vector<std::vector<double>>(
            size_t(channels), Plus(Comb(60, 10, 30011), SeededNoise(30011, 0.2, 5))));
        FilterRunOptions options;
        // 3001 frames a block, whatever the channel count: 30011 frames end in a block of a single
        // frame.
        options.blockLength = 3001 * channels;
        const auto run = RunFilterOnAudio(filter, in, TestFolder(), options);
        ASSERT_EQ(run.result, 0);
        ExpectSameAudio(in, run.output, 1);
    }
}

// The fundamental is in both cut lists, since it is notched whichever set is chosen. The kept
// lists also reach past the maximum harmonic: the 11th is odd, yet untouched when the limit is the
// 9th.
struct SetCase {
    const char* name;
    COvFilter::FilterParams params;
    std::vector<int> cut, kept;
};
// clang-format off
const SetCase kSetCases[] = {
    {"odd set up to the 9th, 40 dB", HumParams(600, 40, 9, 0), {1, 3, 5, 7, 9}, {2, 4, 6, 8, 10, 11}},
    {"even set up to the 8th, 40 dB", HumParams(500, 40, 8, 1), {1, 2, 4, 6, 8}, {3, 5, 7, 9, 10}},
};
// clang-format on

TEST(HumFilter, CutsTheChosenHarmonicsAndSparesTheOthers)
{
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(c.name);
        const double f0 = c.params[0] / 10.0;
        CHumFilter filter;
        filter.SetParams(c.params);
        // Eleven harmonics cover the highest number in either list, so each gain below has a tone
        // to measure.
        const TestAudio in = MakeTestAudio({Comb(f0, 11, kHumFrames)});
        const auto run = RunFilterOnAudio(filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        for (int h : c.cut) {
            const double gain = ToneGainDb(in, run.output, f0 * h, 0, kHumSettle);
            EXPECT_LT(gain, -25.0) << "harmonic " << h;
        }
        for (int h : c.kept)
            EXPECT_NEAR(ToneGainDb(in, run.output, f0 * h, 0, kHumSettle), 0.0, 0.5)
                << "harmonic " << h;
    }
}

TEST(HumFilter, GainsFollowBinsAndStayInsideTheSpectrum)
{
    CHumFilter filter;
    // 60 Hz at 44.1 kHz: the 3rd harmonic falls in bin 33 (180 / 5.383)
    filter.SetParams(HumParams(600, 20, 3, 0));
    // SetParams carries no sample rate, and the bins depend on it, so the filter has to run before
    // its gains are read.
    const TestAudio in = MakeTestAudio({SumOfTones({{440, 0.1}}, 9000)});
    ASSERT_EQ(RunFilterOnAudio(filter, in, TestFolder()).result, 0);
    const auto& g = filter.Gains();
    // 20 dB is a factor of 0.1. It holds for the harmonic's bin and one on either side, 32 to 34;
    // bins 31 and 35 form a softer step, and from 36 on the gain is exactly one again.
    EXPECT_NEAR(g[33], 0.1, 1e-12);
    EXPECT_NEAR(g[32], 0.1, 1e-12);
    EXPECT_NEAR(g[34], 0.1, 1e-12);
    EXPECT_NEAR(g[31], 0.46, 1e-12);
    EXPECT_NEAR(g[35], 0.46, 1e-12);
    EXPECT_EQ(g[36], 1.0);
    EXPECT_EQ(g[55], 1.0);  // the 5th is above the maximum harmonic
}

// Both filters get the same settings apart from the residue parameter. Each output is rounded on
// its own, so the sum may miss the input by one unit.
TEST(HumFilter, ResidueIsTheInputMinusTheFilteredSignal)
{
    const TestAudio in =
        MakeTestAudio({Plus(Comb(60, 5, 40009), SumOfTones({{1000, 0.2}}, 40009))});
    CHumFilter plain, residue;
    plain.SetParams(HumParams(600, 40, 9, 0));
    residue.SetParams(HumParams(600, 40, 9, 0, 1));
    const auto a = RunFilterOnAudio(plain, in, TestFolder());
    const auto b = RunFilterOnAudio(residue, in, TestFolder());
    ASSERT_EQ(b.output.samples.size(), in.samples.size());
    for (size_t i = 0; i < in.samples.size(); ++i)
        ASSERT_NEAR(a.output.samples[i] + b.output.samples[i], in.samples[i], 1) << i;
}

// The harmonic reject filter as a plain loop, one sample at a time: each frame of samples pushed
// into the overlap-add engine on its own, and each output through the resonator's per-sample
// step, the subtraction and OutputSample. The harmonic cuts are the gains the filter derived.
class PlainHumLoop final : public COvFilter {
public:
    // Keeps its own copies of the parameters and gains, so it does not depend on the filter they
    // came from.
    PlainHumLoop(const COvFilter::FilterParams& params, const std::vector<double>& gains)
        : m_params(params), m_gains(gains)
    {
    }
    // Depends on the channel count that Begin stores; before Begin it gives the mono value.
    int GetHistoryLength() override { return m_channels == 2 ? 8 * 4096 : 4 * 4096; }
    // Sets up the frame engine, the resonator and the residual gain from the input's format.
    // Returns 0 if the engine cannot be set up and 1 otherwise.
    int Begin(CWaveBuffer& input, CWaveBuffer&) override
    {
        m_channels = std::clamp(input.GetChannels(), 1, 2);
        std::vector<double> window(size_t(CHumFilter::kFrame));
        WindowHamming(CHumFilter::kFrame, window.data());
        if (!m_frames.Init(CHumFilter::kFrame, CHumFilter::kBins, m_channels, m_channels, window))
            return 0;
        // The shaper is called later, as frames fill, and reads m_channels and m_gains through
        // this, so the object must stay in place during the run. Each channel's spectrum gets the
        // same gains.
        m_frames.SetShaper([this](double* const* spectra, int n) {
            for (int c = 0; c < m_channels; ++c) ApplyBinGains(spectra[c], n, m_gains.data());
        });
        const double f0 = m_params[CHumFilter::kFundamental] / 10.0;
        m_band.SetCoefficients(DesignBandPassResonator(f0, 0.1, input.GetSampleRate()));
        // Decibels to a factor: 40 dB gives 0.01, and 0 dB gives 1, which turns the subtraction in
        // Emit off.
        m_residualGain = std::pow(10.0, -m_params[CHumFilter::kAttenuation] / 20.0);
        return 1;
    }
    // Feeds the block to the overlap-add engine and hands each finished sample to Emit with its
    // original input. The engine and the resonator keep their state between calls, so blocks must
    // come in order.
    int Process(CWaveBuffer& input, CWaveBuffer& output) override
    {
        const auto gather = [this](const int32_t* s, double* a, double*) {
            for (int c = 0; c < m_channels; ++c) a[c] = s[c];
        };
        const auto step = [this](double x, double v, int ch) { return Emit(x, v, ch); };
        return RunBlockThroughFrames(input, output, m_frames, m_channels, gather, step);
    }
    // Drains the samples still in the overlap through the same Emit, so the tail is treated like
    // the rest.
    int End(CWaveBuffer&, CWaveBuffer& output) override
    {
        const auto step = [this](double x, double v, int ch) { return Emit(x, v, ch); };
        return FlushFrames(m_frames, output, m_channels, step);
    }

private:
    // x is the input sample and v the same sample after the bin gains. The resonator picks the
    // fundamental out of v, and all but the residual gain of it is subtracted: at 40 dB a band
    // value of 1000 loses 990 and leaves 10. Residue returns x - y instead.
    int32_t Emit(double x, double v, int channel)
    {
        // A negative channel number uses the first channel's resonator state, while OutputSample
        // still gets the number as it came.
        const double band = m_band.Run(v, channel < 0 ? 0 : channel);
        // The test compares to the bit, so the form of this expression matters: an algebraically
        // equal one can round differently.
        const double y = v - band * (1.0 - m_residualGain);
        const bool residue = m_params[CHumFilter::kKeepResidue] != 0;
        return OutputSample(int32_t(x), residue ? x - y : y, channel);
    }

    COvFilter::FilterParams m_params;
    std::vector<double> m_gains;
    int m_channels = 1;
    double m_residualGain = 1.0;
    BandPassResonator m_band;
    COverlapAdd m_frames;
};

// The plain loop borrows its gains from the fast filter, so this test compares the signal path
// alone; how the gains are derived is checked in GainsFollowBinsAndStayInsideTheSpectrum.
TEST(HumFilter, WritesThePlainSampleBySampleLoopsSamplesToTheBit)
{
    // keepResidue is the flag set through SetKeepResidue, separate from the residue parameter
    // inside params. Several block sizes lie one frame off a multiple of 4096, such as 4095, 4097
    // and 12289, and one is only 3 frames, to move block edges against the frame grid.
    struct Case {
        const char* name;
        COvFilter::FilterParams params;
        int channels, bits, blockFrames;
        bool keepResidue = false, leftOnly = false, bypass = false;
    };
    // clang-format off
    const Case cases[] = {
        {"fundamental alone, stereo", HumParams(500, 40, 0, 0), 2, 16, 4097},
        {"to the 3rd, even, residue, stereo", HumParams(500, 40, 3, 1, 1), 2, 16, 1001},
        {"to the 3rd, even, residue, mono", HumParams(500, 40, 3, 1, 1), 1, 16, 1001},
        {"to the 9th, odd, stereo 24-bit", HumParams(600, 20, 9, 0), 2, 24, 12289},
        {"to the 25th, mono 24-bit", HumParams(600, 60, 25, 0), 1, 24, 777},
        {"every harmonic, even, stereo", HumParams(437, 100, 500, 1), 2, 16, 3},
        {"first harmonic, 0 dB, mono", HumParams(1000, 0, 1, 0), 1, 16, 8193},
        {"2nd, keep-residue flag, stereo", HumParams(500, 30, 2, 1), 2, 16, 2049, true},
        {"to the 5th, left only, stereo", HumParams(500, 40, 5, 0), 2, 24, 4095, false, true},
        {"bypassed, stereo", HumParams(500, 40, 3, 0), 2, 16, 511, false, false, true},
    };
    // clang-format on
    constexpr int kFrames = 44100 + 4099;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double f0 = c.params[CHumFilter::kFundamental] / 10.0;
        std::vector<std::vector<double>> channels;
        // The noise seed changes with the channel, so a mix-up between left and right cannot go
        // unnoticed.
        for (int ch = 0; ch < c.channels; ++ch)
            channels.push_back(Plus(Comb(f0, 7, kFrames), SeededNoise(kFrames, 0.4, 31 + ch)));
        const TestAudio in = MakeTestAudio(channels, c.bits);
        FilterRunOptions options;
        options.blockLength = c.blockFrames * c.channels;
        options.leftOnly = c.leftOnly;
        CHumFilter fast;
        fast.SetParams(c.params);
        fast.SetKeepResidue(c.keepResidue);
        fast.SetBypass(c.bypass);
        const auto got = RunFilterOnAudio(fast, in, TestFolder(), options);
        // Must come after the fast filter's run, which has the gains ready for the input's sample
        // rate.
        PlainHumLoop plain(c.params, fast.Gains());
        plain.SetKeepResidue(c.keepResidue);
        plain.SetBypass(c.bypass);
        const auto want = RunFilterOnAudio(plain, in, TestFolder(), options);
        ASSERT_EQ(got.result, 0);
        ASSERT_EQ(want.result, 0);
        ASSERT_EQ(got.output.samples.size(), in.samples.size());
        ASSERT_EQ(got.output.samples.size(), want.output.samples.size());
        for (size_t i = 0; i < in.samples.size(); ++i)
            ASSERT_EQ(got.output.samples[i], want.output.samples[i]) << "sample " << i;
        // Guards against both paths agreeing only because neither did anything. Bypass and 0 dB
        // are left out, as there the output may rightly equal the input.
        if (!c.bypass && c.params[CHumFilter::kAttenuation] > 0) {
            EXPECT_NE(got.output.samples, in.samples);
        }
    }
}

}  // namespace
