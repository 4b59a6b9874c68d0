// tests/document/CutListRenderPeaksTest.cpp — the peak file a render leaves beside the rendered
// wave: the stream's markers and no peaks, stale, so that the display's first read builds it from
// the wave (byte for byte BuildFromWave with those markers) and a session opened on the wave keeps
// the markers; over every sample width, mono and stereo, edits on and off peak-block edges, onto a
// new file and onto the recording. The render itself copies every stretch in the system whatever
// its alignment, and a stopped or failed render leaves the target, the recording and their peak
// files as they were; a peak file that finds no room leaves the old one, markers and all.
#include "CutListFixture.h"

#include "engine/PeakFile.h"
#include "engine/PeakFileFormat.h"
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StopAtFirstProgress.h"
#include "tests/support/WriteFault.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <random>
#include <sys/stat.h>

namespace {

constexpr int kRenderPeakBlock = 204;

// clang-format off
const CutListFormat kRenderPeakFormats[] = {
    {"8-bit mono", 8, 1},   {"8-bit stereo", 8, 2},   {"16-bit mono", 16, 1},
    {"16-bit stereo", 16, 2}, {"24-bit mono", 24, 1}, {"24-bit stereo", 24, 2},
};
// clang-format on

class CutListRenderPeaks : public CutListTestBase {
protected:
    QByteArray Noise(const CutListFormat& f, int frames)
    {
        QByteArray out(frames * f.FrameBytes(), '\0');
        for (int i = 0; i < out.size(); ++i)
            out[i] = char((i / 500) % 2 ? m_random() & 0xFF : m_random() & 0x07);
        return out;
    }
    QString EditFile(const CutListFormat& f, int frames)
    {
        const QString path = MakeTempWaveName();
        EXPECT_TRUE(WriteWave(path, f, Noise(f, frames)));
        return path;
    }
    static std::vector<WAVEMARKER> Markers()
    {
        std::vector<WAVEMARKER> markers(2);
        markers[0].position = 408;
        std::strcpy(markers[0].label, "verse");
        markers[1].position = 5000;
        std::strcpy(markers[1].label, "chorus");
        return markers;
    }
    static QString PeakName(const QString& wave) { return CWaveUtils::PeakFileNameOf(wave); }
    static void ExpectStreamMarkers(const std::vector<WAVEMARKER>& table, int count)
    {
        ASSERT_EQ(count, 2);
        EXPECT_EQ(table[0].position, 408);
        EXPECT_STREQ(table[0].label, "verse");
        EXPECT_EQ(table[1].position, 5000);
        EXPECT_STREQ(table[1].label, "chorus");
    }
    // Right after the render the wave's peak file holds the stream's markers and no peaks, and
    // is stale; shown, the wave gets the peak file a whole build with those markers makes.
    static void ExpectPeaksBuiltWhenShown(CCutList& list, const QString& wave)
    {
        EXPECT_EQ(QFileInfo(PeakName(wave)).size(), peakfile::kHeaderBytes);
        EXPECT_FALSE(CPeakFile().IsUpToDate(wave, PeakName(wave)));
        std::vector<WAVEMARKER> markers(kMaxWaveMarkers);
        int count = 0;
        ASSERT_TRUE(CPeakFile().ReadMarkers(wave, markers.data(), &count));
        ExpectStreamMarkers(markers, count);
        list.CloseSourceFiles();
        ShowWave(wave);
        EXPECT_TRUE(CPeakFile().IsUpToDate(wave, PeakName(wave)));
        const QByteArray shown = ReadFileBytes(PeakName(wave));
        ASSERT_EQ(CPeakFile().BuildFromWave(wave, 0, 0, markers.data(), &count), 0);
        EXPECT_EQ(shown.toHex(), ReadFileBytes(PeakName(wave)).toHex());
    }
    static QStringList FilesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    std::mt19937 m_random{20261216};
};

TEST_F(CutListRenderPeaks, TheRenderedWavesPeaksAreBuiltWhenShownKeepingTheMarkers)
{
    for (const CutListFormat& f : kRenderPeakFormats) {
        SCOPED_TRACE(f.name);
        const uint32_t frame = uint32_t(f.FrameBytes());
        const uint32_t block = kRenderPeakBlock * frame;
        const QString recording = Path(QString("take %1.wav").arg(f.name));
        const int frames = kRenderPeakBlock * 40 + 77;
        ASSERT_TRUE(WriteWave(recording, f, Noise(f, frames)));
        CCutList list;
        ASSERT_EQ(list.Open(recording, f.Wave(), uint32_t(frames) * frame, false), 0);
        ASSERT_EQ(list.AddCutEdit(3 * block, 5 * block), 0);  // on block edges
        ASSERT_EQ(list.AddPasteOverEdit(EditFile(f, 150), 1000 * frame, 1100 * frame), 0);
        ASSERT_EQ(list.AddInsertEdit(EditFile(f, 321), 10 * block - frame), 0);
        ASSERT_EQ(
            list.AddFilterEdit(EditFile(f, 700), 20 * block, 22 * block + frame, "Hum", 3 * frame),
            0);
        ASSERT_EQ(list.AddCutEdit(30 * block + frame, 31 * block), 0);  // off them
        const std::vector<WAVEMARKER> markers = Markers();
        list.SetMarkers(markers.data(), int(markers.size()));
        const QByteArray stream = ReadStream(list);

        const QString rendered = Path(QString("out %1.wav").arg(f.name));
        ASSERT_TRUE(list.RenderToFile(rendered));
        EXPECT_EQ(DataBytes(rendered).toHex(), stream.toHex());
        ExpectPeaksBuiltWhenShown(list, rendered);
        ASSERT_TRUE(list.RenderToFile(recording));  // the recording goes aside first
        EXPECT_EQ(DataBytes(recording).toHex(), stream.toHex());
        ExpectPeaksBuiltWhenShown(list, recording);
        list.Reset(false);
    }
}

// The rendered wave opened in fast edit (a session of its own, whose first entry loads the
// wave's peaks, rebuilding a stale peak file) has the stream's markers and its own peaks.
TEST_F(CutListRenderPeaks, ASessionOpenedOnTheRenderedWaveKeepsItsMarkers)
{
    const CutListFormat& f = kRenderPeakFormats[3];  // 16-bit stereo
    const QString recording = Path("take.wav");
    const int frames = kRenderPeakBlock * 30 + 5;
    ASSERT_TRUE(WriteWave(recording, f, Noise(f, frames)));
    CCutList list;
    ASSERT_EQ(list.Open(recording, f.Wave(), uint32_t(frames * f.FrameBytes()), false), 0);
    ASSERT_EQ(list.AddCutEdit(1000, 2000), 0);
    const std::vector<WAVEMARKER> markers = Markers();
    list.SetMarkers(markers.data(), int(markers.size()));
    const QString rendered = Path("out.wav");
    ASSERT_TRUE(list.RenderToFile(rendered));
    list.Reset(false);

    CCutList next;
    const uint32_t bytes = uint32_t(DataBytes(rendered).size());
    ASSERT_EQ(next.Open(rendered, f.Wave(), bytes, false), 0);
    std::vector<WAVEMARKER> table(kMaxWaveMarkers);
    int count = 0;
    next.GetMarkers(table.data(), &count);
    ExpectStreamMarkers(table, count);
    EXPECT_TRUE(CPeakFile().IsUpToDate(rendered, PeakName(rendered)));
    next.CloseSourceFiles();
    const QByteArray opened = ReadFileBytes(PeakName(rendered));
    ASSERT_EQ(CPeakFile().BuildFromWave(rendered, 0, 0, markers.data(), &count), 0);
    EXPECT_EQ(opened.toHex(), ReadFileBytes(PeakName(rendered)).toHex());
    next.Reset(false);
}

// A recording of several pieces of the render, a cut shifting the rest by a whole number of
// bytes but not of peak blocks: every piece moves on, and the file comes out whole.
TEST_F(CutListRenderPeaks, ARecordingOfSeveralPiecesRendersWhole)
{
    const CutListFormat& f = kRenderPeakFormats[3];  // 16-bit stereo
    const uint32_t frame = uint32_t(f.FrameBytes());
    const uint32_t block = kRenderPeakBlock * frame;
    const int frames = 1'000'000;  // 4 MB
    const QByteArray noise = Noise(f, frames);
    const QString recording = Path("long take.wav");
    ASSERT_TRUE(WriteWave(recording, f, noise));
    CCutList list;
    ASSERT_EQ(list.Open(recording, f.Wave(), uint32_t(frames) * frame, false), 0);
    const uint32_t cutFrom = 1500 * block, cutTo = 1507 * block + 3 * frame;
    ASSERT_EQ(list.AddCutEdit(cutFrom, cutTo), 0);
    const std::vector<WAVEMARKER> markers = Markers();
    list.SetMarkers(markers.data(), int(markers.size()));

    const QString rendered = Path("long out.wav");
    ASSERT_TRUE(list.RenderToFile(rendered));
    const QByteArray file = ReadFileBytes(rendered);
    const QByteArray stream = noise.left(int(cutFrom)) + noise.mid(int(cutTo));
    ASSERT_GT(file.size(), stream.size());
    EXPECT_TRUE(file.endsWith(stream));  // after the recording's header
    ExpectPeaksBuiltWhenShown(list, rendered);
}

// The edits' files on another file system than the recording and the target: the system will
// not copy from them to the target, and their bytes go through the program instead, giving the
// same file.
TEST_F(CutListRenderPeaks, EditFilesOnAnotherFileSystemRenderTheSameStreamAndPeaks)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/cutlist-XXXXXX"));
    struct stat here {};
    struct stat there {};
    if (!shm.isValid() || ::stat(QFile::encodeName(TestFolder()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(shm.path()).constData(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    settings::kTempPath.Write(shm.path());  // where the edits' files go
    const CutListFormat f = kRenderPeakFormats[3];
    const uint32_t frame = uint32_t(f.FrameBytes());
    const uint32_t block = kRenderPeakBlock * frame;
    const QString recording = Path("take.wav");
    const int frames = kRenderPeakBlock * 40 + 77;
    ASSERT_TRUE(WriteWave(recording, f, Noise(f, frames)));
    CCutList list;
    ASSERT_EQ(list.Open(recording, f.Wave(), uint32_t(frames) * frame, false), 0);
    const QString paste = EditFile(f, 150);
    ASSERT_TRUE(paste.startsWith(shm.path()));
    ASSERT_EQ(list.AddPasteOverEdit(paste, 1000 * frame, 1100 * frame), 0);
    ASSERT_EQ(list.AddInsertEdit(EditFile(f, 3 * kRenderPeakBlock), 10 * block), 0);
    ASSERT_EQ(list.AddCutEdit(30 * block + frame, 31 * block), 0);
    const std::vector<WAVEMARKER> markers = Markers();
    list.SetMarkers(markers.data(), int(markers.size()));
    const QByteArray stream = ReadStream(list);

    const QString rendered = Path("out.wav");
    ASSERT_TRUE(list.RenderToFile(rendered));
    EXPECT_EQ(DataBytes(rendered).toHex(), stream.toHex());
    ExpectPeaksBuiltWhenShown(list, rendered);
    list.Reset(false);
}

TEST_F(CutListRenderPeaks, AStoppedOrFailedRenderLeavesTheFilesAndTheirPeakFilesAsTheyWere)
{
    const CutListFormat f = kRenderPeakFormats[3];
    const QString recording = Path("take.wav");
    const int frames = 8000 * 40;  // more than one piece of the render: it reports progress
    ASSERT_TRUE(WriteWave(recording, f, Noise(f, frames)));
    const QString existing = Path("old.wav");
    ASSERT_TRUE(WriteWave(existing, f, Noise(f, 5000)));
    const int none = 0;
    ASSERT_EQ(CPeakFile().BuildFromWave(existing, 0, 0, nullptr, &none), 0);
    const QByteArray oldPeaks = ReadFileBytes(PeakName(existing));
    const QByteArray oldWave = ReadFileBytes(existing);
    CCutList list;
    ASSERT_EQ(list.Open(recording, f.Wave(), uint32_t(frames * f.FrameBytes()), false), 0);
    ASSERT_EQ(list.AddCutEdit(0, 4000), 0);
    const QByteArray take = ReadFileBytes(recording);
    const QByteArray takePeaks = ReadFileBytes(PeakName(recording));
    const QStringList files = FilesIn(TestFolder());
    for (const QString& target : {existing, Path("new.wav"), recording}) {
        SCOPED_TRACE(target.toStdString());
        {
            SCOPED_TRACE("stopped");
            StopAtFirstProgress stop;
            IShellStatus* previous = SetShellStatus(&stop);
            EXPECT_FALSE(list.RenderToFile(target));
            SetShellStatus(previous);
            g_bAbort = 0;
        }
        {
            SCOPED_TRACE("a full disk");
            FileSizeLimit full(1 << 20);
            EXPECT_FALSE(list.RenderToFile(target));
        }
        EXPECT_EQ(FilesIn(TestFolder()), files);
    }
    EXPECT_TRUE(ReadFileBytes(existing) == oldWave);
    EXPECT_EQ(ReadFileBytes(PeakName(existing)).toHex(), oldPeaks.toHex());
    EXPECT_TRUE(CPeakFile().IsUpToDate(existing, PeakName(existing)));
    EXPECT_TRUE(ReadFileBytes(recording) == take);
    EXPECT_EQ(ReadFileBytes(PeakName(recording)).toHex(), takePeaks.toHex());

    ASSERT_TRUE(list.RenderToFile(existing));  // and then one that completes
    const std::vector<WAVEMARKER> markers = Markers();
    list.SetMarkers(markers.data(), int(markers.size()));
    ASSERT_TRUE(list.RenderToFile(existing));
    ExpectPeaksBuiltWhenShown(list, existing);
    list.Reset(false);
}

// Saved over the recording with room for the wave but not for its new peak file, the disk
// filling at any byte of it: the render stands, the recording's peak file keeps its bytes and
// so its markers (stale now, its peaks are built again when shown, keeping them), no work
// file is left, and the user hears it once, with the peak file's name and the cause.
TEST_F(CutListRenderPeaks, APeakFileThatCannotBeReplacedKeepsTheRecordingsMarkers)
{
    const CutListFormat& f = kRenderPeakFormats[3];  // 16-bit stereo
    const int frames = kRenderPeakBlock * 20 + 9;
    const std::vector<WAVEMARKER> markers = Markers();
    const int64_t header = peakfile::kHeaderBytes;
    for (const int64_t room : {int64_t{0}, int64_t{1}, header / 2, header - 1}) {
        SCOPED_TRACE(room);
        const QString recording = Path(QString("take %1.wav").arg(room));
        ASSERT_TRUE(WriteWave(recording, f, Noise(f, frames)));
        int count = int(markers.size());
        ASSERT_EQ(CPeakFile().BuildFromWave(recording, 0, 0, markers.data(), &count), 0);
        CCutList list;
        ASSERT_EQ(list.Open(recording, f.Wave(), uint32_t(frames * f.FrameBytes()), false), 0);
        ASSERT_EQ(list.AddCutEdit(0, 4 * f.FrameBytes() * kRenderPeakBlock), 0);
        const QByteArray stream = ReadStream(list);
        const QByteArray peaks = ReadFileBytes(PeakName(recording));
        TestMessages().Clear();
        {
            const WriteFault full(".pkf.wavor-work-", ENOSPC, room);
            ASSERT_TRUE(list.RenderToFile(recording));
            EXPECT_GE(full.Failed(), 1);
        }
        EXPECT_EQ(DataBytes(recording).toHex(), stream.toHex());
        EXPECT_EQ(ReadFileBytes(PeakName(recording)).toHex(), peaks.toHex());
        EXPECT_FALSE(CPeakFile().IsUpToDate(recording, PeakName(recording)));
        const QStringList hidden = QDir(TestFolder()).entryList({".*wavor-work*"}, QDir::Hidden);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(", ").toStdString();
        const std::vector<QString> texts = TestMessages().Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].contains(PeakName(recording))) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
        list.CloseSourceFiles();
        ShowWave(recording);
        std::vector<WAVEMARKER> table(kMaxWaveMarkers);
        count = 0;
        ASSERT_TRUE(CPeakFile().ReadMarkers(recording, table.data(), &count));
        ExpectStreamMarkers(table, count);
        list.Reset(false);
    }
}

TEST_F(CutListRenderPeaks, ATargetNamedLikeAPeakFileKeepsTheRenderAndGetsNoPeakFile)
{
    const CutListFormat f = kRenderPeakFormats[3];
    const QString recording = Path("take.wav");
    const QByteArray original = Noise(f, 3000);
    ASSERT_TRUE(WriteWave(recording, f, original));
    CCutList list;
    ASSERT_EQ(list.Open(recording, f.Wave(), uint32_t(original.size()), false), 0);
    ASSERT_EQ(list.AddCutEdit(0, 400), 0);
    const QString target = Path("song.pkf");
    ASSERT_TRUE(list.RenderToFile(target));
    EXPECT_EQ(DataBytes(target).toHex(), original.mid(400).toHex());
    list.Reset(false);
}

}  // namespace
