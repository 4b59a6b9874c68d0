// bench/BatchBench.cpp — batch_bench: the batch run and the multi-filter chain as the program
// runs them, timed by the comparison script (a plain driver):
//   batch_bench batch GAIN_TENTHS_DB OUTDIR IN...   File Conversion gain over every file into
//                                                   OUTDIR (WAV, MP3 and WMA files, read as the
//                                                   program reads them)
//   batch_bench chain IN.wav OUT.wav TYPE[:p0,p1,...]... one chain of those nodes, one run
// Settings and presets live in a temporary folder for the run.
#include "dialogs/batch/BatchRun.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/codecs/CodecSources.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/chain/FilterChain.h"
#include "filters/effects/FileConversionFilter.h"
#include "platform/profile/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int BenchBatch(const QStringList& args)
{
    if (args.size() < 5) return 2;
    CFileConversionFilter gain;
    const int tenths = args[2].toInt();
    gain.SetParams({tenths, tenths, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    BatchJob job;
    job.destination = {true, QFileInfo(args[3]).absoluteFilePath(), true};
    for (int i = 4; i < args.size(); ++i)
        job.settings.files << QFileInfo(args[i]).absoluteFilePath();
    job.filter = &gain;
    return CBatchRun(job).RunFilterFiles() == BatchResult::kDone ? 0 : 1;
}

int BenchChain(const QStringList& args)
{
    if (args.size() < 5) return 2;
    CFilterChain chain;
    for (int i = 4; i < args.size(); ++i) {
        const QStringList parts = args[i].split(':');
        const int at = chain.InsertType(parts[0].toInt());
        if (at < 0) return 2;
        if (parts.size() < 2) continue;
        COvFilter::FilterParams params = chain.Node(at).filter->GetParams();
        const QStringList values = parts[1].split(',', Qt::SkipEmptyParts);
        for (int k = 0; k < values.size() && k < COvFilter::kParamCount; ++k)
            params[size_t(k)] = values[k].toInt();
        chain.Node(at).filter->SetParams(params);
    }
    const QString output = QFileInfo(args[3]).absoluteFilePath();
    QFile::remove(output);
    CWaveBuffer source(4096, 4096);
    if (source.OpenForRead(QFileInfo(args[2]).absoluteFilePath(), true) != 0) return 1;
    FilterRunRequest request;  // the whole file, in the chain's channel mode
    request.source = &source;
    request.destination = output;
    request.filterType = FilterType::kMultiFilter;
    request.chain = &chain;
    return CFilterBlockLoop(nullptr).ProcessWithFilter(request) == kRunOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallCodecSources();  // as the program does at start: MP3 and WMA files are read
    QTemporaryDir settings;
    SetProfileFolder(settings.path());
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int result = mode == "batch" ? BenchBatch(args) : mode == "chain" ? BenchChain(args) : 2;
    if (result == 2)
        std::fprintf(stderr,
                     "usage: batch_bench batch GAIN_TENTHS_DB OUTDIR IN...\n"
                     "       batch_bench chain IN.wav OUT.wav TYPE[:p0,p1,...]...\n");
    return result;
}
