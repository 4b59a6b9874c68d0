// tests/filters/factory/RestorationQualityTest.cpp — restoration filters on generated recordings
// with the damage each is for (held chords over bass notes, or a speech-like voice, with hiss,
// mains hum or clicks): at the window's first-run setting and at the ends of the ranges in
// question, the output is no further from the clean signal than the damaged input, and the
// first-run settings audibly help. Settings come from the filters' own range tables, filters from
// the factory table, runs through the real block loop.
#include "filters/clicks/ClickFilter.h"
#include "filters/framework/FilterFactory.h"
#include "filters/hum/HumFilter.h"
#include "filters/noise/ContNoiseFilter.h"
#include "tests/filters/clicks/ClickSignals.h"
#include "tests/filters/noise/NoiseFixture.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/filters/support/RestorationSignals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kRate = 44100;
constexpr int kLeadIn = 2 * kRate;  // damage alone: the noise print's stretch
constexpr int kFrames = kLeadIn + 5 * kRate + 777;

enum class Damage { kHiss, kHum, kClicks, kNone };
enum class Material { kChords, kSpeech };

using CNF = CContNoiseFilter;
using Hum = CHumFilter;
using Click = CClickFilter;

// The continuous noise filter at its first-run setting, with the values given changed.
COvFilter::FilterParams NoiseParams(int mode, int artifacts, int release = CNF::kRanges[1].def,
                                    int attenuation = CNF::kRanges[2].def, int bins = 8192)
{
    CNF filter;
    auto p = filter.GetParams();
    p[CNF::kMode] = mode;
    p[CNF::kArtifactSuppression] = artifacts;
    p[CNF::kRelease] = release;
    p[CNF::kAttenuation] = attenuation;
    p[CNF::kBins] = bins;
    return p;
}

COvFilter::FilterParams HumParams(int attenuation = Hum::kRanges[Hum::kAttenuation].def)
{
    auto p = Hum().GetParams();
    p[Hum::kAttenuation] = attenuation;
    return p;
}

COvFilter::FilterParams ClickParams(int threshold = Click::kRanges[Click::kThreshold].def)
{
    auto p = Click().GetParams();
    p[Click::kThreshold] = threshold;
    return p;
}

struct QualityCase {
    const char* name;
    int type;
    COvFilter::FilterParams params;
    Damage damage;
    double leastGainDb;  // SNR of the output minus SNR of the input, at least
    Material material = Material::kChords;
};

const double kHumHz = Hum::kRanges[Hum::kFundamental].def / 10.0;
const int kWeightTop = CNF::kArtifactWeight.max;
const int kReleaseTop = CNF::kRanges[CNF::kRelease].max;
const int kReleaseDefault = CNF::kRanges[CNF::kRelease].def;
const int kAttenuationDefault = CNF::kRanges[CNF::kAttenuation].def;

// clang-format off
const QualityCase kCases[] = {
    // Artifact suppression: its weight (Release / 1000) up to the top of its range, and beyond
    // it from a preset (held at the top), never keeps a returning note suppressed.
    {"artifacts, first run",               8, NoiseParams(0, 1),                            Damage::kHiss,    3.0},
    {"artifacts, top weight, att. 100",    8, NoiseParams(0, 1, kWeightTop, 100),           Damage::kHiss,    3.0},
    {"artifacts, Release 1000, att. 100",  8, NoiseParams(0, 1, kReleaseTop, 100),          Damage::kHiss,    3.0},
    {"artifacts, attenuation 0",           8, NoiseParams(0, 1, 200, 0),                     Damage::kHiss,   -0.3},
    // Harmonic reject at its first-run fundamental: the fundamental alone is notched, so the
    // bass notes and their partials stay.
    {"harmonic reject, first run",        22, HumParams(),                                  Damage::kHum,     2.0},
    {"harmonic reject, top attenuation",  22, HumParams(Hum::kRanges[Hum::kAttenuation].max), Damage::kHum,   2.0},
    {"harmonic reject, 0 dB",             22, HumParams(Hum::kRanges[Hum::kAttenuation].min), Damage::kHum,  -0.1},
    // The impulse filter's first run removes loud clicks and leaves clean music alone.
    {"impulse, first run",                15, ClickParams(),                                Damage::kClicks, 10.0},
    {"impulse, first run, clean input",   15, ClickParams(),                                Damage::kNone,   -0.1},
    {"impulse, top threshold",            15, ClickParams(Click::kRanges[Click::kThreshold].max), Damage::kClicks, -0.1},
    // The automatic modes estimate their thresholds as they run, from the signal alone. At the
    // window's first-run values and at the ends of Attenuation, Release and FFT Size they leave
    // held chords no worse than the hissy input (within 1 dB). On speech they gate like the
    // Normal gate does, and lose up to 2.5 dB where they gain nothing.
    {"auto spectrum, first run", 8, NoiseParams(CNF::kAutoSpectrum, 0), Damage::kHiss, -1.0},
    {"auto spectrum, attenuation 0", 8, NoiseParams(CNF::kAutoSpectrum, 0, kReleaseDefault, CNF::kRanges[CNF::kAttenuation].min), Damage::kHiss, -1.0},
    {"auto spectrum, attenuation 100", 8, NoiseParams(CNF::kAutoSpectrum, 0, kReleaseDefault, CNF::kRanges[CNF::kAttenuation].max), Damage::kHiss, -1.0},
    {"auto spectrum, Release 1", 8, NoiseParams(CNF::kAutoSpectrum, 0, CNF::kRanges[CNF::kRelease].min), Damage::kHiss, -1.0},
    {"auto spectrum, Release 1000", 8, NoiseParams(CNF::kAutoSpectrum, 0, kReleaseTop), Damage::kHiss, -1.0},
    {"auto spectrum, FFT 32", 8, NoiseParams(CNF::kAutoSpectrum, 0, kReleaseDefault, kAttenuationDefault, 32), Damage::kHiss, -1.0},
    {"auto spectrum, FFT 16384", 8, NoiseParams(CNF::kAutoSpectrum, 0, kReleaseDefault, kAttenuationDefault, 16384), Damage::kHiss, -1.0},
    {"forensic, first run", 8, NoiseParams(CNF::kForensic, 0), Damage::kHiss, -1.0},
    {"forensic, attenuation 0", 8, NoiseParams(CNF::kForensic, 0, kReleaseDefault, CNF::kRanges[CNF::kAttenuation].min), Damage::kHiss, -1.0},
    {"forensic, attenuation 100", 8, NoiseParams(CNF::kForensic, 0, kReleaseDefault, CNF::kRanges[CNF::kAttenuation].max), Damage::kHiss, -1.0},
    {"forensic, Release 1", 8, NoiseParams(CNF::kForensic, 0, CNF::kRanges[CNF::kRelease].min), Damage::kHiss, -1.0},
    {"forensic, Release 1000", 8, NoiseParams(CNF::kForensic, 0, kReleaseTop), Damage::kHiss, -1.0},
    {"forensic, FFT 32", 8, NoiseParams(CNF::kForensic, 0, kReleaseDefault, kAttenuationDefault, 32), Damage::kHiss, -1.0},
    {"forensic, FFT 16384", 8, NoiseParams(CNF::kForensic, 0, kReleaseDefault, kAttenuationDefault, 16384), Damage::kHiss, -1.0},
    // Forensic's thresholds are a noise level, which artifact suppression reads as such.
    {"forensic, artifact suppression",     8, NoiseParams(CNF::kForensic, 1),                Damage::kHiss,    1.0},
    {"forensic, artifacts, top weight, att. 100", 8, NoiseParams(CNF::kForensic, 1, kWeightTop, 100), Damage::kHiss, 1.0},
    {"forensic, artifacts, attenuation 0", 8, NoiseParams(CNF::kForensic, 1, 200, 0),       Damage::kHiss,   -0.3},
    {"forensic, artifacts, speech",        8, NoiseParams(CNF::kForensic, 1),                Damage::kHiss,    0.0, Material::kSpeech},
    {"auto spectrum, speech, first run", 8, NoiseParams(CNF::kAutoSpectrum, 0), Damage::kHiss, -2.5, Material::kSpeech},
    {"auto spectrum, speech, attenuation 100", 8, NoiseParams(CNF::kAutoSpectrum, 0, kReleaseDefault, CNF::kRanges[CNF::kAttenuation].max), Damage::kHiss, -2.5, Material::kSpeech},
    {"auto spectrum, speech, FFT 16384", 8, NoiseParams(CNF::kAutoSpectrum, 0, kReleaseDefault, kAttenuationDefault, 16384), Damage::kHiss, -2.5, Material::kSpeech},
    {"forensic, speech, first run", 8, NoiseParams(CNF::kForensic, 0), Damage::kHiss, -2.5, Material::kSpeech},
    {"forensic, speech, attenuation 100", 8, NoiseParams(CNF::kForensic, 0, kReleaseDefault, CNF::kRanges[CNF::kAttenuation].max), Damage::kHiss, -2.5, Material::kSpeech},
    {"forensic, speech, FFT 16384", 8, NoiseParams(CNF::kForensic, 0, kReleaseDefault, kAttenuationDefault, 16384), Damage::kHiss, -2.5, Material::kSpeech},
};
// clang-format on

struct Recording {
    std::vector<std::vector<double>> clean, damaged;  // per channel, full scale 1.0
};

Recording Make(Damage damage, Material material)
{
    using namespace restoration;
    const int body = kFrames - kLeadIn;
    const std::vector<double> x = AfterSilence(
        material == Material::kChords ? HeldChords(body, kRate) : SpeechLike(body, kRate, 3),
        kLeadIn);
    Recording r{{x, x}, {x, x}};
    if (damage == Damage::kClicks) {
        std::vector<double> stereo(2 * x.size());
        for (size_t i = 0; i < x.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = x[i];
        stereo = AddClickTrain(stereo, kRate, 5);
        for (size_t i = 0; i < x.size(); ++i)
            r.damaged[0][i] = stereo[2 * i], r.damaged[1][i] = stereo[2 * i + 1];
        return r;
    }
    for (int c = 0; c < 2; ++c) {
        if (damage == Damage::kHiss)
            r.damaged[size_t(c)] = Plus(x, WhiteHiss(kFrames, 0.005, 1u + unsigned(c)));
        if (damage == Damage::kHum)
            r.damaged[size_t(c)] = Plus(x, MainsHum(kFrames, kHumHz, 0.02, kRate));
    }
    return r;
}

// SNR of audio against the clean recording after the lead-in, both channels together.
double SnrAfterLeadIn(const Recording& r, const TestAudio& audio)
{
    std::vector<double> clean, test;
    for (int c = 0; c < 2; ++c) {
        const std::vector<double> channel = audio.Channel(c);
        for (int i = kLeadIn; i < kFrames - kRate / 2; ++i) {
            clean.push_back(r.clean[size_t(c)][size_t(i)] * audio.FullScale());
            test.push_back(channel[size_t(i)]);
        }
    }
    return SnrDb(clean, test);
}

TEST(RestorationQuality, OutputIsNoWorseThanTheDamagedInput)
{
    for (const QualityCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Recording r = Make(c.damage, c.material);
        const TestAudio in = MakeTestAudio(r.damaged);
        COvFilter* made = nullptr;
        ASSERT_EQ(CreateFilter(c.type, &made), 1);
        std::unique_ptr<COvFilter> filter(made);
        filter->SetParams(c.params);
        if (auto* noise = dynamic_cast<CNF*>(filter.get())) {
            const NoisePrint print =
                SampleNoisePrint(in, kLeadIn, c.params[CNF::kBins], TestFolder());
            ASSERT_TRUE(SendNoisePrint(*noise, print, CurveFromNoisePrint(print, 11)));
        }
        const auto run = RunFilterOnAudio(*filter, in, TestFolder());
        ASSERT_EQ(run.result, 0);
        ASSERT_EQ(run.output.samples.size(), in.samples.size());
        const double before = SnrAfterLeadIn(r, in), after = SnrAfterLeadIn(r, run.output);
        EXPECT_GE(after - before, c.leastGainDb) << before << " dB -> " << after << " dB";
    }
}

}  // namespace
