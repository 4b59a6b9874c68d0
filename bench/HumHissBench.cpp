// spectral_bench — restoration speed and quality of the hum, spectral and pass filters against
// the usual command-line tools, in one run over 10 minutes of generated stereo 44.1 kHz audio:
//   automatic hum filter        vs  ffmpeg -af bandreject at 50/100/150 Hz
//   spectral filter, DSS        vs  ffmpeg -af afftdn
//   low-pass / high-pass        vs  sox lowpass / highpass
// The clean material (music-like and speech-like) is made here and damaged here (mains hum, or
// hiss); each tool runs at the best of a few settings, judged by the SNR of its output against
// the clean signal. Prints one table: seconds, speed ratio to the peer, SNR in dB.
// Usage: spectral_bench [seconds]   (default 600)
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "filters/basic/PassFilter.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/hum/AutoHumFilter.h"
#include "filters/fftfilters/DssFilter.h"
#include "filters/fftfilters/FftBinFilter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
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
            for (int h = 1; h <= 6; ++h) v += std::sin(2 * std::numbers::pi * f * h * i / kRate) / h;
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

// --- WAV files (16-bit stereo PCM) -----------------------------------------------------------

bool WriteWav(const QString& path, const Stereo& x)
{
    std::ofstream f(path.toStdString(), std::ios::binary);
    const uint32_t data = uint32_t(x.size() * 2);
    const auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4); u32(36 + data); f.write("WAVEfmt ", 8); u32(16);
    u16(1); u16(2); u32(kRate); u32(kRate * 4); u16(4); u16(16);
    f.write("data", 4); u32(data);
    std::vector<int16_t> s(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        s[i] = int16_t(std::clamp(std::lround(x[i] * 32767.0), -32768L, 32767L));
    f.write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size() * 2));
    return bool(f);
}

// The data chunk of a 16-bit PCM WAV as full-scale doubles; empty when unreadable.
Stereo ReadWav(const QString& path)
{
    std::ifstream f(path.toStdString(), std::ios::binary);
    char id[4];
    uint32_t size = 0;
    f.seekg(12);
    while (f.read(id, 4) && f.read(reinterpret_cast<char*>(&size), 4)) {
        if (std::memcmp(id, "data", 4) != 0) {
            f.seekg(size + (size & 1), std::ios::cur);
            continue;
        }
        std::vector<int16_t> s(size / 2);
        f.read(reinterpret_cast<char*>(s.data()), std::streamsize(s.size() * 2));
        Stereo x(s.size());
        for (size_t i = 0; i < s.size(); ++i) x[i] = s[i] / 32767.0;
        return x;
    }
    return {};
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
    QFile::remove(out);  // the block loop would ask before overwriting
    o.seconds = Timed([&] {
        g_nChannelMode = 3;
        g_bSelectiveFiltering = false;
        g_bLeftOnly = g_bRightOnly = false;
        g_bAbort = 0;
        g_nSelStart = g_nSelEnd = 0;
        CWaveBuffer source(4096, 4096);
        if (source.OpenForRead(in, true) != 0) return false;
        filter.SetRunning(true);
        FilterRunRequest request;
        request.source = &source;
        request.destination = out;
        request.filterType = filter.GetType();
        request.filter = &filter;
        const int result = CFilterBlockLoop(nullptr).ProcessWithFilter(request);
        filter.SetRunning(false);
        return result == 0;
    });
    o.snr = Snr(clean, ReadWav(out));
    return o;
}

Outcome RunPeer(const QString& program, const QStringList& args, const QString& out,
                const Stereo& clean)
{
    Outcome o;
    o.seconds = Timed([&] { return QProcess::execute(program, args) == 0; });
    o.snr = Snr(clean, ReadWav(out));
    return o;
}

Outcome Best(const std::vector<Outcome>& tries)
{
    Outcome best;
    for (const Outcome& o : tries)
        if (o.snr > best.snr) best = o;
    return best;
}

void Report(const char* what, const char* material, double damagedSnr, const Outcome& ours,
            const char* peer, const Outcome& theirs)
{
    std::printf("%-22s %-7s damaged %6.1f dB | ours %7.2f s %6.1f dB | %-22s %7.2f s %6.1f dB | "
                "speed x%.2f\n",
                what, material, damagedSnr, ours.seconds, ours.snr, peer, theirs.seconds,
                theirs.snr, theirs.seconds / std::max(ours.seconds, 1e-9));
}

QStringList Ffmpeg(const QString& in, const QString& filter, const QString& out)
{
    return {"-v", "error", "-y", "-i", in, "-af", filter, "-c:a", "pcm_s16le", out};
}

COvFilter::FilterParams Params(std::initializer_list<int> values)
{
    COvFilter::FilterParams p{};
    std::copy(values.begin(), values.end(), p.begin());
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 600;
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(name); };
    std::printf("%d s of stereo 44.1 kHz audio per run\n", seconds);

    for (int material = 0; material < 2; ++material) {
        const char* name = material == 0 ? "music" : "speech";
        const Stereo clean = material == 0 ? MusicLike(kRate * seconds) : SpeechLike(kRate * seconds);
        const Stereo hum = WithHum(clean), hiss = WithHiss(clean);
        WriteWav(path("hum.wav"), hum);
        WriteWav(path("hiss.wav"), hiss);

        // Hum: three notches at 50/100/150 Hz.
        CAutoHumFilter autoHum;
        autoHum.SetParams(Params({2}));
        const Outcome oursHum = RunOurs(autoHum, path("hum.wav"), path("o.wav"), clean);
        std::vector<Outcome> peerHum;
        const auto notches = [&](const QString& w50, const QString& w100, const QString& w150) {
            return RunPeer("ffmpeg", Ffmpeg(path("hum.wav"),
                QString("bandreject=f=50:width_type=h:w=%1,bandreject=f=100:width_type=h:w=%2,"
                        "bandreject=f=150:width_type=h:w=%3").arg(w50, w100, w150), path("p.wav")),
                path("p.wav"), clean);
        };
        for (const char* width : {"1", "2", "5", "10"})
            peerHum.push_back(notches(width, width, width));
        Report("automatic hum", name, Snr(clean, hum), oursHum, "ffmpeg bandreject", Best(peerHum));
        // The peer's notches as wide as ours (0.07 octave at the mains frequency, 0.05 at its
        // harmonics): how much of the gap the fixed widths explain.
        Report("  (peer at our widths)", name, Snr(clean, hum), oursHum, "ffmpeg bandreject",
               notches("2.426", "3.466", "5.199"));

        // Hiss: the spectral filter with a curve that keeps the material's band, and DSS.
        std::vector<Outcome> peerHiss;
        for (const char* nr : {"6", "12", "20", "30"})
            peerHiss.push_back(RunPeer("ffmpeg", Ffmpeg(path("hiss.wav"),
                QString("afftdn=nr=%1:nf=-40").arg(nr), path("p.wav")), path("p.wav"), clean));
        const Outcome afftdn = Best(peerHiss);
        // Curves a user draws against hiss: a steep cut above the material's band, or a slope
        // that falls to a quarter at twice that frequency and to nothing at four times.
        std::vector<Outcome> spectral;
        for (int topHz : {2000, 3000, 5000, 8000})
            for (bool slope : {false, true}) {
                if (slope && 4 * topHz >= kRate / 2) continue;
                CSpectralFilter filter;
                filter.SetParams(Params({0, 100, 0, 4, 50, 4}));
                const int bins = 4096;
                const auto bin = [&](int hz) { return int(double(hz) * bins / (kRate / 2)); };
                const int cut = bin(topHz);
                const double u = CSpectralFilter::kUnity;
                if (slope)
                    filter.SetCurve({{0, u, u}, {cut, u, u}, {bin(2 * topHz), u / 4, u / 4},
                                     {bin(4 * topHz), 0, 0}, {bins, 0, 0}}, 5, bins, kRate);
                else
                    filter.SetCurve({{0, u, u}, {cut, u, u}, {cut + 8, 0, 0}, {bins, 0, 0}}, 4, bins,
                                    kRate);
                spectral.push_back(RunOurs(filter, path("hiss.wav"), path("o.wav"), clean));
            }
        Report("spectral filter", name, Snr(clean, hiss), Best(spectral), "ffmpeg afftdn", afftdn);
        std::vector<Outcome> dss;
        for (int attenuation : {5, 10, 20}) {
            CDssFilter filter;
            filter.SetParams(Params({attenuation, 0, 0, 3, 50, 0}));
            dss.push_back(RunOurs(filter, path("hiss.wav"), path("o.wav"), clean));
        }
        Report("dynamic spectral sub.", name, Snr(clean, hiss), Best(dss), "ffmpeg afftdn", afftdn);

        // Pass filters: low-pass against hiss, high-pass against hum.
        std::vector<Outcome> ourLow, soxLow, ourHigh, soxHigh;
        for (int hz : {3000, 5000, 8000}) {
            for (int order : {0, 1, 3}) {
                CLowPassFilter low;
                low.SetParams(Params({order, hz}));
                ourLow.push_back(RunOurs(low, path("hiss.wav"), path("o.wav"), clean));
            }
            soxLow.push_back(RunPeer("sox", {path("hiss.wav"), path("p.wav"), "lowpass",
                                             QString::number(hz)}, path("p.wav"), clean));
        }
        Report("low-pass", name, Snr(clean, hiss), Best(ourLow), "sox lowpass", Best(soxLow));
        for (int hz : {80, 120, 180}) {
            for (int order : {1, 3}) {
                CHighPassFilter high;
                high.SetParams(Params({order, hz}));
                ourHigh.push_back(RunOurs(high, path("hum.wav"), path("o.wav"), clean));
            }
            soxHigh.push_back(RunPeer("sox", {path("hum.wav"), path("p.wav"), "highpass",
                                              QString::number(hz)}, path("p.wav"), clean));
        }
        Report("high-pass", name, Snr(clean, hum), Best(ourHigh), "sox highpass", Best(soxHigh));
    }
    return 0;
}
