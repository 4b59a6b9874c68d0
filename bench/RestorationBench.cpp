// bench/RestorationBench.cpp — restoration_bench: does a filter setting leave a damaged recording
// better or worse? Held chords over bass notes, struck (piano-like) chords and a speech-like
// voice, stereo 44.1 kHz after a 2 s silent lead-in, are damaged with white hiss, 50 or 60 Hz
// mains hum (3rd and 5th harmonics included) or clicks, or left clean. Each row of the table
// runs its filter and setting through the real block loop (the continuous noise filter with a
// noise print sampled from the lead-in, as Sample Noise does) and prints the SNR against the
// clean signal, after the lead-in, of the damaged input and of the output, and the change: below
// zero, the setting damages the recording (on clean input, it changed what it should have left).
// Usage: restoration_bench [seconds [damage]]   (default 20 s, every row; damage: hiss, hum,
// hum60, clicks, "small clicks" or none)
#include "BenchRuns.h"
#include "tests/filters/clicks/ClickSignals.h"
#include "tests/filters/support/RestorationSignals.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kLeadIn = 2 * kRate;
constexpr double kHissRms = 0.005;
constexpr double kHumAmplitude = 0.02;
constexpr double kSmallClickAmplitude = 0.02;

struct Row {
    const char* damage;  // "hiss", "hum" (50 Hz), "hum60", "clicks", "small clicks" or "none"
    const char* name;
    int type;
    std::vector<int> params;
};

// clang-format off
const Row kRows[] = {
    // The continuous noise filter (Sample Noise from the lead-in; 8192 bins, 50 % overlap).
    {"hiss", "noise: artifact suppression (window defaults)",     8, {20,  200,  50, 8192, 50, 11, 0, 1, 0, 0, 0}},
    {"hiss", "noise: artifact suppression, attenuation 100",     8, {20,  200, 100, 8192, 50, 11, 0, 1, 0, 0, 0}},
    {"hiss", "noise: artifacts 700, attenuation 100",            8, {20,  700, 100, 8192, 50, 11, 0, 1, 0, 0, 0}},
    {"hiss", "noise: artifacts 980",                             8, {20,  980,  50, 8192, 50, 11, 0, 1, 0, 0, 0}},
    {"hiss", "noise: artifacts 980, attenuation 100",            8, {20,  980, 100, 8192, 50, 11, 0, 1, 0, 0, 0}},
    {"hiss", "noise: artifacts 1000",                            8, {20, 1000,  50, 8192, 50, 11, 0, 1, 0, 0, 0}},
    {"hiss", "noise: normal gate",                               8, {20,  200,  50, 8192, 50, 11, 0, 0, 0, 0, 0}},
    {"hiss", "noise: spectral subtraction",                      8, {20,  200,  50, 8192, 50, 11, 1, 0, 0, 0, 0}},
    {"hiss", "noise: auto spectrum, attenuation 50",             8, {20,  200,  50, 8192, 50, 11, 2, 0, 0, 0, 0}},
    {"hiss", "noise: auto spectrum, attenuation 100",            8, {20,  200, 100, 8192, 50, 11, 2, 0, 0, 0, 0}},
    {"hiss", "noise: forensic, attenuation 50",                  8, {20,  200,  50, 8192, 50, 11, 3, 0, 0, 0, 0}},
    {"hiss", "noise: forensic, attenuation 100",                 8, {20,  200, 100, 8192, 50, 11, 3, 0, 0, 0, 0}},
    {"hiss", "noise: forensic, artifact suppression",            8, {20,  200,  50, 8192, 50, 11, 3, 1, 0, 0, 0}},
    {"hum",  "noise: forensic, 4096 bins",                 8, {20,  200,  50, 4096, 50, 11, 3, 0, 0, 0, 0}},
    // The harmonic reject filter: fundamental (tenths of a hertz), dB, highest harmonic, 0 odd.
    {"hum",  "harmonic reject: 50 Hz, 40 dB, odd to 7th",       22, {500,  40,   7, 0}},
    {"hum",  "harmonic reject: 50 Hz, 50 dB, odd to 25th",      22, {500,  50,  25, 0}},
    {"hum",  "harmonic reject: 50 Hz, 50 dB, odd to 5th",       22, {500,  50,   5, 0}},
    {"hum",  "harmonic reject: 50 Hz, 50 dB, odd to 3rd",       22, {500,  50,   3, 0}},
    {"hum",  "harmonic reject: 50 Hz, 50 dB, fundamental only", 22, {500,  50,   1, 0}},
    {"hum",  "harmonic reject: 50 Hz, 100 dB, fundamental only", 22, {500, 100,   1, 0}},
    {"hum",  "harmonic reject: 20 Hz, 1 dB, no harmonic",       22, {200,   1,   0, 0}},
    {"hum60", "harmonic reject: 60 Hz, 50 dB, fundamental only", 22, {600,  50,   1, 0}},
    {"hum60", "harmonic reject: 60 Hz, 50 dB, odd to 25th",     22, {600,  50,  25, 0}},
    // The impulse filter: threshold, size, type (0 78's, 1 Vinyl LP), -, tracking, predict always.
    {"clicks",       "impulse: 200, Vinyl, tracking 50, automatic",  15, {200,  10, 1, 0, 50, 0}},
    {"clicks",       "impulse: 1000, 78's, tracking 35, predict",    15, {1000, 10, 0, 0, 35, 1}},
    {"clicks",       "impulse: 6000, Vinyl, tracking 0, predict",    15, {6000, 10, 1, 0,  0, 1}},
    {"clicks",       "impulse: 6000, Vinyl, tracking 0, automatic",  15, {6000, 10, 1, 0,  0, 0}},
    {"small clicks", "impulse: 200, Vinyl, tracking 50, automatic",  15, {200,  10, 1, 0, 50, 0}},
    {"small clicks", "impulse: 6000, Vinyl, tracking 0, predict",    15, {6000, 10, 1, 0,  0, 1}},
    {"small clicks", "impulse: 1500, Vinyl, tracking 0, predict",    15, {1500, 10, 1, 0,  0, 1}},
    {"none",         "impulse: 200, Vinyl, tracking 50, automatic",  15, {200,  10, 1, 0, 50, 0}},
    {"none",         "impulse: 1000, 78's, tracking 35, predict",    15, {1000, 10, 0, 0, 35, 1}},
    {"none",         "impulse: 6000, Vinyl, tracking 0, predict",    15, {6000, 10, 1, 0,  0, 1}},
};
// clang-format on

struct Damaged {
    QString file;  // the damaged copy on disk
    double snr;    // of the copy as stored (16-bit)
};

struct Material {
    const char* name;
    std::vector<double> clean;               // interleaved stereo, lead-in included
    std::map<std::string, Damaged> damaged;  // by the rows' damage names
};

std::vector<double> Stereo(const std::vector<double>& left, const std::vector<double>& right)
{
    std::vector<double> x(2 * left.size());
    for (size_t i = 0; i < left.size(); ++i) x[2 * i] = left[i], x[2 * i + 1] = right[i];
    return x;
}

std::vector<double> Plus(std::vector<double> a, const std::vector<double>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] += b[i];
    return a;
}

// SNR of test against clean over the frames after the lead-in, up to half a second from the end
// (300 dB when they are equal).
double Snr(const std::vector<double>& clean, const std::vector<double>& test)
{
    if (test.size() != clean.size()) return -999;
    double s = 0, e = 0;
    for (size_t i = 2 * kLeadIn; i + kRate < clean.size(); ++i) {
        s += clean[i] * clean[i];
        e += (test[i] - clean[i]) * (test[i] - clean[i]);
    }
    return e > 0 ? 10 * std::log10(s / e) : 300.0;
}

Material MakeMaterial(const char* name, const std::vector<double>& mono, const QString& folder)
{
    using namespace restoration;
    Material m{name, {}, {}};
    const std::vector<double> x = AfterSilence(mono, kLeadIn);
    const int frames = int(x.size());
    m.clean = Stereo(x, x);
    const auto hum = MainsHum(frames, 50.0, kHumAmplitude, kRate);
    const auto hum60 = MainsHum(frames, 60.0, kHumAmplitude, kRate);
    const auto hiss = Stereo(WhiteHiss(frames, kHissRms, 1), WhiteHiss(frames, kHissRms, 2));
    const std::pair<const char*, std::vector<double>> copies[] = {
        {"hiss", Plus(m.clean, hiss)},
        {"hum", Plus(m.clean, Stereo(hum, hum))},
        {"hum60", Plus(m.clean, Stereo(hum60, hum60))},
        {"clicks", AddClickTrain(m.clean, kRate, 5)},
        {"small clicks", AddClickTrain(m.clean, kRate, 6, kSmallClickAmplitude)},
        {"none", m.clean},
    };
    for (const auto& [damage, audio] : copies) {
        const QString file = folder + "/" + name + "-" + QString(damage).replace(' ', '-') + ".wav";
        WriteWav16(file, audio, 2, kRate);
        m.damaged[damage] = {file, Snr(m.clean, ReadWav16(file))};
    }
    return m;
}

// The row's filter over the material's damaged copy; the output's SNR, -999 when the run fails.
double RunRow(const Row& row, const Material& m, const QString& folder)
{
    COvFilter* made = nullptr;
    if (CreateFilter(row.type, &made) != 1 || made == nullptr) return -999;
    std::unique_ptr<COvFilter> filter(made);
    auto p = filter->GetParams();
    for (size_t i = 0; i < row.params.size() && i < p.size(); ++i) p[i] = row.params[i];
    filter->SetParams(p);
    const QString in = m.damaged.at(row.damage).file, out = folder + "/out.wav";
    if (auto* noise = dynamic_cast<CContNoiseFilter*>(filter.get()))
        if (!SampleNoiseInto(*noise, in, 0.1, 1.9, folder + "/print.wav")) return -999;
    if (RunThroughBlockLoop(*filter, row.type, in, out) != kRunOk) return -999;
    return Snr(m.clean, ReadWav16(out));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(std::atoi(argv[1]), 4) : 20;
    const QString group = argc > 2 ? QString(argv[2]) : QString();
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString d = dir.path();
    const int frames = seconds * kRate;
    const std::vector<Material> materials = {
        MakeMaterial("chords", restoration::HeldChords(frames, kRate), d),
        MakeMaterial("piano", restoration::StruckChords(frames, kRate), d),
        MakeMaterial("speech", SpeechLike(frames, kRate, 3), d),
    };
    std::printf(
        "%d s of stereo 44.1 kHz audio after a 2 s lead-in; SNR against the clean signal, "
        "damaged -> restored (change)\n",
        seconds);
    std::printf("%-13s %-50s", "damage", "filter and setting");
    for (const Material& m : materials) std::printf(" %-26s", m.name);
    std::printf("\n");
    for (const Row& row : kRows) {
        if (!group.isEmpty() && group != row.damage) continue;
        std::printf("%-13s %-50s", row.damage, row.name);
        for (const Material& m : materials) {
            const double before = m.damaged.at(row.damage).snr;
            const double after = RunRow(row, m, d);
            std::printf(" %5.1f -> %5.1f (%+6.1f)   ", before, after, after - before);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
