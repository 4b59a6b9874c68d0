// bench/FastEditBench.cpp — the fast-edit cut list as the program runs it (a plain driver).
//   fastedit_bench peaks IN.wav              builds IN's peak file (done once, untimed)
//   fastedit_bench render IN.wav OUT.wav N   opens IN in fast edit, queues N edits (cuts and
//                                            pastes of one second spread over the recording),
//                                            renders the edited stream into OUT (printing the
//                                            render's own time) and deletes the session
//   fastedit_bench start                     starts and ends: the process's start-up alone
//   fastedit_bench cut IN.wav                one cut of ten seconds from the middle: queued in
//                                            the cut list, then in place on a copy of IN
// bench/fastedit_bench_compare.sh sets the render against cp of the same file.
#include "document/CutList.h"
#include "engine/PeakFile.h"
#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

struct BenchWave {
    WAVEFORMATEX format;
    uint32_t bytes = 0;
};

bool BenchInfo(const QString& path, BenchWave& wave)
{
    int channels = 0, rate = 0, align = 0, bits = 0;
    if (wavefile::GetFileInfo(path, wave.bytes, channels, rate, &align, &bits, true, nullptr,
                             nullptr) != 0)
        return false;
    wave.format.nChannels = uint16_t(channels);
    wave.format.nSamplesPerSec = uint32_t(rate);
    wave.format.nBlockAlign = uint16_t(align);
    wave.format.wBitsPerSample = uint16_t(bits);
    wave.format.nAvgBytesPerSec = uint32_t(rate) * uint32_t(align);
    return true;
}

// One second of the recording itself, written as the paste material.
QString BenchPasteFile(const QString& in, const BenchWave& wave)
{
    const QString paste = MakeTempWaveName();
    return CWaveUtils().CopyRangeToFile(in, paste, 0, wave.format.nAvgBytesPerSec, 0, 0) != 0
               ? paste
               : QString();
}

int BenchRender(const QString& in, const QString& out, int edits)
{
    BenchWave wave;
    if (!BenchInfo(in, wave)) return 1;
    CCutList list;
    if (list.Open(in, wave.format, wave.bytes, false) != 0) return 1;
    const QString paste = BenchPasteFile(in, wave);
    const uint32_t second = wave.format.nAvgBytesPerSec;
    for (int i = 0; i < edits; ++i) {
        const uint32_t at = uint32_t(uint64_t(list.GetLength() - 2 * second) * i / edits);
        const uint32_t aligned = at - at % wave.format.nBlockAlign;
        const int result = i % 2 ? list.AddCutEdit(aligned, aligned + second / 2)
                                 : list.AddPasteOverEdit(paste, aligned, aligned + second);
        if (result != 0) return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const bool rendered = list.RenderToFile(out);
    std::printf("render in the process: %.3f s\n", double(timer.nsecsElapsed()) / 1e9);
    list.Reset(false);
    return rendered ? 0 : 1;
}

int BenchCut(const QString& in)
{
    BenchWave wave;
    if (!BenchInfo(in, wave)) return 1;
    const uint32_t middle = wave.bytes / 2 - (wave.bytes / 2) % wave.format.nBlockAlign;
    const uint32_t span = 10 * wave.format.nAvgBytesPerSec;
    CCutList list;
    if (list.Open(in, wave.format, wave.bytes, false) != 0) return 1;
    QElapsedTimer timer;
    timer.start();
    const int queued = list.AddCutEdit(middle, middle + span);
    const double queuedMs = timer.nsecsElapsed() / 1e6;
    list.Reset(false);
    const QString copy = in + QStringLiteral(".cut.wav");
    QFile::remove(copy);
    if (queued != 0 || !QFile::copy(in, copy)) return 1;
    timer.restart();
    const int done = CWaveUtils().DeleteRange(copy, middle, middle + span);
    const double inPlaceMs = timer.nsecsElapsed() / 1e6;
    QFile::remove(copy);
    QFile::remove(CWaveUtils::PeakFileNameOf(copy));
    std::printf("cut of 10 s from the middle: queued %.2f ms, in place %.1f ms\n", queuedMs,
                inPlaceMs);
    return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 2 && args[1] == QLatin1String("start")) return 0;
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: fastedit_bench start | peaks|render|cut IN.wav [OUT.wav N]\n");
        return 2;
    }
    g_strTempPath = QDir::tempPath() + QStringLiteral("/fastedit_bench");
    QDir().mkpath(g_strTempPath);
    const QString in = QDir(args[2]).absolutePath();
    if (args[1] == QLatin1String("peaks")) {
        const int noMarkers = 0;
        return CPeakFile().BuildFromWave(in, 0, 0, nullptr, &noMarkers) != 0;
    }
    if (args[1] == QLatin1String("render") && args.size() >= 5)
        return BenchRender(in, QDir(args[3]).absolutePath(), args[4].toInt());
    if (args[1] == QLatin1String("cut")) return BenchCut(in);
    return 2;
}
