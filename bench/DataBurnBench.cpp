// bench/DataBurnBench.cpp — the data disc burner's Add Folder and burn against xorriso's mkisofs
// emulation on the same tree: 20,000 small files in 200 folders, laid out with DiscLayout and
// burned to a stdio: drive by the burning thread, then `xorriso -as mkisofs -J` writing an image
// of the same tree. Prints both wall times and their ratio (a plain driver:
// data_burn_bench [files]).
#include "discs/burn/DataBurnProcess.h"
#include "discs/burn/DiscLayout.h"
#include "engine/RunGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

class BenchReport final : public IDataBurnReport {
public:
    void Status(int, const QString&) override {}
    void Percent(int) override {}
    void Finished(int result) override
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_result = result;
        m_done.notify_all();
    }
    bool AskNonExclusive() override { return false; }
    int Wait()
    {
        std::unique_lock<std::mutex> g(m_lock);
        m_done.wait(g, [this] { return m_result >= 0; });
        return m_result;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    int m_result = -1;
};

void DataBurnBenchTree(const QString& root, int files)
{
    const int perFolder = 100;
    for (int i = 0; i < files; ++i) {
        const QString folder =
            root + QStringLiteral("/dir%1").arg(i / perFolder, 3, 10, QChar('0'));
        if (i % perFolder == 0) QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/file%1.txt").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(512 + (i * 37) % 3584, char('a' + i % 26)));
    }
}

double DataBurnBenchSeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir work;
    const QString tree = work.path() + "/tree";
    DataBurnBenchTree(tree, files);
    g_bAbort = 0;

    auto start = std::chrono::steady_clock::now();
    DiscLayout layout;
    QString error;
    if (!layout.Create(error)) {
        std::fprintf(stderr, "layout: %s\n", qPrintable(error));
        return 1;
    }
    int64_t bytes = 0;
    int fileCount = 0, folderCount = 0;
    layout.AddPath(tree, layout.Root(), bytes, fileCount, folderCount);
    const double addSeconds = DataBurnBenchSeconds(start);
    CBurningProcessFromTree process;
    DataBurnJob job;
    job.drive.address = {2, "stdio:" + work.path() + "/ours.iso"};
    job.label = "BENCH";
    BenchReport report;
    process.Start(job, layout, report);
    const int result = report.Wait();
    process.Join();
    const double ours = DataBurnBenchSeconds(start);

    start = std::chrono::steady_clock::now();
    const int peer = QProcess::execute(
        "xorriso", {"-as", "mkisofs", "-J", "-quiet", "-o", work.path() + "/peer.iso", tree});
    const double theirs = DataBurnBenchSeconds(start);
    std::printf("files %d (%d in layout, %d folders, %.1f MB)\n", files, fileCount, folderCount,
                double(bytes) / 1048576.0);
    std::printf("ours: add folder %.2f s, add + burn %.2f s (result %d)\n", addSeconds, ours,
                result);
    std::printf("xorriso -as mkisofs -J: %.2f s (exit %d)\n", theirs, peer);
    std::printf("ratio ours / xorriso: %.2f\n", ours / theirs);
    return result == IDataBurnReport::kDone && peer == 0 ? 0 : 1;
}
