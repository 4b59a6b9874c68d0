// tests/engine/mpeg/MpegFixtures.cpp — see MpegFixtures.h.
#include "MpegFixtures.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

bool RunTool(const QString& program, const QStringList& args, const QString& stdoutFile)
{
    QProcess p;
    if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString MakeSourceWav(const QString& name, int rate, int channels, double seconds)
{
    const QString path = TestFolder() + "/" + name;
    const QString len = QString::number(seconds);
    RunTool("sox",
            {"-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "16", path,
             "synth", len, "pinknoise", "synth", len, "sine", "mix", "200-9000", "gain", "-4"});
    return path;
}

QString MakeMp3(const QString& name, const QString& sourceWav, const QStringList& lameOptions)
{
    const QString path = TestFolder() + "/" + name;
    QStringList args = {"--quiet"};
    args << lameOptions << sourceWav << path;
    return RunTool("lame", args) ? path : QString();
}

QString MakeMp2(const QString& name, const QString& sourceWav, int rate, int channels, int kbps)
{
    const QString path = TestFolder() + "/" + name;
    const bool ok =
        RunTool("ffmpeg", {"-v", "error", "-y", "-i", sourceWav, "-ar", QString::number(rate),
                           "-ac", QString::number(channels), "-c:a", "mp2", "-b:a",
                           QString::number(kbps) + "k", "-f", "mp2", path});
    return ok ? path : QString();
}

namespace {
std::vector<int16_t> Int16s(const QByteArray& bytes)
{
    std::vector<int16_t> v(size_t(bytes.size()) / 2);
    std::memcpy(v.data(), bytes.constData(), v.size() * 2);
    return v;
}
}  // namespace

std::vector<int16_t> DecodeWithMpg123(const QString& file)
{
    const QString out = file + ".mpg123.raw";
    if (!RunTool("mpg123", {"-q", "--no-gapless", "-s", file}, out)) return {};
    return Int16s(ReadFileBytes(out));
}

std::vector<int16_t> DecodeWithFfmpeg(const QString& file)
{
    const QString out = file + ".ffmpeg.raw";
    if (!RunTool("ffmpeg", {"-v", "error", "-y", "-i", file, "-f", "s16le", out})) return {};
    return Int16s(ReadFileBytes(out));
}

std::vector<int16_t> OurDecoding::Samples16() const
{
    std::vector<int16_t> v(pcm.size() / 2);
    std::memcpy(v.data(), pcm.data(), v.size() * 2);
    return v;
}

OurDecoding DecodeWithOurs(const QByteArray& file, int reduction, int convertCode,
                           bool baselineOnly)
{
    OurDecoding result;
    const auto* d = reinterpret_cast<const uint8_t*>(file.constData());
    const int n = int(file.size());
    int p = 0;
    while (p + 10 <= n && std::memcmp(d + p, "ID3", 3) == 0)
        p += 10 + ((d[p + 6] & 127) << 21 | (d[p + 7] & 127) << 14 | (d[p + 8] & 127) << 7 |
                   (d[p + 9] & 127));
    auto dec = std::make_unique<MpaDecoder>();
    mpa_decoder_reset(*dec, 1);
    dec->baselineOnly = baselineOnly ? 1 : 0;
    int size = 0;
    for (; p + 4 <= n; ++p) {
        size = mpa_header_parse(d + p, std::min(n - p, 10000), result.first);
        if (size > 0) break;
    }
    if (size <= 0 || !mpa_decoder_setup(*dec, result.first, size, reduction, 0, convertCode, 24000))
        return result;
    mpa_decoder_get_info(*dec, result.info);
    result.wide = dec->wide != 0;
    uint8_t out[kMpaMaxOutputBytes];
    while (p + 4 <= n) {
        const MpaDecodeResult r = mpa_decode_frame(*dec, d + p, n - p, out);
        if (r.consumed <= 0) {
            ++p;
            ++result.skippedBytes;
            continue;
        }
        p += r.consumed;
        result.pcm.insert(result.pcm.end(), out, out + r.written);
        ++result.frames;
    }
    result.ok = true;
    return result;
}

double SnrDb(const std::vector<int16_t>& test, const std::vector<int16_t>& reference, int channels,
             int maxShift)
{
    double best = -std::numeric_limits<double>::infinity();
    for (int shift = -maxShift; shift <= maxShift; ++shift) {
        const size_t a = size_t(std::max(shift, 0)) * size_t(channels);
        const size_t b = size_t(std::max(-shift, 0)) * size_t(channels);
        if (a >= test.size() || b >= reference.size()) continue;
        const size_t count = std::min(test.size() - a, reference.size() - b);
        double signal = 0, noise = 0;
        for (size_t i = 0; i < count; ++i) {
            const double r = reference[b + i], e = double(test[a + i]) - r;
            signal += r * r;
            noise += e * e;
        }
        best = std::max(best, noise == 0 ? 200.0 : 10.0 * std::log10(signal / noise));
    }
    return best;
}
