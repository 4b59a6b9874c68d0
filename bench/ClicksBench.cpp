// bench/ClicksBench.cpp — click removal and de-clipping against FFmpeg's adeclick and adeclip on
// generated damage, in one run: speed over ten minutes of stereo 44.1 kHz music-like material
// (ours through the real filter block loop, WAV in and WAV out; FFmpeg on the same files), and
// restoration quality as the SNR of each output against the clean signal, on the music and on a
// 20 seconds of speech-like material. WAV files are made and read back by the ffmpeg program (raw
// 32-bit samples in between). Usage: clicks_bench [seconds of music, default 600]; with
// "sweep" ours over a wide grid of de-clipper settings, with "sweep-ffmpeg FILTER..." the given
// ffmpeg filters, on the de-clipping material only.
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "filters/clicks/ClickFilter.h"
#include "filters/clicks/DeClipperFilter.h"
#include "filters/framework/FilterBlockLoop.h"
#include "tests/filters/clicks/ClickSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 44100;
using Clock = std::chrono::steady_clock;

// Interleaved stereo in -1 ... 1.
using Stereo = std::vector<double>;

Stereo Interleave(const std::vector<double>& l, const std::vector<double>& r)
{
    Stereo s(l.size() * 2);
    for (size_t i = 0; i < l.size(); ++i) s[2 * i] = l[i], s[2 * i + 1] = r[i];
    return s;
}

Stereo Clip(Stereo s, double level)
{
    for (double& v : s) v = std::clamp(v, -level, level);
    return s;
}

bool Ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool WriteWav(const QString& path, const Stereo& s, int channels = 2)
{
    const QString raw = path + ".raw";
    QFile f(raw);
    if (!f.open(QIODevice::WriteOnly)) return false;
    std::vector<int32_t> words(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        words[i] = int32_t(std::clamp(std::lround(s[i] * 8388607.0), -8388608L, 8388607L)) * 256;
    f.write(reinterpret_cast<const char*>(words.data()), qint64(words.size() * 4));
    f.close();
    const bool ok =
        Ffmpeg({"-f", "s32le", "-ar", QString::number(kRate), "-ac", QString::number(channels),
                "-i", raw, "-c:a", "pcm_s24le", "-bitexact", path});
    QFile::remove(raw);
    return ok;
}

Stereo ReadWav(const QString& path)
{
    const QString raw = path + ".raw";
    if (!Ffmpeg({"-i", path, "-f", "s32le", "-c:a", "pcm_s32le", raw})) return {};
    QFile f(raw);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QFile::remove(raw);
    Stereo s(size_t(bytes.size() / 4));
    for (size_t i = 0; i < s.size(); ++i) {
        int32_t w;
        std::memcpy(&w, bytes.constData() + 4 * i, 4);
        s[i] = w / 2147483648.0;
    }
    return s;
}

double SnrDb(const Stereo& clean, const Stereo& test)
{
    if (test.size() != clean.size()) return -999.0;
    double signal = 0.0, error = 0.0;
    for (size_t i = 0; i < clean.size(); ++i) {
        signal += clean[i] * clean[i];
        error += (test[i] - clean[i]) * (test[i] - clean[i]);
    }
    return error > 0 ? 10 * std::log10(signal / error) : 300.0;
}

// Our filter through the block loop from in to out; seconds taken, negative on failure.
double RunOurs(COvFilter& filter, const QString& in, const QString& out)
{
    QFile::remove(out);  // the loop would ask before overwriting
    const auto start = Clock::now();
    g_bLeftOnly = g_bRightOnly = false;
    g_bAbort = 0;
    CWaveBuffer source(4096, 4096);  // run whole, in its own channel layout
    if (source.OpenForRead(in, true) != 0) return -1;
    filter.SetRunning(true);
    FilterRunRequest request;
    request.source = &source;
    request.destination = out;
    request.filterType = filter.GetType();
    request.filter = &filter;
    const int result = CFilterBlockLoop(nullptr).ProcessWithFilter(request);
    filter.SetRunning(false);
    if (result != 0) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double RunFfmpeg(const QString& in, const QString& out, const QString& af)
{
    const auto start = Clock::now();
    if (!Ffmpeg({"-i", in, "-af", af, "-c:a", "pcm_s24le", "-bitexact", out})) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void SetClickParams(CClickFilter& f)
{
    COvFilter::FilterParams p{};
    p[CClickFilter::kThreshold] = 6000;  // best found for both materials
    p[CClickFilter::kSize] = 10;
    p[CClickFilter::kRecordingType] = CClickFilter::kVinyl;
    p[CClickFilter::kTracking] = 0;  // the clicks' own envelope would hide them
    p[CClickFilter::kPredictAlways] = 1;
    f.SetParams(p);
}

// The clip level a little below where the material was clipped (percent of full scale), at one
// of the strengths the window offers, or (mono) by prediction; slope 1 takes only the flat top
// into a run, 100 also samples that only creep along near it.
void SetClipParams(CDeClipperFilter& f, double clipLevel, int strength, int predict, int slope,
                   int below = 3)
{
    f.SetParams({int(clipLevel * 100) - below, strength, predict, slope, 0, 0, 0, 0, 0, 0, 0});
}

struct Trial {
    const char* material;
    Stereo clean, damaged;  // interleaved when stereo
    double clipLevel;
    int channels = 2;
};

struct ClipSetting {
    int strength, predict, slope, below;
};

// Ours over the given settings; prints each and the best.
void RunOursOver(const Trial& t, const QString& in, const QString& out,
                 const std::vector<ClipSetting>& settings)
{
    double best = -999.0;
    const ClipSetting* bestSetting = nullptr;
    for (const ClipSetting& s : settings) {
        if (s.predict && t.channels != 1) continue;
        CDeClipperFilter f;
        SetClipParams(f, t.clipLevel, s.strength, s.predict, s.slope, s.below);
        const double time = RunOurs(f, in, out);
        const double snr = SnrDb(t.clean, ReadWav(out));
        std::printf("    ours, %-10s %d slope %3d level -%d %7.2f s  SNR %.2f dB\n",
                    s.predict ? "prediction" : "strength", s.predict ? 0 : s.strength, s.slope,
                    s.below, time, snr);
        if (snr > best) best = snr, bestSetting = &s;
    }
    if (bestSetting)
        std::printf("    ours at best: %s %d, slope %d: SNR %.2f dB\n",
                    bestSetting->predict ? "prediction" : "strength", bestSetting->strength,
                    bestSetting->slope, best);
}

std::vector<Trial> ClipTrials(const Stereo& music, const Stereo& speech,
                              const std::vector<double>& speechLeft)
{
    return {{"music", music, Clip(music, 0.42), 0.42},
            {"speech", speech, Clip(speech, 0.2), 0.2},
            {"speech, mono", speechLeft, Clip(speechLeft, 0.2), 0.2, 1}};
}

// clicks_bench SECONDS sweep: ours over every strength the window offers, slopes 1 to 500,
// clip levels 1 to 10 % below the clipping and prediction, on the de-clipping material only.
int SweepOurs(const std::vector<Trial>& trials, const QString& d)
{
    std::vector<ClipSetting> settings;
    for (int below : {1, 3, 10})
        for (int slope : {1, 20, 100, 500}) {
            for (int strength = 1; strength <= 6; ++strength)
                settings.push_back({strength, 0, slope, below});
            settings.push_back({3, 1, slope, below});
        }
    for (const Trial& t : trials) {
        const QString in = d + "/in.wav", ours = d + "/ours.wav";
        if (!WriteWav(in, t.damaged, t.channels)) return 2;
        std::printf("  %s: damaged SNR %.2f dB\n", t.material, SnrDb(t.clean, ReadWav(in)));
        RunOursOver(t, in, ours, settings);
    }
    return 0;
}

// clicks_bench SECONDS sweep-ffmpeg FILTER...: the given ffmpeg filters on the de-clipping
// material, for finding a peer's best setting.
int SweepFfmpeg(const std::vector<Trial>& trials, const QString& d, const QStringList& filters)
{
    for (const Trial& t : trials) {
        const QString in = d + "/in.wav", theirs = d + "/theirs.wav";
        if (!WriteWav(in, t.damaged, t.channels)) return 2;
        std::printf("  %s: damaged SNR %.2f dB\n", t.material, SnrDb(t.clean, ReadWav(in)));
        for (const QString& af : filters) {
            const double time = RunFfmpeg(in, theirs, af);
            std::printf("    %-40s %7.2f s  SNR %.2f dB\n", qPrintable(af), time,
                        SnrDb(t.clean, ReadWav(theirs)));
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const QString mode = argc > 2 ? QString(argv[2]) : QString();
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString d = dir.path();
    const int musicFrames = seconds * kRate, speechFrames = 20 * kRate;
    const Stereo music =
        Interleave(MusicLike(musicFrames, kRate, 1), MusicLike(musicFrames, kRate, 2));
    const std::vector<double> speechLeft = SpeechLike(speechFrames, kRate, 3);
    const Stereo speech = Interleave(speechLeft, SpeechLike(speechFrames, kRate, 4));

    std::printf(
        "material: %d s stereo 44.1 kHz music-like (speed and SNR), 20 s speech-like (SNR)\n",
        seconds);
    if (mode == "sweep") return SweepOurs(ClipTrials(music, speech, speechLeft), d);
    if (mode == "sweep-ffmpeg") {
        QStringList filters;
        for (int i = 3; i < argc; ++i) filters << argv[i];
        return SweepFfmpeg(ClipTrials(music, speech, speechLeft), d, filters);
    }
    // Click removal.
    const std::vector<const char*> clickSettings = {"adeclick", "adeclick=a=8"};
    // adeclip around its best settings from wider sweeps (sweep-ffmpeg: windows 40 to 100 ms,
    // orders 4 to 25, overlaps 75 to 95 %, thresholds 2 to 10, histogram sizes 300 to 2000, both
    // overlap methods): overlap-save is far better than the default overlap-add on every
    // material; a 70 ms window suits music, 100 ms with 90 % overlap speech.
    const std::vector<const char*> clipSettings = {"adeclip", "adeclip=w=70", "adeclip=w=70:m=s",
                                                   "adeclip=w=100:m=s", "adeclip=w=100:m=s:o=90"};
    // Ours: every strength the window offers at three slopes, and (mono) prediction; a sweep
    // of clip levels and slopes up to 500 found nothing better (clicks_bench 20 sweep).
    std::vector<ClipSetting> ourClipSettings;
    for (int slope : {1, 20, 100}) {
        for (int strength = 1; strength <= 6; ++strength)
            ourClipSettings.push_back({strength, 0, slope, 3});
        ourClipSettings.push_back({3, 1, slope, 3});
    }
    for (int task = 0; task < 2; ++task) {
        const bool clicks = task == 0;
        std::printf("\n%s\n", clicks ? "click removal" : "de-clipping");
        const std::vector<Trial> trials =
            clicks ? std::vector<Trial>{{"music", music, AddClickTrain(music, kRate, 5), 0.42},
                                        {"speech", speech, AddClickTrain(speech, kRate, 6), 0.2}}
                   : ClipTrials(music, speech, speechLeft);
        for (const Trial& t : trials) {
            const QString in = d + "/in.wav", ours = d + "/ours.wav", theirs = d + "/theirs.wav";
            if (!WriteWav(in, t.damaged, t.channels)) return 2;
            std::printf("  %s: damaged SNR %.2f dB\n", t.material, SnrDb(t.clean, ReadWav(in)));
            if (clicks) {
                CClickFilter f;
                SetClickParams(f);
                const double time = RunOurs(f, in, ours);
                std::printf("    ours                     %7.2f s  SNR %.2f dB\n", time,
                            SnrDb(t.clean, ReadWav(ours)));
            } else {
                RunOursOver(t, in, ours, ourClipSettings);
            }
            for (const char* af : clicks ? clickSettings : clipSettings) {
                const double time = RunFfmpeg(in, theirs, af);
                std::printf("    %-24s %7.2f s  SNR %.2f dB\n", af, time,
                            SnrDb(t.clean, ReadWav(theirs)));
            }
        }
    }
    return 0;
}
