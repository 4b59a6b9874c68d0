// engine_bench — CWaveBuffer reading a 10-minute stereo 16-bit WAV into internal samples block
// by block and writing it back to a new WAV, against a plain `cp` of the same file in the same
// run. Both report bytes per second; the buffer should stay within 3x of cp.
#include "engine/WaveBuffer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 600;
constexpr int kBlock = 4096;

WAVEFORMATEX Stereo16()
{
    WAVEFORMATEX f;
    f.wFormatTag = 1;
    f.nChannels = 2;
    f.nSamplesPerSec = kRate;
    f.nAvgBytesPerSec = kRate * 4;
    f.nBlockAlign = 4;
    f.wBitsPerSample = 16;
    return f;
}

// The source file, made once per run in a temp folder removed at exit.
struct Fixture {
    QTemporaryDir dir;
    QString source;
    int64_t bytes = 0;

    Fixture()
    {
        source = dir.filePath("source.wav");
        CWaveBuffer b(kBlock, kBlock);
        WAVEFORMATEX f = Stereo16();
        if (b.OpenForWrite(source, f, kWriteCreate) != 0) std::abort();
        std::vector<int32_t> block(kBlock);
        int64_t frame = 0;
        for (int64_t done = 0; done < int64_t(kRate) * kSeconds * 2; done += kBlock) {
            for (int i = 0; i < kBlock; i += 2, ++frame) {
                const double t = double(frame) / kRate;
                block[i] = int32_t(4000000 * std::sin(2 * M_PI * 440 * t));
                block[i + 1] = int32_t(3000000 * std::sin(2 * M_PI * 1000 * t));
            }
            bytes += b.WriteSamples(block.data(), kBlock);
        }
        b.CloseChunks(riff::kDirty);
        b.Close();
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_CopyWithCp(benchmark::State& state)
{
    Fixture& fx = TheFixture();
    const QString target = fx.dir.filePath("cp.wav");
    for (auto _ : state) {
        QProcess cp;
        cp.start("cp", {fx.source, target});
        if (!cp.waitForFinished(-1) || cp.exitCode() != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * fx.bytes);
}

void BM_WaveBufferReadConvertWrite(benchmark::State& state)
{
    Fixture& fx = TheFixture();
    const QString target = fx.dir.filePath("copy.wav");
    for (auto _ : state) {
        CWaveBuffer in(kBlock, kBlock), out(kBlock, kBlock);
        WAVEFORMATEX f = Stereo16();
        if (in.OpenForRead(fx.source, true) != 0 || out.OpenForWrite(target, f, kWriteCreate) != 0)
            state.SkipWithError("open failed");
        for (;;) {
            const int bytes = in.ReadSamples(kBlock);
            if (bytes <= 0) break;
            const int count = int(in.GetWritePointer() - in.GetBlockStart());
            out.WriteSamples(in.GetBlockStart(), count);
        }
        out.CloseChunks(riff::kDirty);
        out.Close();
        in.Close();
    }
    state.SetBytesProcessed(state.iterations() * fx.bytes);
}

}  // namespace

BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WaveBufferReadConvertWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
