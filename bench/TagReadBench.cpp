// bench/TagReadBench.cpp — tag_read_bench: what reading the tags of crafted files costs, as
// Tune Library > Add File reads them: an MP3 whose ID3v2 tag holds three compressed frames that
// each inflate to 400 MiB (1.2 MB on disk), the same MP3 with a plain tag, a 59-byte WMA whose
// header claims 30 bytes but counts an extended content description of 65,535 records, and a
// WMA made by ffmpeg (when the ffmpeg program is there). Each read runs in a child process of
// its own, so that its peak memory is its own; prints seconds, CPU seconds and the child's peak
// resident memory (the process's start included) for each file.
// usage: tag_read_bench [REPEATS]
#include "engine/codecs/Id3TagFile.h"
#include "library/WmaTagFile.h"
#include "tests/support/Id3Bytes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// A zlib stream of `bytes` zero bytes, deflated a block at a time (never held whole).
QByteArray DeflatedZeros(uint64_t bytes)
{
    z_stream stream{};
    deflateInit(&stream, 9);
    static unsigned char zeros[1 << 16] = {};
    static unsigned char out[1 << 16];
    QByteArray result;
    for (uint64_t left = bytes;;) {
        const auto now = uInt(std::min<uint64_t>(left, sizeof zeros));
        left -= now;
        stream.next_in = zeros;
        stream.avail_in = now;
        const int flush = left ? Z_NO_FLUSH : Z_FINISH;
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            result.append(reinterpret_cast<const char*>(out),
                          qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
        if (!left) break;
    }
    deflateEnd(&stream);
    return result;
}

// An ID3v2.3 tag of frames, then an MPEG frame header and some silence.
QByteArray Mp3WithFrames(const QList<QByteArray>& frames)
{
    QByteArray body;
    for (const QByteArray& f : frames) body += f;
    const QByteArray tag =
        "ID3\x03" + QByteArray(2, '\0') + SynchSafe(uint32_t(body.size())) + body;
    return tag + QByteArray::fromHex("fffb9064") + QByteArray(4096, '\0');
}

QByteArray TextFrame(const char* id, const QByteArray& text)
{
    const QByteArray data = '\0' + text;
    return id + BigEndian(uint32_t(data.size())) + QByteArray(2, '\0') + data;
}

// Compressed, its inflated size first: 400 MiB of zeros (the first byte, zero, is the text
// encoding).
QByteArray BombFrame(const char* id)
{
    constexpr uint32_t kInflated = 400u << 20;
    const QByteArray data = BigEndian(kInflated) + DeflatedZeros(kInflated);
    return id + BigEndian(uint32_t(data.size())) + '\0' + char(0x80) + data;
}

QByteArray CraftedWma()
{
    QByteArray header = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
    header += QByteArray::fromHex(
        "1e00000000000000"
        "01000000"
        "0102");  // 30 bytes, 1 object
    QByteArray object = QByteArray::fromHex("40a4d0d207e3d21197f000a0c95ea850");
    object += QByteArray::fromHex(
        "1d00000000000000"
        "ffff"
        "000000");  // 29 bytes, 65,535 records
    return header + object;
}

struct Measure {
    double seconds = 0, cpu = 0;
    long peakKb = 0;
    bool ok = false;
};

// Runs read in a child; its wall time, CPU time and peak resident memory.
Measure InChild(const std::function<bool()>& read)
{
    Measure m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) _exit(read() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.peakKb = usage.ru_maxrss;
    m.ok = WIFEXITED(status);
    return m;
}

void Report(const char* what, qint64 fileBytes, const Measure& m)
{
    std::printf("%-44s %9lld bytes  %7.3f s  %7.3f s CPU  peak %7.1f MB%s\n", what,
                static_cast<long long>(fileBytes), m.seconds, m.cpu, double(m.peakKb) / 1024.0,
                m.ok ? "" : "  (the child died)");
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    const QString bombs = folder.filePath("bombs.mp3");
    const QByteArray bomb = BombFrame("TXXX");
    Write(bombs, Mp3WithFrames(
                     {TextFrame("TIT2", "Title"), bomb, bomb, bomb, TextFrame("TPE1", "Artist")}));
    const QString plain = folder.filePath("plain.mp3");
    Write(plain, Mp3WithFrames({TextFrame("TIT2", "Title"), TextFrame("TPE1", "Artist")}));
    const QString craftedWma = folder.filePath("count.wma");
    Write(craftedWma, CraftedWma());
    const QString normalWma = folder.filePath("normal.wma");
    const bool haveWma =
        QProcess::execute("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i", "sine=duration=1",
                                     "-c:a", "wmav2", "-metadata", "title=Title", normalWma}) == 0;

    const auto id3 = [](const QString& path) {
        return [path] {
            Id3TagTexts texts;
            return CId3TagFile::Read(path, texts);
        };
    };
    const auto wma = [](const QString& path) {
        return [path] {
            TUNERECORD record;
            ReadWmaAttributes(path, record);
            return true;
        };
    };
    for (int n = 0; n < repeats; ++n) {
        Report("MP3, three 400 MiB compressed frames", QFile(bombs).size(), InChild(id3(bombs)));
        Report("MP3, plain tag", QFile(plain).size(), InChild(id3(plain)));
        Report("WMA, 65,535 records past a 30-byte header", QFile(craftedWma).size(),
               InChild(wma(craftedWma)));
        if (haveWma) Report("WMA made by ffmpeg", QFile(normalWma).size(), InChild(wma(normalWma)));
    }
    return 0;
}
