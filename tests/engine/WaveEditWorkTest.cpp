// tests/engine/WaveEditWorkTest.cpp — the work copy behind every range edit: an insert may grow the
// data past its old end (the tail moves behind the inserted part), the chunks after the data
// survive every change of length byte for byte, a symbolic link's target is what changes, the file
// keeps its permissions, and a read-only file or folder is refused with a message that says so.
#include "engine/WaveBuffer.h"
#include "engine/WaveEditWork.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaveFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString EditWorkPath(const QString& name)
{
    return TestFolder() + "/" + name;
}

// The parts of a wave file around its data payload.
struct WaveParts {
    QByteArray head;  // up to the data payload (the data size inside)
    QByteArray data;
    QByteArray trailer;  // after the data and its pad byte
};

WaveParts Split(const QByteArray& file)
{
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const uint32_t size = qFromLittleEndian<uint32_t>(file.constData() + at + 4);
        if (file.mid(at, 4) == "data") {
            const qsizetype end = at + 8 + qsizetype(size);
            return {file.left(at + 8), file.mid(at + 8, size), file.mid(end + (size & 1))};
        }
        at += 8 + qsizetype(size) + qsizetype(size & 1);
    }
    return {file, {}, {}};
}

// A wave file put together from its parts, with the RIFF and data sizes that fit.
QByteArray Join(const WaveParts& parts)
{
    QByteArray file = parts.head + parts.data;
    if (parts.data.size() % 2) file.append('\0');
    file += parts.trailer;
    qToLittleEndian<uint32_t>(uint32_t(parts.data.size()), file.data() + parts.head.size() - 4);
    qToLittleEndian<uint32_t>(uint32_t(file.size() - 8), file.data() + 4);
    return file;
}

const WaveLayout kEditWorkLayouts[] = {WaveLayout::Plain, WaveLayout::ChunksAround};

const char* LayoutName(WaveLayout layout)
{
    return layout == WaveLayout::Plain ? "plain" : "chunks around the data";
}

}  // namespace

// An insert anywhere, longer or shorter than the audio after it: the result is the original
// with the inserted frames spliced in and every other chunk as it was, but for the cue point,
// which follows its audio (what the undo of a cut and Paste Insert near the end need).
TEST(WaveEditWork, InsertSplicesTheDataAndKeepsEveryChunk)
{
    constexpr int kFrames = 301;  // odd: 8-bit mono data ends in a pad byte
    struct Insert {
        const char* name;
        int frames;
    };
    const Insert inserts[] = {{"three frames", 3}, {"longer than the file", 700}};
    for (const SampleFormat& format : kSampleFormats) {
        for (WaveLayout layout : kEditWorkLayouts) {
            for (const Insert& insert : inserts) {
                for (int at : {0, 150, kFrames - 1, kFrames}) {
                    SCOPED_TRACE(std::string(format.name) + ", " + LayoutName(layout) + ", " +
                                 insert.name + " at frame " + std::to_string(at));
                    const QString target = EditWorkPath("take.wav"),
                                  clip = EditWorkPath("clip.wav");
                    ASSERT_TRUE(WriteNoiseWave(target, format, kFrames, layout, 1));
                    ASSERT_TRUE(WriteNoiseWave(clip, format, insert.frames, WaveLayout::Plain, 2));
                    WaveParts expected = Split(ReadFileBytes(target));
                    expected.data.insert(at * format.FrameBytes(), Split(ReadFileBytes(clip)).data);
                    // The cue point marks the same audio: it moves when the insert comes first.
                    if (layout == WaveLayout::ChunksAround && uint32_t(at) <= kFixtureCueFrame)
                        SetCueFrames(expected.trailer,
                                     {kFixtureCueFrame + uint32_t(insert.frames)});
                    TestMessages().Clear();
                    ASSERT_EQ(
                        CWaveUtils().InsertFileAt(target, uint32_t(at * format.FrameBytes()), clip),
                        1);
                    EXPECT_EQ(ReadFileBytes(target), Join(expected));
                    EXPECT_TRUE(TestMessages().Shown().empty());
                }
            }
        }
    }
}

// Cutting and writing past the end change the data's length too; the chunks after it follow.
TEST(WaveEditWork, EveryChangeOfLengthKeepsTheChunksAfterTheData)
{
    const SampleFormat& format = kSampleFormats[3];  // 16-bit stereo
    const int frameBytes = format.FrameBytes();
    struct Change {
        const char* name;
        std::function<int(const QString& target, const QString& other)> edit;
        std::function<void(QByteArray& data, const QByteArray& other)> expect;
    };
    const Change changes[] = {
        {"cut in the middle",
         [&](const QString& t, const QString&) {
             return CWaveUtils().DeleteRange(t, 100 * frameBytes, 200 * frameBytes);
         },
         [&](QByteArray& d, const QByteArray&) { d.remove(100 * frameBytes, 100 * frameBytes); }},
        {"copy running past the end",
         [&](const QString& t, const QString& o) {
             return CWaveUtils().CopyRangeToFile(o, t, 0, 0, 250 * frameBytes, 0);
         },
         [&](QByteArray& d, const QByteArray& o) { d = d.left(250 * frameBytes) + o; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const QString target = EditWorkPath("take.wav"), other = EditWorkPath("other.wav");
        ASSERT_TRUE(WriteNoiseWave(target, format, 300, WaveLayout::ChunksAround, 3));
        ASSERT_TRUE(WriteNoiseWave(other, format, 120, WaveLayout::Plain, 4));
        WaveParts expected = Split(ReadFileBytes(target));
        change.expect(expected.data, Split(ReadFileBytes(other)).data);
        ASSERT_EQ(change.edit(target, other), 1);
        EXPECT_EQ(ReadFileBytes(target), Join(expected));
    }
}

// A symbolic link names the recording: the recording changes, the link stays a link, and the
// file keeps its permissions.
TEST(WaveEditWork, EditsTheLinksTargetAndKeepsItsPermissions)
{
    ASSERT_TRUE(QDir().mkpath(EditWorkPath("recordings")));
    const QString real = EditWorkPath("recordings/take.wav"), link = EditWorkPath("take.wav");
    const SampleFormat& format = kSampleFormats[3];
    ASSERT_TRUE(WriteNoiseWave(real, format, 400, WaveLayout::Plain, 5));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));
    WaveParts expected = Split(ReadFileBytes(real));
    expected.data.remove(0, 100 * format.FrameBytes());

    ASSERT_EQ(CWaveUtils().DeleteRange(link, 0, 100 * format.FrameBytes()), 1);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_EQ(ReadFileBytes(real), Join(expected));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(EditWorkPath("recordings")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"take.wav"});
}

// A file marked read-only is refused before anything is written, with a message naming it.
TEST(WaveEditWork, AReadOnlyFileIsRefusedAsReadOnly)
{
    const QString target = EditWorkPath("take.wav");
    ASSERT_TRUE(WriteNoiseWave(target, kSampleFormats[2], 400, WaveLayout::Plain, 6));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    const QByteArray before = ReadFileBytes(target);
    EXPECT_EQ(CWaveUtils().DeleteRange(target, 0, 100), 0);
    EXPECT_EQ(ReadFileBytes(target), before);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains("is read-only"))
        << TestMessages().Texts()[0].toStdString();
    EXPECT_TRUE(TestMessages().Texts()[0].contains(target));
    EXPECT_EQ(QDir(TestFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"take.wav"});
}

// A writable file in a folder that takes no new file: the message says the folder is read-only.
// Run in a child process that folder permissions bind (as root it becomes "nobody" first).
TEST(WaveEditWork, AReadOnlyFolderIsNamedAsTheCause)
{
    ASSERT_EQ(::chmod(QFile::encodeName(TestFolder()).constData(), 0755), 0);
    const QString folder = EditWorkPath("locked"), target = folder + "/take.wav";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteNoiseWave(target, kSampleFormats[3], 400, WaveLayout::Plain, 7));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const QByteArray before = ReadFileBytes(target);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        TestMessages().Clear();
        const bool refused = CWaveUtils().DeleteRange(target, 0, 400) == 0;
        const auto texts = TestMessages().Texts();
        const bool named = texts.size() == 1 && texts[0].contains("its folder is read-only") &&
                           texts[0].contains(target);
        ::_exit(refused && named ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the edit was refused with the folder named as the cause";
    EXPECT_EQ(ReadFileBytes(target), before);
}

// The work copy has the one hidden form that the clean-up recognises, beside the file, and is
// gone when the edit does not commit.
TEST(WaveEditWork, TheWorkCopyIsHiddenBesideTheFileAndGoesWhenNotCommitted)
{
    const QString target = EditWorkPath("take.wav");
    ASSERT_TRUE(WriteNoiseWave(target, kSampleFormats[3], 400, WaveLayout::Plain, 8));
    QString work;
    {
        WaveEditWork edit(target);
        ASSERT_TRUE(edit.Prepare());
        work = edit.Path();
        const QFileInfo info(work);
        EXPECT_EQ(info.absolutePath(), TestFolder());
        EXPECT_TRUE(info.fileName().startsWith(".take.wav.")) << work.toStdString();
        EXPECT_TRUE(IsWorkFileName(info.fileName()));
        EXPECT_TRUE(info.fileName().endsWith(".wav"));
        EXPECT_EQ(DataBytes(work), DataBytes(target));
    }
    EXPECT_FALSE(QFileInfo::exists(work));
}

// A file on a read-only file system: the message says so, not that the file is marked
// read-only.
TEST(WaveEditWork, AReadOnlyFileSystemIsNamedAsTheCause)
{
    const QString folder = EditWorkPath("medium"), target = folder + "/take.wav";
    ASSERT_TRUE(QDir().mkpath(folder));
    const ReadOnlyMountResult result = RunOnReadOnlyFolder(
        folder,
        [&] { return WriteNoiseWave(target, kSampleFormats[2], 400, WaveLayout::Plain, 8); },
        [&] {
            TestMessages().Clear();
            const bool refused = CWaveUtils().DeleteRange(target, 0, 100) == 0;
            const auto texts = TestMessages().Texts();
            return refused && texts.size() == 1 && texts[0].contains("read-only file system") &&
                   texts[0].contains(target);
        });
    if (result == ReadOnlyMountResult::Unsupported)
        GTEST_SKIP() << "no mount space of its own here";
    EXPECT_EQ(result, ReadOnlyMountResult::Held)
        << "the edit was refused with the read-only file system named";
}
