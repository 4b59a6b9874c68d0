// mpeg_bench — decoding a 10-minute stereo 128 kbit/s MP3 (made by sox and lame at start-up) to
// 16-bit PCM: our decoder (in memory, and through Mp3Reader from the file as the sample buffer
// reads it) against `mpg123 -s` and `ffmpeg -f s16le`, both writing to /dev/null. Prints the
// best of three runs of each; the ratios set the peers against this program's own decode mode
// run as a whole process (start-up and output included), as the peers are.
// Usage: mpeg_bench [file.mp3]; mpeg_bench decode FILE.mp3 writes the 16-bit PCM that Mp3Reader
// decodes to standard output (the side bench/mpeg_bench_compare.sh times).
#include "engine/codecs/Mp3Reader.h"
#include "engine/mpeg/MpaDecoder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double BestOfThree(const std::function<bool()>& work)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!work()) return -1;
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Our decoder over the file's bytes in memory: frame after frame, output discarded.
bool DecodeInMemory(const QByteArray& file, int64_t& pcmBytes)
{
    const auto* d = reinterpret_cast<const uint8_t*>(file.constData());
    const int n = int(file.size());
    auto dec = std::make_unique<MpaDecoder>();
    mpa_decoder_reset(*dec, 1);
    MpaFrameHeader h;
    int p = 0, size = 0;
    for (; p + 4 <= n; ++p)
        if ((size = mpa_header_parse(d + p, std::min(n - p, 10000), h)) > 0) break;
    if (size <= 0 || !mpa_decoder_setup(*dec, h, size, 0, 0, 0, 24000)) return false;
    uint8_t out[kMpaMaxOutputBytes];
    pcmBytes = 0;
    while (p + 4 <= n) {
        const MpaDecodeResult r = mpa_decode_frame(*dec, d + p, n - p, out);
        if (r.consumed <= 0) {
            ++p;
            continue;
        }
        p += r.consumed;
        pcmBytes += r.written;
    }
    return pcmBytes > 0;
}

bool DecodeThroughReader(const QString& path, int64_t& pcmBytes)
{
    Mp3Reader reader;
    if (reader.Open(path) != Mp3Reader::kOpened) return false;
    std::vector<uint8_t> block(8192);
    pcmBytes = 0;
    for (int got; (got = reader.Read(block.data(), int(block.size()))) > 0;) pcmBytes += got;
    return pcmBytes > 0;
}

// Decodes the file through Mp3Reader and writes the PCM to standard output; 0 on success.
int DecodeToStdout(const QString& path)
{
    Mp3Reader reader;
    if (reader.Open(path) != Mp3Reader::kOpened) {
        std::fprintf(stderr, "mpeg_bench: cannot open %s\n", qPrintable(path));
        return 1;
    }
    std::vector<uint8_t> block(65536);
    int64_t total = 0;
    for (int got; (got = reader.Read(block.data(), int(block.size()))) > 0; total += got)
        if (std::fwrite(block.data(), 1, size_t(got), stdout) != size_t(got)) return 1;
    return total > 0 && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "decode") == 0)
        return DecodeToStdout(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir dir;
    QString mp3 = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("bench.mp3");
    if (argc <= 1) {
        std::printf("making a 10-minute stereo 128 kbit/s MP3 with sox and lame...\n");
        const QString wav = dir.filePath("bench.wav");
        if (!Run("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "600",
                         "pinknoise", "synth", "600", "sine", "mix", "100-10000", "gain", "-4"}) ||
            !Run("lame", {"--quiet", "-b", "128", wav, mp3})) {
            std::fprintf(stderr, "sox or lame failed\n");
            return 1;
        }
    }
    QFile f(mp3);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = f.readAll();
    int64_t memBytes = 0, readerBytes = 0;
    const double ours = BestOfThree([&] { return DecodeInMemory(bytes, memBytes); });
    const double reader = BestOfThree([&] { return DecodeThroughReader(mp3, readerBytes); });
    const QString self = QString::fromLocal8Bit(argv[0]);
    const double process = BestOfThree([&] { return Run(self, {"decode", mp3}); });
    const double mpg123 = BestOfThree([&] { return Run("mpg123", {"-q", "-s", mp3}); });
    const double ffmpeg = BestOfThree([&] {
        return Run("ffmpeg", {"-v", "error", "-i", mp3, "-f", "s16le", "-"});
    });
    std::printf("PCM bytes: %lld (in memory), %lld (reader)\n", (long long)memBytes,
                (long long)readerBytes);
    std::printf("ours, in memory        %7.3f s\n", ours);
    std::printf("ours, Mp3Reader (file) %7.3f s\n", reader);
    std::printf("ours, whole process    %7.3f s   (mpeg_bench decode > /dev/null)\n", process);
    std::printf("mpg123 -s > /dev/null  %7.3f s   ours (process) is %.2fx its speed\n", mpg123,
                mpg123 / process);
    std::printf("ffmpeg -f s16le        %7.3f s   ours (process) is %.2fx its speed\n", ffmpeg,
                ffmpeg / process);
    return 0;
}
