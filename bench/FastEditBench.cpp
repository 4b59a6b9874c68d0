// bench/FastEditBench.cpp — the fast-edit cut list as the program runs it (a plain driver).
//   fastedit_bench peaks IN.wav              builds IN's peak file as the display does, keeping
//                                            the markers an old one holds (done once, untimed)
//   fastedit_bench queue IN.wav N            opens IN in fast edit and queues N edits (cuts and
//                                            pastes of one second spread over the recording),
//                                            each saved to IN's session file as the program
//                                            saves it; the session stays
//   fastedit_bench render IN.wav OUT.wav     opens IN's saved session, as the program does when
//                                            the file is opened again, and renders the edited
//                                            stream into OUT (printing the render's own time),
//                                            as Save As does; the session stays, so that the
//                                            same session can be rendered again
//   fastedit_bench drop IN.wav               deletes IN's session and the files it made
//   fastedit_bench start                     starts and ends: the process's start-up alone
//   fastedit_bench cut IN.wav                one cut of ten seconds from the middle: queued in
//                                            the cut list, then in place on a copy of IN
// The edits are queued in a process of their own, as a user queues them over time before a
// Save, so that a timed render is the render alone. bench/fastedit_bench_compare.sh sets the
// render against cp of the same file followed by sync of the copy (the render syncs its file).
#include "document/CutList.h"
#include "engine/PeakFile.h"
#include "engine/PeakFileFormat.h"
#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/profile/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <vector>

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

// The recording's cut list, its saved session resumed (or a new one started).
bool BenchOpen(const QString& in, BenchWave& wave, CCutList& list)
{
    return BenchInfo(in, wave) && list.Open(in, wave.format, wave.bytes, false) == 0;
}

int BenchQueue(const QString& in, int edits)
{
    BenchWave wave;
    CCutList list;
    if (!BenchOpen(in, wave, list)) return 1;
    const QString paste = BenchPasteFile(in, wave);
    const uint32_t second = wave.format.nAvgBytesPerSec;
    for (int i = 0; i < edits; ++i) {
        const uint32_t at = uint32_t(uint64_t(list.GetLength() - 2 * second) * i / edits);
        const uint32_t aligned = at - at % wave.format.nBlockAlign;
        const int result = i % 2 ? list.AddCutEdit(aligned, aligned + second / 2)
                                 : list.AddPasteOverEdit(paste, aligned, aligned + second);
        if (result != 0) return 1;
    }
    return 0;
}

int BenchRender(const QString& in, const QString& out)
{
    BenchWave wave;
    CCutList list;
    if (!BenchOpen(in, wave, list)) return 1;
    if (list.History().size() < 2) {
        std::fprintf(stderr, "fastedit_bench: %s has no queued edits (queue first)\n",
                     qPrintable(in));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const bool rendered = list.RenderToFile(out);
    std::printf("render in the process: %.3f s\n", double(timer.nsecsElapsed()) / 1e9);
    return rendered ? 0 : 1;
}

int BenchDrop(const QString& in)
{
    BenchWave wave;
    CCutList list;
    if (!BenchOpen(in, wave, list)) return 1;
    list.Reset(false);
    return 0;
}

int BenchCut(const QString& in)
{
    BenchWave wave;
    CCutList list;
    if (!BenchOpen(in, wave, list)) return 1;
    const uint32_t middle = wave.bytes / 2 - (wave.bytes / 2) % wave.format.nBlockAlign;
    const uint32_t span = 10 * wave.format.nAvgBytesPerSec;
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
        std::fprintf(stderr,
                     "usage: fastedit_bench start | peaks|cut|drop IN.wav | queue IN.wav N"
                     " | render IN.wav OUT.wav\n");
        return 2;
    }
    const QString temp = QDir::tempPath() + QStringLiteral("/fastedit_bench");
    QDir().mkpath(temp);
    SetProfileFolder(temp);  // the bench's temp folder setting stays out of the user's settings
    settings::kTempPath.Write(temp);
    const QString in = QDir(args[2]).absolutePath();
    if (args[1] == QLatin1String("peaks")) {  // as the display builds it: keeping its markers
        const std::vector<WAVEMARKER> kept =
            peakfile::StoredMarkers(CWaveUtils::PeakFileNameOf(in));
        const int count = int(kept.size());
        return CPeakFile().BuildFromWave(in, 0, 0, kept.data(), &count) != 0;
    }
    if (args[1] == QLatin1String("queue") && args.size() >= 4)
        return BenchQueue(in, args[3].toInt());
    if (args[1] == QLatin1String("render") && args.size() >= 4)
        return BenchRender(in, QDir(args[3]).absolutePath());
    if (args[1] == QLatin1String("drop")) return BenchDrop(in);
    if (args[1] == QLatin1String("cut")) return BenchCut(in);
    return 2;
}
