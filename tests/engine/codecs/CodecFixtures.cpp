// tests/engine/codecs/CodecFixtures.cpp — see CodecFixtures.h.
#include "CodecFixtures.h"

#include "engine/RunGlobals.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

// Makes sound fixtures with sox and ffmpeg and measures how closely two decodings agree.
// Compressed files are decoded through a raw 16-bit file into doubles, which BestSnrDb first
// aligns by a lag found on a middle window and then compares over their whole overlap. Separate
// helpers run work in a child process with reduced rights and raise the global g_bAbort from
// progress reports.
QString MakeToneWave(const QString& name, int rate, int channels, double seconds)
{
    const QString path = FormatTestPath(name);
    // No dither: the fixture must be the same on every run.
    QStringList args = {"-D",
                        "-n",
                        "-r",
                        QString::number(rate),
                        "-c",
                        QString::number(channels),
                        "-b",
                        "16",
                        path,
                        "synth",
                        QString::number(seconds),
                        "sine",
                        "440"};
    if (channels == 2)
        args << "sine"
             << "660";
    args << "gain"
         << "-6";
    return RunFormatTool("sox", args) ? path : QString();
}

int RunUnprivileged(const std::function<int()>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group must go first: once the user ID is dropped, the process may no longer change
        // its group. Exit code 99 reports a failed drop, so work never runs as root.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(work());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool FfmpegConvert(const QString& source, const QStringList& args, const QString& destination)
{
    return RunFormatTool(
        "ffmpeg", QStringList{"-y", "-v", "error", "-i", source} + args + QStringList{destination});
}

std::vector<double> FfmpegDecode(const QString& file, int channels)
{
    const QString raw = file + ".s16";
    QStringList args = {"-f", "s16le"};
    if (channels > 0) args << "-ac" << QString::number(channels);
    if (!FfmpegConvert(file, args, raw)) return {};
    return Pcm16ToDoubles(ReadFileBytes(raw));
}

std::vector<double> Pcm16ToDoubles(const QByteArray& bytes)
{
    // The integer division drops an odd last byte: 5 bytes give 2 samples.
    std::vector<double> v(size_t(bytes.size()) / 2);
    for (size_t i = 0; i < v.size(); ++i) {
        int16_t s;
        std::memcpy(&s, bytes.constData() + 2 * i, 2);
        // -32768 becomes exactly -1.0, and 32767 stays just below 1.
        v[i] = s / 32768.0;
    }
    return v;
}

namespace {

// The lag of b against a (frames) with the least squared difference over a window in the
// middle, all channels counted.
int BestLag(const std::vector<double>& a, const std::vector<double>& b, int channels, int maxLag)
{
    const long frames = long(std::min(a.size(), b.size()) / size_t(channels));
    const long window = std::min<long>(8192, frames / 2);
    // With 88200 frames the window is 8192 long and starts at 40004, leaving room to shift either
    // way.
    const long from = (frames - window) / 2;
    int best = 0;
    double bestError = std::numeric_limits<double>::infinity();
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        // Short inputs cannot hold every shift, so a lag that would read outside the common length
        // is skipped. Lag 0 always fits.
        if (from + lag < 0 || from + window + lag > frames) continue;
        double error = 0;
        for (long i = from * channels; i < (from + window) * channels; ++i) {
            // A positive lag means b runs late: frame i of a is matched with frame i + lag of b.
            const double d = a[size_t(i)] - b[size_t(i + long(lag) * channels)];
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

}  // namespace

double BestSnrDb(const std::vector<double>& a, const std::vector<double>& b, int channels,
                 int maxLag)
{
    if (a.empty() || b.empty() || channels < 1) return -std::numeric_limits<double>::infinity();
    // Whole frames are shifted, so left is never compared with right.
    const long shift = long(BestLag(a, b, channels, maxLag)) * channels;
    double signal = 0, error = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const long j = long(i) + shift;
        if (j < 0 || size_t(j) >= b.size()) continue;
        signal += a[i] * a[i];
        error += (a[i] - b[size_t(j)]) * (a[i] - b[size_t(j)]);
    }
    if (signal <= 0) return -std::numeric_limits<double>::infinity();
    // Identical samples would divide by zero, so they score 200 dB. An error of a thousandth of
    // the signal's energy scores 30 dB.
    return error <= 0 ? 200.0 : 10 * std::log10(signal / error);
}

void StopAfterProgress::Count()
{
    // Starting from 1, the first report already sets the flag. It is not cleared here, so the
    // caller must reset it.
    if (--m_after <= 0) g_bAbort = 1;
}
