// tests/support/FormatFixtures.cpp — see FormatFixtures.h.
#include "FormatFixtures.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>

#include <cmath>
#include <cstring>

// Makes noise waves with sox or ffmpeg and measures what sox reads back. Each tool run goes
// through one blocking call, whose failure turns into false or an empty result in its callers.
// Decoded samples stay interleaved until one channel is picked out, which the level and frequency
// measurements can then take.
bool RunFormatTool(const QString& program, const QStringList& args, QString* stdoutText)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot start fails the wait, as does one still running after two minutes; a
    // crash and a nonzero exit code count as failures too.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (stdoutText) *stdoutText = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

QString FormatTestPath(const QString& name)
{
    return TestFolder() + "/" + name;
}

QString SoxInfo(const QString& file, const QString& field)
{
    QString out;
    if (!RunFormatTool("sox", {"--i", "-" + field, file}, &out)) return {};
    return out.trimmed();
}

std::vector<double> SoxDecode(const QString& file)
{
    const QString raw = file + ".f64";
    if (!RunFormatTool("sox", {file, "-t", "f64", "-e", "floating-point", raw})) return {};
    // The f64 file has no header, so its bytes are the samples and can be copied straight into
    // doubles.
    const QByteArray bytes = ReadFileBytes(raw);
    std::vector<double> v(size_t(bytes.size()) / sizeof(double));
    std::memcpy(v.data(), bytes.constData(), v.size() * sizeof(double));
    return v;
}

std::vector<double> ChannelOf(const std::vector<double>& v, int channel, int channels)
{
    std::vector<double> out;
    for (size_t i = size_t(channel); i < v.size(); i += size_t(channels)) out.push_back(v[i]);
    return out;
}

double Rms(const std::vector<double>& v, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < v.size(); ++i) sum += v[i] * v[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

double ToneFrequency(const std::vector<double>& v, size_t from, size_t to, double rate)
{
    // Interpolated positions of the first and last rising crossing give the period exactly.
    double first = -1, last = -1;
    // Starts at -1 because the first crossing only opens a period: eleven crossings bound ten
    // cycles.
    int cycles = -1;
    for (size_t i = from + 1; i < to && i < v.size(); ++i) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            // The straight line between the two samples gives the fraction: from -1 to 3 it
            // crosses zero at -1 / (-1 - 3) = 0.25 of a sample after i - 1.
            const double at = double(i - 1) + v[i - 1] / (v[i - 1] - v[i]);
            if (first < 0) first = at;
            last = at;
            ++cycles;
        }
    }
    // Ten cycles over 441 samples at 44100 Hz give 10 * 44100 / 441 = 1000 Hz. With fewer than two
    // crossings there is no period to measure, and the result is 0.
    return cycles > 0 ? cycles * rate / (last - first) : 0;
}

bool WriteToolWave(const QString& path, const ToolWave& kind, int frames)
{
    const QString rate = QString::number(kind.rate), channels = QString::number(kind.channels);
    if (QString::fromLatin1(kind.program) == QLatin1String("sox")) {
        return RunFormatTool(
            // -R: the same noise on every run, so that no edit's outcome depends on chance (a
            // peak that happens to sit at the normalize target leaves the file unchanged).
            "sox", {"-R", "-D", "-n", "-r", rate, "-c", channels, "-b", QString::number(kind.bits),
                    "-e", kind.isFloat ? "floating-point" : "signed-integer", path, "synth",
                    QString::number(frames) + "s", "whitenoise", "gain", "-3"});
    }
    const QString codec =
        kind.isFloat ? QStringLiteral("pcm_f32le") : QStringLiteral("pcm_s%1le").arg(kind.bits);
    // The noise source has no end of its own, so atrim sets the length in samples; the fixed seed
    // repeats the same noise on every run.
    return RunFormatTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    "anoisesrc=r=" + rate + ":a=0.5:seed=7", "-af",
                                    "atrim=end_sample=" + QString::number(frames), "-ac", channels,
                                    "-c:a", codec, path});
}
