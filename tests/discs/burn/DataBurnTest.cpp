// tests/discs/burn/DataBurnTest.cpp — the data disc for real: a libisofs layout of files and
// folders burned to stdio: drives and read back by isoinfo, a second session importing the
// first, and real failures (a full device, a full disk under an image file, a vanished folder, a
// cancel on a slowly drained FIFO).
#include "discs/burn/BurnService.h"
#include "discs/burn/DataBurnProcess.h"
#include "discs/burn/DiscLayout.h"
#include "discs/burn/LibburnRecorder.h"
#include "engine/RunGlobals.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WriteFault.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <functional>
#include <thread>

namespace {

class WaitingReport final : public IDataBurnReport {
public:
    void Status(int level, const QString& text) override
    {
        std::lock_guard<std::mutex> g(m_lock);
        statuses.push_back({level, text});
    }
    void Percent(int p) override
    {
        std::lock_guard<std::mutex> g(m_lock);
        percents.push_back(p);
    }
    void Finished(int result) override
    {
        std::lock_guard<std::mutex> g(m_lock);
        results.push_back(result);
    }
    bool AskNonExclusive() override { return false; }
    // Polls under the lock rather than waiting on a condition with a steady-clock timeout:
    // ThreadSanitizer does not see that such a wait gives the lock up and takes it again.
    bool WaitFinished(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            {
                std::lock_guard<std::mutex> g(m_lock);
                if (!results.empty()) return true;
            }
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool HasStatus(const QString& text)
    {
        std::lock_guard<std::mutex> g(m_lock);
        for (const auto& s : statuses)
            if (s.second == text) return true;
        return false;
    }
    int PercentCount()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return int(percents.size());
    }
    std::vector<std::pair<int, QString>> statuses;
    std::vector<int> percents, results;

private:
    std::mutex m_lock;
};

QString DataBurnTestTree()
{
    const QString root = TestFolder() + "/src";
    QDir().mkpath(root + "/Folder/Inner");
    WriteFileBytes(root + "/Folder/a.txt", QByteArray(5000, 'a'));
    WriteFileBytes(root + "/Folder/Inner/b.bin", QByteArray(70000, 'b'));
    WriteFileBytes(root + "/Folder/empty.dat", QByteArray());
    WriteFileBytes(root + "/Folder/" + QString(120, 'L') + ".long.txt", QByteArray(10, 'l'));
    WriteFileBytes(root + QString::fromUtf8("/Folder/Grüße_東京.txt"), QByteArray(3, 'u'));
    WriteFileBytes(root + "/single.txt", QByteArray(1234, 's'));
    return root;
}

// A new layout holding `path` (a file or a folder) in its root; false when none can be made.
bool DataBurnLayoutOf(DiscLayout& layout, const QString& path)
{
    QString error;
    if (!layout.Create(error)) return false;
    int64_t bytes = 0;
    int files = 0, folders = 0;
    layout.AddPath(path, layout.Root(), bytes, files, folders);
    return true;
}

// isoinfo's Joliet listing of an image.
QString DataBurnIsoListing(const QString& image)
{
    QString out;
    RunFormatTool("isoinfo", {"-i", image, "-J", "-f"}, &out);
    return out;
}

CDDVDINFO DataBurnStdioDrive(const QString& path)
{
    CDDVDINFO drive;
    drive.address = {2, "stdio:" + path};
    drive.mediaCode = 6;
    drive.isDvd = true;
    return drive;
}

int DataBurnRun(DiscLayout& layout, const QString& target, int mode, WaitingReport& report,
                const QString& label = QStringLiteral("MYDISC"))
{
    CBurningProcessFromTree process;
    DataBurnJob job;
    job.drive = DataBurnStdioDrive(target);
    job.mode = mode;
    job.label = label;
    if (!process.Start(job, layout, report)) return -1;
    EXPECT_TRUE(report.WaitFinished(std::chrono::seconds(120)));
    process.Join();
    return report.results.size() == 1 ? report.results[0] : -2;
}

}  // namespace

TEST(DiscLayout, AddSizesCountsSortAndRemove)
{
    g_bAbort = 0;
    const QString src = DataBurnTestTree();
    DiscLayout layout;
    QString error;
    ASSERT_TRUE(layout.Create(error)) << error.toStdString();
    int64_t bytes = 0;
    int files = 0, folders = 0;
    ASSERT_NE(layout.AddPath(src + "/single.txt", layout.Root(), bytes, files, folders), nullptr);
    DiscLayout::Node folder = layout.AddPath(src + "/Folder", layout.Root(), bytes, files, folders);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(bytes, 1234 + 5000 + 70000 + 10 + 3);
    EXPECT_EQ(files, 6);
    EXPECT_EQ(folders, 2);
    EXPECT_TRUE(layout.ChildNameExists(layout.Root(), "Folder"));
    EXPECT_FALSE(layout.ChildNameExists(layout.Root(), "folder"));
    // A second folder of that name is refused by the caller's check and by libisofs.
    EXPECT_EQ(layout.AddPath(src + "/Folder", layout.Root(), bytes, files, folders), nullptr);
    ASSERT_NE(layout.AddNewFolder("Zeta", layout.Root()), nullptr);
    QStringList sorted;
    for (DiscLayout::Node n : DiscLayout::Sorted(layout.Children(layout.Root())))
        sorted << layout.Name(n);
    EXPECT_EQ(sorted, QStringList({"Folder", "Zeta", "single.txt"}));
    int f = 0, d = 0;
    layout.Count(layout.Root(), f, d);
    EXPECT_EQ(f, 6);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(layout.TreeSize(folder), 5000 + 70000 + 10 + 3);
    bool subtract = false;
    ASSERT_TRUE(layout.Remove(folder, subtract));
    EXPECT_TRUE(subtract);
    EXPECT_FALSE(layout.ChildNameExists(layout.Root(), "Folder"));
}

TEST(DiscLayout, RaisedAbortRollsTheAddBack)
{
    const QString src = DataBurnTestTree();
    DiscLayout layout;
    QString error;
    ASSERT_TRUE(layout.Create(error));
    int64_t bytes = 7;
    int files = 1, folders = 1;
    g_bAbort = 1;
    EXPECT_EQ(layout.AddPath(src + "/Folder", layout.Root(), bytes, files, folders), nullptr);
    g_bAbort = 0;
    EXPECT_EQ(bytes, 7);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(folders, 1);
    EXPECT_TRUE(layout.Children(layout.Root()).empty());
}

TEST(DataBurn, BurnsTaoAndDaoToStdioAndReadsBack)
{
    g_bAbort = 0;
    const QString src = DataBurnTestTree();
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        DiscLayout layout;
        QString error;
        ASSERT_TRUE(layout.Create(error));
        int64_t bytes = 0;
        int files = 0, folders = 0;
        layout.AddPath(src + "/Folder", layout.Root(), bytes, files, folders);
        layout.AddPath(src + "/single.txt", layout.Root(), bytes, files, folders);
        const QString image = TestFolder() + QStringLiteral("/disc%1.iso").arg(mode);
        WaitingReport report;
        ASSERT_EQ(DataBurnRun(layout, image, mode, report), IDataBurnReport::kDone);
        const QString listing = DataBurnIsoListing(image);
        EXPECT_TRUE(listing.contains("/single.txt")) << listing.toStdString();
        EXPECT_TRUE(listing.contains("/Folder/Inner/b.bin"));
        EXPECT_TRUE(listing.contains("/Folder/empty.dat"));
        // isoinfo has no UTF-8: the Rock Ridge names through xorriso.
        QString names;
        RunFormatTool("xorriso",
                      {"-charset", "UTF-8", "-indev", "stdio:" + image, "-find", "/", "-type", "f"},
                      &names);
        EXPECT_TRUE(names.contains(QString::fromUtf8("'/Folder/Grüße_東京.txt'")))
            << names.toStdString();
        EXPECT_TRUE(names.contains("/Folder/" + QString(120, 'L') + ".long.txt"));
        QString info;
        RunFormatTool("isoinfo", {"-d", "-i", image}, &info);
        EXPECT_TRUE(info.contains("Volume id: MYDISC"));
        // The primary descriptor keeps ISO 9660's upper-case characters.
        EXPECT_TRUE(info.contains("Publisher id: PUBLISHER")) << info.toStdString();
        EXPECT_TRUE(info.contains("Application id: TARSEL7.5"));
        EXPECT_EQ(report.percents.back(), 100);
        for (size_t i = 1; i < report.percents.size(); ++i)
            EXPECT_NE(report.percents[i], report.percents[i - 1]);
        // The same layout burned again.
        WaitingReport again;
        EXPECT_EQ(DataBurnRun(layout, image, mode, again), IDataBurnReport::kDone);
    }
}

TEST(DataBurn, SecondSessionImportsTheFirst)
{
    g_bAbort = 0;
    const QString src = DataBurnTestTree();
    const QString image = TestFolder() + "/multi.iso";
    {
        DiscLayout first;
        QString error;
        ASSERT_TRUE(first.Create(error));
        int64_t bytes = 0;
        int files = 0, folders = 0;
        first.AddPath(src + "/Folder", first.Root(), bytes, files, folders);
        WaitingReport report;
        ASSERT_EQ(DataBurnRun(first, image, 0, report), IDataBurnReport::kDone);
    }
    DiscLayout second;
    {
        LibburnRecorderLayer layer;
        RecorderStatus status;
        auto grabber = layer.OpenLibburn({2, "stdio:" + image}, false, status);
        ASSERT_TRUE(grabber);
        EXPECT_EQ(grabber->VolumeLabel(), "MYDISC");
        QString error;
        ASSERT_TRUE(second.Import(grabber->Drive(), error)) << error.toStdString();
    }
    ASSERT_TRUE(second.ChildNameExists(second.Root(), "Folder"));
    DiscLayout::Node folder = second.Children(second.Root())[0];
    EXPECT_TRUE(second.IsImported(folder));
    int64_t bytes = 0;
    int files = 0, folders = 0;
    DiscLayout::Node added =
        second.AddPath(src + "/single.txt", second.Root(), bytes, files, folders);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(second.IsImported(added));
    WaitingReport report;
    ASSERT_EQ(DataBurnRun(second, image, 0, report, "SECOND"), IDataBurnReport::kDone);
    const QString listing = DataBurnIsoListing(image);
    EXPECT_TRUE(listing.contains("/single.txt")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("/Folder/Inner/b.bin"));
    QString b;
    RunFormatTool("isoinfo", {"-i", image, "-J", "-x", "/Folder/Inner/b.bin"}, &b);
    EXPECT_EQ(b, QString(70000, 'b'));
}

namespace {

// Imports the session of a damaged image from the test data, through a libburn stdio: drive.
bool ImportTestImage(const char* name, DiscLayout& layout, QString& error)
{
    const QString image = TestFolder() + "/" + name;
    QFile::remove(image);
    if (!QFile::copy(QStringLiteral(WAVOR_TEST_DATA) + "/" + name, image)) return false;
    QFile::setPermissions(image, QFile::ReadOwner | QFile::WriteOwner);
    LibburnRecorderLayer layer;
    RecorderStatus status;
    auto grabber = layer.OpenLibburn({2, "stdio:" + image}, false, status);
    return grabber && layout.Import(grabber->Drive(), error);
}

}  // namespace

// A damaged session's nameless entry is imported under a free name that can be shown and burned.
TEST(DataBurn, NamelessEntriesGetAName)
{
    DiscLayout layout;
    QString error;
    ASSERT_TRUE(ImportTestImage("nameless-entry.iso", layout, error)) << error.toStdString();
    int unnamed = 0;
    std::function<void(DiscLayout::Node)> walk = [&](DiscLayout::Node dir) {
        for (DiscLayout::Node child : layout.Children(dir)) {
            EXPECT_FALSE(layout.Name(child).isEmpty());
            if (layout.Name(child).startsWith("Unnamed ")) ++unnamed;
            if (layout.IsDir(child)) walk(child);
        }
    };
    walk(layout.Root());
    EXPECT_GE(unnamed, 1);
}

// Folders that lead back into their ancestors were read round and round until the stack ran
// out: the import now ends, with what could be read, as a finite tree.
TEST(DataBurn, LoopingFoldersEndTheImport)
{
    DiscLayout layout;
    QString error;
    ImportTestImage("looping-folders.iso", layout, error);
    EXPECT_TRUE(layout.IsValid());
    int nodes = 0, depth = 0;
    std::function<void(DiscLayout::Node, int)> walk = [&](DiscLayout::Node dir, int level) {
        depth = std::max(depth, level);
        for (DiscLayout::Node child : layout.Children(dir)) {
            if (++nodes > 100000) return;
            if (layout.IsDir(child)) walk(child, level + 1);
        }
    };
    walk(layout.Root(), 0);
    EXPECT_LT(nodes, 100000);
    EXPECT_LT(depth, 1000);
}

TEST(DataBurn, RealFailuresEndOnceAsFailed)
{
    g_bAbort = 0;
    DiscLayout layout;
    ASSERT_TRUE(DataBurnLayoutOf(layout, DataBurnTestTree() + "/Folder"));
    {
        WaitingReport report;
        EXPECT_EQ(DataBurnRun(layout, "/dev/full", 0, report), IDataBurnReport::kFailed);
        EXPECT_TRUE(report.HasStatus("Burning error!"));
    }
    {
        const QString folder = TestFolder() + "/gone";
        QDir().mkpath(folder);
        QDir(folder).removeRecursively();
        WaitingReport report;
        EXPECT_EQ(DataBurnRun(layout, folder + "/disc.iso", 0, report), IDataBurnReport::kFailed);
        EXPECT_TRUE(report.HasStatus("Error Creating Burner"));
    }
}

// The disk under an image file fills during the burn, at its first byte or part way: the burn
// fails naming the image file and the system's reason, as every writer of a file does (a
// drive's own failure above stays "Burning error!"), and the old image stays as it was.
TEST(DataBurn, AnImageFileOnAFullDiskIsNamedWithTheCause)
{
    g_bAbort = 0;
    DiscLayout layout;
    ASSERT_TRUE(DataBurnLayoutOf(layout, DataBurnTestTree() + "/Folder"));
    const QString image = TestFolder() + "/full.iso";
    WriteFileBytes(image, "the old image");
    const QString expected = "The image file " + image + " cannot be written.\n" +
                             QString::fromLocal8Bit(std::strerror(ENOSPC));
    for (const long long room : {0LL, 100'000LL}) {
        SCOPED_TRACE(room);
        WaitingReport report;
        {
            const WriteFault full("full.iso", ENOSPC, room);
            EXPECT_EQ(DataBurnRun(layout, image, 0, report), IDataBurnReport::kFailed);
            EXPECT_GE(full.Failed(), 1);
        }
        std::vector<QString> errors;
        for (const auto& status : report.statuses)
            if (status.first == IDataBurnReport::kError) errors.push_back(status.second);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].toStdString(), expected.toStdString());
        EXPECT_EQ(ReadFileBytes(image), "the old image");
    }
}

TEST(DataBurn, CancelOnSlowFifoEndsWithinFiveSeconds)
{
    g_bAbort = 0;
    const QString src = TestFolder() + "/big";
    QDir().mkpath(src);
    QByteArray block(1024 * 1024, 'x');
    for (int i = 0; i < 16; ++i) WriteFileBytes(src + QStringLiteral("/f%1.bin").arg(i), block);
    DiscLayout layout;
    ASSERT_TRUE(DataBurnLayoutOf(layout, src));
    const QString fifo = TestFolder() + "/drain.fifo";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> drained{0};
    std::atomic<bool> opened{false};
    std::thread drain([&] {
        // Non-blocking: the reader never waits for a writer that does not come.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        opened = true;
        char buffer[16384];
        while (!stop && fd >= 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            const bool got = n > 0;
            if (got) drained += n;
            std::this_thread::sleep_for(std::chrono::milliseconds(got ? 20 : 5));
        }
        if (fd >= 0) ::close(fd);
    });
    // The reader is there before libburn opens the FIFO for writing.
    while (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CBurningProcessFromTree process;
    DataBurnJob job;
    job.drive = DataBurnStdioDrive(fifo);
    job.label = "FIFO";
    WaitingReport report;
    ASSERT_TRUE(process.Start(job, layout, report));
    for (int i = 0; i < 400 && !report.HasStatus("Please Wait: Burning Disc in Track-At-Once mode");
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto cancelAt = std::chrono::steady_clock::now();
    process.Cancel();
    EXPECT_TRUE(report.WaitFinished(std::chrono::seconds(5)));
    EXPECT_LT(std::chrono::steady_clock::now() - cancelAt, std::chrono::seconds(5));
    stop = true;
    process.Join();
    drain.join();
    EXPECT_GT(drained.load(), 0);  // the write had begun
    ASSERT_EQ(report.results, std::vector<int>{IDataBurnReport::kCancelled});
    for (size_t i = 1; i < report.percents.size(); ++i)
        EXPECT_NE(report.percents[i], report.percents[i - 1]);
}
