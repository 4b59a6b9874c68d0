// bench/FilterBench.cpp — filter_bench: runs any filter of the factory table over a WAV file the
// way the program does (CWaveBuffer source, the real block loop, a WAV destination) and reports
// the time and how many times faster than real time it ran. Parameters come from a preset file
// and/or the command line; for the continuous noise filter a noise print can be sampled first
// from a stretch of the input, as the dialog's Sample Noise does. Settings and presets live in a
// temporary folder for the run, so the user's own are never read or changed.
#include "BenchRuns.h"
#include "platform/profile/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

const char* const kUsage =
    "usage: filter_bench TYPE PRESET.pst|- IN.wav OUT.wav [options]\n"
    "  TYPE              filter type id of the factory table (8: continuous noise)\n"
    "  PRESET.pst        preset file to load first, or - for the filter's defaults\n"
    "options:\n"
    "  --params a,b,...  the eleven parameters (leading ones only are fine), after the preset\n"
    "  --noise FROM TO   sample the noise print from seconds FROM..TO of IN.wav first\n"
    "  --old-fft         continuous noise filter: the FFTPACK-order transform\n";

struct Options {
    int type = -1;
    QString preset, input, output;
    std::vector<int> params;
    std::optional<std::pair<double, double>> noise;
    bool oldFft = false;
};

std::optional<Options> ParseArguments(const QStringList& args)
{
    if (args.size() < 5) return std::nullopt;
    Options o;
    bool ok = false;
    o.type = args[1].toInt(&ok);
    if (!ok) return std::nullopt;
    o.preset = args[2] == "-" ? QString() : QFileInfo(args[2]).absoluteFilePath();
    o.input = QFileInfo(args[3]).absoluteFilePath();
    o.output = QFileInfo(args[4]).absoluteFilePath();
    for (int i = 5; i < args.size(); ++i) {
        if (args[i] == "--params" && i + 1 < args.size()) {
            for (const QString& v : args[++i].split(',', Qt::SkipEmptyParts)) {
                o.params.push_back(v.toInt(&ok));
                if (!ok) return std::nullopt;
            }
        } else if (args[i] == "--noise" && i + 2 < args.size()) {
            bool ok2 = false;
            o.noise = std::make_pair(args[i + 1].toDouble(&ok), args[i + 2].toDouble(&ok2));
            if (!ok || !ok2 || o.noise->second <= o.noise->first) return std::nullopt;
            i += 2;
        } else if (args[i] == "--old-fft") {
            o.oldFft = true;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

bool LoadPresetFile(COvFilter& filter, const QString& file)
{
    const QString folder = filter.GetFolderPath();
    const QString copy = folder + "/bench.pst";
    if (!QDir().mkpath(folder) || !QFile::copy(file, copy)) return false;
    return filter.LoadPreset("bench") == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = ParseArguments(app.arguments());
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) return 1;
    // Settings, presets and the program's data folder all live in the scratch folder. The presets
    // get there through the data folder's default, not through a written setting: a settings
    // write locks and syncs the file, which on a busy disk cost more than a short run.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path()));
    SetProfileFolder(scratch.path());

    COvFilter* made = nullptr;
    if (CreateFilter(options->type, &made) != 1 || made == nullptr) {
        std::fprintf(stderr, "filter_bench: type %d is not a filter of the factory table\n",
                     options->type);
        return 2;
    }
    std::unique_ptr<COvFilter> filter(made);
    if (!options->preset.isEmpty() && !LoadPresetFile(*filter, options->preset)) {
        std::fprintf(stderr, "filter_bench: cannot load preset %s\n", qPrintable(options->preset));
        return 2;
    }
    if (!options->params.empty()) {
        auto p = filter->GetParams();
        for (size_t i = 0; i < options->params.size() && i < p.size(); ++i)
            p[i] = options->params[i];
        filter->SetParams(p);
    }
    auto* noise = dynamic_cast<CContNoiseFilter*>(filter.get());
    if (noise != nullptr && options->oldFft) noise->SetUseOldFft(true);
    if (options->noise) {
        if (noise == nullptr ||
            !SampleNoiseInto(*noise, options->input, options->noise->first, options->noise->second,
                             scratch.path() + "/noise.wav")) {
            std::fputs("filter_bench: cannot sample a noise print (continuous noise filter only)\n",
                       stderr);
            return 1;
        }
    }

    CWaveBuffer probe(4096, 4096);
    if (probe.OpenForRead(options->input, true) != 0) {
        std::fprintf(stderr, "filter_bench: cannot read %s\n", qPrintable(options->input));
        return 1;
    }
    const double seconds = double(probe.GetDataLength()) / probe.GetAvgBytesPerSec();
    probe.Close();
    QFile::remove(options->output);  // outside the timed run
    const auto start = std::chrono::steady_clock::now();
    const int result = RunThroughBlockLoop(*filter, options->type, options->input, options->output);
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != kRunOk) {
        std::fprintf(stderr, "filter_bench: the run failed with code %d\n", result);
        return 1;
    }
    std::printf("%s: %.3f s for %.1f s of audio, %.1f x real time\n",
                qPrintable(filter->GetTitle()), elapsed, seconds, seconds / elapsed);
    return 0;
}
