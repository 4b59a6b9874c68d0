// spectral_bench — restoration speed and quality of the hum, spectral and pass filters against
// the usual command-line tools, in one run over 10 minutes of generated stereo 44.1 kHz audio:
//   automatic hum filter        vs  ffmpeg -af bandreject at 50/100/150 Hz
//   spectral filter, DSS        vs  ffmpeg -af afftdn
//   low-pass / high-pass        vs  sox lowpass / highpass
// The clean material (music-like and speech-like) is made here and damaged here (mains hum, or
// hiss); each tool runs at its best setting, judged by the SNR of its output against the clean
// signal: the values a user can choose are searched on a short excerpt (SettingSearch.h) and the
// best few run on the full material. The harmonic reject filter is measured beside the automatic
// hum filter. Prints one table: seconds, speed ratio to the peer, SNR in dB, and the settings.
// Usage: spectral_bench [seconds [tuning seconds [hum|hiss|pass]]]   (default 600, 30, all
// three groups)
#include "filters/basic/PassFilter.h"
#include "filters/hum/AutoHumFilter.h"
#include "filters/hum/HumFilter.h"
#include "filters/frequency/DssFilter.h"
#include "filters/frequency/FftGainFilter.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchRuns.h"
#include "SettingSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 44100;
using Stereo = std::vector<double>;  // interleaved, full scale 1.0

// --- Material and damage ---------------------------------------------------------------------

// Notes of a few harmonics with attack and decay, a new note every half second per voice.
Stereo MusicLike(int frames)
{
    const double scale[] = {220, 246.9, 261.6, 293.7, 329.6, 349.2, 392, 440};
    Stereo x(size_t(frames) * 2, 0.0);
    for (int voice = 0; voice < 2; ++voice)
        for (int i = 0; i < frames; ++i) {
            const int note = (i / (kRate / 2) * (3 + voice) + voice * 5) % 8;
            const double f = scale[note] * (voice ? 2 : 1);
            const double t = double(i % (kRate / 2)) / kRate;
            const double env = std::min(t / 0.01, 1.0) * std::exp(-3 * t);
            double v = 0;
            for (int h = 1; h <= 6; ++h)
                v += std::sin(2 * std::numbers::pi * f * h * i / kRate) / h;
            x[size_t(2 * i)] += 0.12 * env * v * (voice ? 0.6 : 1.0);
            x[size_t(2 * i + 1)] += 0.12 * env * v * (voice ? 1.0 : 0.6);
        }
    return x;
}

// A gliding voiced sound in syllables of a quarter second with short pauses.
Stereo SpeechLike(int frames)
{
    Stereo x(size_t(frames) * 2, 0.0);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double f0 = 120 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
        phase += 2 * std::numbers::pi * f0 / kRate;
        const double syllable = std::fmod(t, 0.3);
        const double env = syllable < 0.25 ? std::sin(std::numbers::pi * syllable / 0.25) : 0.0;
        double v = 0;
        for (int h = 1; h <= 20; ++h) v += std::sin(h * phase) / (1 + std::abs(h * f0 - 700) / 300);
        x[size_t(2 * i)] = x[size_t(2 * i + 1)] = 0.08 * env * v;
    }
    return x;
}

Stereo WithHum(Stereo x)
{
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = double(i / 2) / kRate;
        x[i] += 0.03 * std::sin(2 * std::numbers::pi * 50 * t) +
                0.015 * std::sin(2 * std::numbers::pi * 100 * t + 1) +
                0.01 * std::sin(2 * std::numbers::pi * 150 * t + 2);
    }
    return x;
}

Stereo WithHiss(Stereo x)
{
    std::mt19937 gen(1234);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (double& v : x) v += noise(gen);
    return x;
}

// The delay in frames (0..4096) that best lines the test up with the clean signal, judged on
// one second of the left channel; tools with a latency are not blamed for it.
int BestLag(const Stereo& clean, const Stereo& test)
{
    const size_t from = std::min<size_t>(kRate, clean.size() / 4) & ~size_t(1);
    const size_t span = std::min<size_t>(2 * 4096, clean.size() / 4);
    int best = 0;
    double bestError = 1e300;
    for (int lag = 0; lag <= 4096; ++lag) {
        double e = 0;
        for (size_t i = from; i < from + span && i + 2 * size_t(lag) < test.size(); i += 2) {
            const double d = test[i + 2 * size_t(lag)] - clean[i];
            e += d * d;
        }
        if (e < bestError) {
            bestError = e;
            best = lag;
        }
    }
    return best;
}

double Snr(const Stereo& clean, const Stereo& test)
{
    if (test.size() != clean.size()) return -999;
    const size_t lag = 2 * size_t(BestLag(clean, test));
    double s = 0, e = 0;
    for (size_t i = 0; i + lag < clean.size(); ++i) {
        s += clean[i] * clean[i];
        e += (test[i + lag] - clean[i]) * (test[i + lag] - clean[i]);
    }
    return 10 * std::log10(s / std::max(e, 1e-30));
}

// --- Runs ------------------------------------------------------------------------------------

struct Outcome {
    double seconds = 0;
    double snr = -999;
};

double Timed(const std::function<bool()>& run)
{
    const auto t0 = std::chrono::steady_clock::now();
    if (!run()) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Outcome RunOurs(COvFilter& filter, const QString& in, const QString& out, const Stereo& clean)
{
    Outcome o;
    o.seconds =
        Timed([&] { return RunThroughBlockLoop(filter, filter.GetType(), in, out) == kRunOk; });
    o.snr = Snr(clean, ReadWav16(out));
    return o;
}

Outcome RunPeer(const QString& program, const QStringList& args, const QString& out,
                const Stereo& clean)
{
    Outcome o;
    o.seconds = Timed([&] { return QProcess::execute(program, args) == 0; });
    o.snr = Snr(clean, ReadWav16(out));
    return o;
}

Outcome Best(const std::vector<Outcome>& tries)
{
    Outcome best;
    for (const Outcome& o : tries)
        if (o.snr > best.snr) best = o;
    return best;
}

// --- Best settings -------------------------------------------------------------------------

// One recording's material: the clean signal and its damaged copies on disk.
struct Material {
    Stereo clean;
    QString hum, hiss;
    double humSnr = 0, hissSnr = 0;  // of the damaged copies
};

// One tool: runs a setting on a material.
using Runner = std::function<Outcome(const ToolSetting&, const Material&)>;

struct Tuned {
    ToolSetting setting;
    Outcome outcome;
};

// The tool at its best: the setting search runs on the short tuning material from each start
// given (settings whose values only work together need a start of their own), then the five
// best settings found there run on the full material and the best of them there is kept (a
// narrow notch, say, settles more slowly than a short excerpt shows).
Tuned Tune(const Runner& run, const std::vector<ToolSetting>& starts,
           const std::vector<SettingAxis>& axes, const Material& tuning, const Material& full)
{
    SettingSearch search([&](const ToolSetting& s) { return run(s, tuning).snr; });
    for (const ToolSetting& start : starts) search.Run(start, axes);
    const auto ranked = search.Ranked();
    Tuned best{{}, {}};
    for (size_t i = 0; i < std::min<size_t>(5, ranked.size()); ++i) {
        const Outcome o = run(ranked[i].first, full);
        if (o.snr > best.outcome.snr) best = {ranked[i].first, o};
    }
    return best;
}

QString Describe(const ToolSetting& s)
{
    QStringList parts;
    for (int v : s) parts << QString::number(v);
    return parts.join(',');
}

void Report(const char* what, const char* material, double damagedSnr, const Outcome& ours,
            const char* peer, const Outcome& theirs)
{
    std::printf(
        "%-22s %-7s damaged %6.1f dB | ours %7.2f s %6.1f dB | %-22s %7.2f s %6.1f dB | "
        "speed x%.2f\n",
        what, material, damagedSnr, ours.seconds, ours.snr, peer, theirs.seconds, theirs.snr,
        theirs.seconds / std::max(ours.seconds, 1e-9));
}

void Report(const char* what, const char* material, double damagedSnr, const Tuned& ours,
            const char* peer, const Tuned& theirs)
{
    Report(what, material, damagedSnr, ours.outcome, peer, theirs.outcome);
    std::printf("  settings: ours {%s}, peer {%s}\n", qPrintable(Describe(ours.setting)),
                qPrintable(Describe(theirs.setting)));
    std::fflush(stdout);
}

QStringList Ffmpeg(const QString& in, const QString& filter, const QString& out)
{
    return {"-v", "error", "-y", "-i", in, "-af", filter, "-c:a", "pcm_s16le", out};
}

COvFilter::FilterParams Params(const ToolSetting& values)
{
    COvFilter::FilterParams p{};
    std::copy_n(values.begin(), std::min(values.size(), p.size()), p.begin());
    return p;
}

// --- The tools and the settings a user can choose -------------------------------------------

// Curves a user draws against hiss over B bins: 0 flat; 1-4 a steep cut above 2, 3, 5 or 8 kHz;
// 5-7 a slope from 2, 3 or 5 kHz that falls to a quarter at twice that and to nothing at four
// times.
std::vector<CurvePoint> HissCurve(int index, int bins)
{
    const double u = CSpectralFilter::kUnity;
    const auto bin = [&](int hz) { return std::min(int(double(hz) * bins / (kRate / 2)), bins); };
    const int cuts[] = {2000, 3000, 5000, 8000};
    if (index >= 1 && index <= 4) {
        const int cut = bin(cuts[index - 1]);
        return {{0, u, u}, {cut, u, u}, {std::min(cut + 8, bins), 0, 0}, {bins, 0, 0}};
    }
    if (index >= 5 && index <= 7) {
        const int top = cuts[index - 5];
        return {{0, u, u},
                {bin(top), u, u},
                {bin(2 * top), u / 4, u / 4},
                {bin(4 * top), 0, 0},
                {bins, 0, 0}};
    }
    return {{0, u, u}, {bins, u, u}};
}

struct Tools {
    std::function<QString(const char*)> path;

    // ToolSetting: none.
    Outcome AutoHum(const ToolSetting&, const Material& m) const
    {
        CAutoHumFilter filter;
        filter.SetParams(Params({2}));
        return RunOurs(filter, m.hum, path("o.wav"), m.clean);
    }

    // ToolSetting: fundamental (tenths of Hz), attenuation dB, maximum harmonic, set (1 even), and
    // passes: 2 runs the result again with the other harmonic set (one pass treats either the
    // even or the odd harmonics).
    Outcome HarmonicReject(const ToolSetting& s, const Material& m) const
    {
        CHumFilter first;
        first.SetParams(Params({s[0], s[1], s[2], s[3]}));
        if (s[4] < 2) return RunOurs(first, m.hum, path("o.wav"), m.clean);
        const Outcome one = RunOurs(first, m.hum, path("o1.wav"), m.clean);
        CHumFilter second;
        second.SetParams(Params({s[0], s[1], s[2], s[3] == 1 ? 0 : 1}));
        Outcome two = RunOurs(second, path("o1.wav"), path("o.wav"), m.clean);
        two.seconds += one.seconds;
        return two;
    }

    // ToolSetting: mode, frame-size code, hop %, gain dB, curve (HissCurve), sampling (0 none,
    // 1 auto-sample, 2 auto-sample continuously).
    Outcome Spectral(const ToolSetting& s, const Material& m) const
    {
        const int bins = 1 << (s[1] + 8);
        const auto curve = HissCurve(s[4], bins);
        CSpectralFilter filter;
        filter.SetParams(
            Params({s[0], 100, s[3], s[1], s[2], int(curve.size()), s[5] > 0, s[5] > 1}));
        filter.SetCurve(curve, int(curve.size()), bins, kRate);
        filter.SetSampleMode(s[0], s[5] > 0, true);
        return RunOurs(filter, m.hiss, path("o.wav"), m.clean);
    }

    // ToolSetting: p0..p5 (attenuation, offset, mode, size code, advance %, level in tenths dB).
    Outcome Dss(const ToolSetting& s, const Material& m) const
    {
        CDssFilter filter;
        filter.SetParams(Params(s));
        return RunOurs(filter, m.hiss, path("o.wav"), m.clean);
    }

    // ToolSetting: notch widths at 50, 100 and 150 Hz in tenths of a hertz.
    Outcome BandReject(const ToolSetting& s, const Material& m) const
    {
        const auto hz = [](int tenths) { return QString::number(tenths / 10.0); };
        return RunPeer(
            "ffmpeg",
            Ffmpeg(m.hum,
                   QString("bandreject=f=50:width_type=h:w=%1,bandreject=f=100:width_type=h:w=%2,"
                           "bandreject=f=150:width_type=h:w=%3")
                       .arg(hz(s[0]), hz(s[1]), hz(s[2])),
                   path("p.wav")),
            path("p.wav"), m.clean);
    }

    // ToolSetting: nr (dB), nf (dB), tn (0/1), rf (dB), nt (0 white, 1 vinyl, 2 shellac).
    Outcome Afftdn(const ToolSetting& s, const Material& m) const
    {
        return RunPeer("ffmpeg",
                       Ffmpeg(m.hiss,
                              QString("afftdn=nr=%1:nf=%2:tn=%3:rf=%4:nt=%5")
                                  .arg(s[0])
                                  .arg(s[1])
                                  .arg(s[2])
                                  .arg(s[3])
                                  .arg(s[4]),
                              path("p.wav")),
                       path("p.wav"), m.clean);
    }
};

Material MakeMaterial(bool music, int frames, const QString& hum, const QString& hiss)
{
    Material m;
    m.clean = music ? MusicLike(frames) : SpeechLike(frames);
    const Stereo damagedHum = WithHum(m.clean), damagedHiss = WithHiss(m.clean);
    WriteWav16(hum, damagedHum, 2, kRate);
    WriteWav16(hiss, damagedHiss, 2, kRate);
    m.hum = hum;
    m.hiss = hiss;
    m.humSnr = Snr(m.clean, damagedHum);
    m.hissSnr = Snr(m.clean, damagedHiss);
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 600;
    const int tuneSeconds = std::min(argc > 2 ? std::max(std::atoi(argv[2]), 1) : 30, seconds);
    const QString group = argc > 3 ? QString(argv[3]) : QString();
    const auto runs = [&](const char* name) { return group.isEmpty() || group == name; };
    QTemporaryDir dir;
    Tools tools;
    tools.path = [&](const char* name) { return dir.filePath(name); };
    const auto& path = tools.path;
    std::printf("%d s of stereo 44.1 kHz audio per run; settings searched on the first %d s\n",
                seconds, tuneSeconds);
    using namespace std::placeholders;

    for (int material = 0; material < 2; ++material) {
        const char* name = material == 0 ? "music" : "speech";
        const Material full =
            MakeMaterial(material == 0, kRate * seconds, path("hum.wav"), path("hiss.wav"));
        const Material tuning =
            MakeMaterial(material == 0, kRate * tuneSeconds, path("hum_t.wav"), path("hiss_t.wav"));
        const auto tune = [&](auto member, const std::vector<ToolSetting>& starts,
                              const std::vector<SettingAxis>& axes) {
            return Tune(std::bind(member, &tools, _1, _2), starts, axes, tuning, full);
        };

        // Hum at 50/100/150 Hz. The automatic filter has no setting but the mains frequency.
        if (runs("hum")) {
            const Tuned autoHum{{2}, tools.AutoHum({2}, full)};
            const std::vector<int> widths{1, 2, 5, 10, 20, 50, 100};
            // Searched on the full material: a narrow notch's slow start weighs less there, so a
            // short excerpt would choose it too rarely.
            const Tuned bandReject =
                Tune(std::bind(&Tools::BandReject, &tools, _1, _2), {{10, 10, 10}},
                     {{0, widths}, {1, widths}, {2, widths}}, full, full);
            Report("automatic hum", name, full.humSnr, autoHum, "ffmpeg bandreject", bandReject);
            // The peer's notches as wide as ours (0.07 octave at the mains frequency, 0.05 at its
            // harmonics): how much of the gap the fixed widths explain.
            const Tuned peerAtOurWidths{{24, 35, 52}, tools.BandReject({24, 35, 52}, full)};
            Report("  (peer at our widths)", name, full.humSnr, autoHum, "ffmpeg bandreject",
                   peerAtOurWidths);
            // The harmonic reject filter: 50 Hz, or 25 Hz whose even harmonics are 50, 100, 150 Hz.
            const Tuned harmonic =
                tune(&Tools::HarmonicReject, {{500, 40, 3, 1, 1}, {250, 40, 6, 1, 1}},
                     {{0, {500, 250}},
                      {1, {6, 10, 20, 30, 40, 60, 100}},
                      {2, {2, 3, 4, 6, 8, 12, 25}},
                      {3, {0, 1}},
                      {4, {1, 2}}});
            Report("harmonic reject", name, full.humSnr, harmonic, "ffmpeg bandreject", bandReject);
        }

        // Hiss.
        if (runs("hiss")) {
            const Tuned afftdn = tune(&Tools::Afftdn, {{12, -40, 0, -38, 0}, {20, -40, 1, -38, 0}},
                                      {{0, {6, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 97}},
                                       {1, {-20, -25, -30, -35, -40, -45, -50, -60}},
                                       {2, {0, 1}},
                                       {3, {-20, -30, -38, -50, -60, -80}},
                                       {4, {0, 1, 2}}});
            const Tuned spectral = tune(
                &Tools::Spectral, {{0, 4, 50, 0, 6, 0}, {1, 4, 50, 10, 0, 2}, {2, 4, 50, 0, 6, 1}},
                {{0, {0, 1, 2}},
                 {5, {0, 1, 2}},
                 {4, {0, 1, 2, 3, 4, 5, 6, 7}},
                 {1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                 {2, {50, 60, 75, 90}},
                 {3, {-3, -1, 0, 1, 3, 6, 10, 15, 20}}});
            Report("spectral filter", name, full.hissSnr, spectral, "ffmpeg afftdn", afftdn);
            const Tuned dss =
                tune(&Tools::Dss,
                     {{50, 0, 0, 3, 50, 0}, {10, 0, 1, 3, 50, 30}, {10, 4410, 0, 3, 50, 14}},
                     {{0, {10, 15, 20, 30, 50, 70, 100}},
                      {5, {0, 5, 10, 14, 20, 30, 50, 100, 200}},
                      {2, {0, 1, 2}},
                      {1, {0, 1, 10, 100, 1000, 4410, 22050, -1, -10, -100, -1000, -4410, -22050}},
                      {3, {0, 1, 2, 3, 4, 5}},
                      {4, {50, 60, 75, 90}}});
            Report("dynamic spectral sub.", name, full.hissSnr, dss, "ffmpeg afftdn", afftdn);
        }

        // Pass filters: low-pass against hiss, high-pass against hum.
        if (!runs("pass")) continue;
        std::vector<Outcome> ourLow, soxLow, ourHigh, soxHigh;
        for (int hz : {3000, 5000, 8000}) {
            for (int order : {0, 1, 3}) {
                CLowPassFilter low;
                low.SetParams(Params({order, hz}));
                ourLow.push_back(RunOurs(low, full.hiss, path("o.wav"), full.clean));
            }
            soxLow.push_back(RunPeer("sox",
                                     {full.hiss, path("p.wav"), "lowpass", QString::number(hz)},
                                     path("p.wav"), full.clean));
        }
        Report("low-pass", name, full.hissSnr, Best(ourLow), "sox lowpass", Best(soxLow));
        for (int hz : {80, 120, 180}) {
            for (int order : {1, 3}) {
                CHighPassFilter high;
                high.SetParams(Params({order, hz}));
                ourHigh.push_back(RunOurs(high, full.hum, path("o.wav"), full.clean));
            }
            soxHigh.push_back(RunPeer("sox",
                                      {full.hum, path("p.wav"), "highpass", QString::number(hz)},
                                      path("p.wav"), full.clean));
        }
        Report("high-pass", name, full.humSnr, Best(ourHigh), "sox highpass", Best(soxHigh));
    }
    return 0;
}
