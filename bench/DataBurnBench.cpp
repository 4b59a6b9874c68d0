// bench/DataBurnBench.cpp — the data disc burner's Add Folder and burn against xorriso's mkisofs
// emulation on the same tree: 20,000 small files in 200 folders, laid out with DiscLayout and
// burned to a stdio: drive by the burning thread, then `xorriso -as mkisofs -J` writing an image
// of the same tree. Prints both wall times and their ratio (a plain driver:
// data_burn_bench [files]). Plain modes, each a whole process: data_burn_bench tree DIR FILES
// makes the tree, data_burn_bench burn DIR OUT.iso adds it and burns it.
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
#include <cstring>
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

// Add Folder of `tree` into a new layout and a burn of it to the stdio: drive `iso`; the
// seconds the Add Folder took in addSeconds. Returns the burn's result, -1 when no layout.
int DataBurnBenchBurn(const QString& tree, const QString& iso, double& addSeconds, int64_t& bytes,
                      int& fileCount, int& folderCount)
{
    const auto start = std::chrono::steady_clock::now();
    DiscLayout layout;
    QString error;
    if (!layout.Create(error)) {
        std::fprintf(stderr, "layout: %s\n", qPrintable(error));
        return -1;
    }
    layout.AddPath(tree, layout.Root(), bytes, fileCount, folderCount);
    addSeconds = DataBurnBenchSeconds(start);
    CBurningProcessFromTree process;
    DataBurnJob job;
    job.drive.address = {2, "stdio:" + iso};
    job.label = "BENCH";
    BenchReport report;
    process.Start(job, layout, report);
    const int result = report.Wait();
    process.Join();
    return result;
}

QString DataBurnBenchPath(const char* arg)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromLocal8Bit(arg)));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_bAbort = 0;
    double addSeconds = 0;
    int64_t bytes = 0;
    int fileCount = 0, folderCount = 0;
    // Plain modes for bench/data_burn_bench_compare.sh, which times each side as a process.
    if (argc == 4 && std::strcmp(argv[1], "tree") == 0) {
        DataBurnBenchTree(DataBurnBenchPath(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "burn") == 0)
        return DataBurnBenchBurn(DataBurnBenchPath(argv[2]), DataBurnBenchPath(argv[3]), addSeconds,
                                 bytes, fileCount, folderCount) == IDataBurnReport::kDone
                   ? 0
                   : 1;

    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir work;
    const QString tree = work.path() + "/tree";
    DataBurnBenchTree(tree, files);

    auto start = std::chrono::steady_clock::now();
    const int result = DataBurnBenchBurn(tree, work.path() + "/ours.iso", addSeconds, bytes,
                                         fileCount, folderCount);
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
    std::printf(
        "ratio ours / xorriso (ours inside this process; whole processes: "
        "bench/data_burn_bench_compare.sh): %.2f\n",
        ours / theirs);
    return result == IDataBurnReport::kDone && peer == 0 ? 0 : 1;
}
