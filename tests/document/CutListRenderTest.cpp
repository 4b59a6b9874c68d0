// tests/document/CutListRenderTest.cpp — rendering the edited stream: onto the recording (backup
// and session repointed), onto other files, and every failure leaving the recording, the target and
// the session as they were.
#include "CutListFixture.h"

#include "document/CutListPaths.h"
#include "document/CutListWaveLayout.h"
#include "document/KeptSessions.h"
#include "document/SessionFiles.h"
#include "engine/ShellStatus.h"
#include "engine/WaveFile.h"
#include "engine/WorkFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/KillAtRename.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReadOnlyMount.h"
#include "tests/support/WriteFault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const CutListFormat kRenderFormat{"16-bit stereo", 16, 2};

QStringList WorkFilesIn(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (IsWorkFileName(name)) found << name;
    return found;
}

class CutListRender : public CutListTestBase {
protected:
    void SetUp() override
    {
        CutListTestBase::SetUp();
        m_recording = Path("take.wav");
        m_original = QByteArray(8000, '\0');
        for (int i = 0; i < m_original.size(); ++i) m_original[i] = char(i * 13 + 1);
        ASSERT_TRUE(WriteWave(m_recording, kRenderFormat, m_original));
        m_edit = TempFolder() + "/edit.wav";
        ASSERT_TRUE(WriteWave(m_edit, kRenderFormat, QByteArray(400, 'e')));
        ASSERT_EQ(m_list.Open(m_recording, kRenderFormat.Wave(), 8000, false), 0);
        ASSERT_EQ(m_list.AddCutEdit(0, 800), 0);
        ASSERT_EQ(m_list.AddPasteOverEdit(m_edit, 400, 800), 0);
        m_expected = m_original.mid(800);
        m_expected.replace(400, 400, QByteArray(400, 'e'));
    }
    void TearDown() override
    {
        m_list.Reset(false);
        CutListTestBase::TearDown();
    }
    QStringList Backups() const
    {
        return QDir(TestFolder()).entryList({"*_sesTmp*.wav"}, QDir::Files);
    }
    // The recording under its name, no render left, the session reopening at the same stream.
    void ExpectNothingChanged(const QString& target)
    {
        EXPECT_EQ(DataBytes(m_recording), m_original);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(QDir(QFileInfo(target).absolutePath()).entryList({"*_render*"}).isEmpty());
        for (const QString& folder : {QFileInfo(target).absolutePath(), TestFolder()})
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                EXPECT_FALSE(IsWorkFileName(name)) << name.toStdString();
        EXPECT_TRUE(Backups().isEmpty());
        CCutList again;
        again.Open(m_recording, kRenderFormat.Wave(), 8000, true);
        EXPECT_EQ(again.History().size(), 3u);
    }

    QString m_recording, m_edit;
    QByteArray m_original, m_expected;
    CCutList m_list;
};

TEST_F(CutListRender, OntoTheRecordingKeepsOneBackupThatTheSessionReads)
{
    ASSERT_TRUE(m_list.RenderToFile(m_recording));
    EXPECT_EQ(DataBytes(m_recording), m_expected);
    ASSERT_EQ(Backups().size(), 1);
    const QString backup = Path(Backups().front());
    EXPECT_EQ(DataBytes(backup), m_original);
    EXPECT_EQ(m_list.History().front().file, backup);
    EXPECT_EQ(ReadStream(m_list), m_expected);

    ASSERT_TRUE(m_list.RenderToFile(m_recording));  // again: the session still reads the first
    EXPECT_EQ(Backups(), QStringList{QFileInfo(backup).fileName()});
    EXPECT_EQ(DataBytes(m_recording), m_expected);

    CCutList reopened;
    m_list.Reset(true);
    ASSERT_EQ(reopened.Open(m_recording, kRenderFormat.Wave(), uint32_t(m_expected.size()), false),
              0);
    EXPECT_EQ(ReadStream(reopened), m_expected);
    reopened.SelectEditLevel(0);
    EXPECT_EQ(ReadStream(reopened), m_original);
    reopened.Reset(false);  // deletes the backup, never the recording
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_EQ(DataBytes(m_recording), m_expected);
}

// Room on the disk for the render, none for the session file that must name the recording's
// backup before the render replaces it: the save fails before the recording is touched, the
// session on the disk still reads the recording under its name, and no backup is left that
// nothing names. With room again the save completes, and the session that names the backup is
// one a start reads and tells of.
TEST_F(CutListRender, ASessionThatCannotBeWrittenFailsTheSaveBeforeTheRecordingIsReplaced)
{
    const QString session = Path("take.ses");
    const QByteArray sessionBefore = ReadFileBytes(session);
    ASSERT_FALSE(sessionBefore.isEmpty());
    TestMessages().Clear();
    {
        const WriteFault full("take.ses");
        EXPECT_FALSE(m_list.RenderToFile(m_recording));
        EXPECT_GE(full.Failed(), 1);
    }
    EXPECT_EQ(DataBytes(m_recording), m_original);
    EXPECT_EQ(ReadFileBytes(session), sessionBefore);
    EXPECT_TRUE(Backups().isEmpty()) << Backups().join(", ").toStdString();
    EXPECT_TRUE(WorkFilesIn(TestFolder()).isEmpty())
        << WorkFilesIn(TestFolder()).join(", ").toStdString();
    const std::vector<QString> texts = TestMessages().Texts();
    const QString recording = CutListCanonical(m_recording);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
        return text.startsWith("ERROR: " + recording + " was not saved.") && text.contains(session);
    }));
    EXPECT_EQ(texts.size(), 1u) << "told once";
    EXPECT_EQ(m_list.History().front().file, m_list.GetOriginalPath());
    EXPECT_EQ(ReadStream(m_list), m_expected) << "the edits are still open";
    {
        CCutList again;
        ASSERT_EQ(again.Open(m_recording, kRenderFormat.Wave(), 8000, true), 0);
        EXPECT_EQ(again.History().size(), 3u);
        EXPECT_EQ(ReadStream(again), m_expected);
    }

    ASSERT_TRUE(m_list.RenderToFile(m_recording));
    EXPECT_EQ(DataBytes(m_recording), m_expected);
    ASSERT_EQ(Backups().size(), 1);
    const QString backup = Path(Backups().front());
    EXPECT_EQ(DataBytes(backup), m_original);
    QString named;
    EXPECT_EQ(BackupSavedOver(session, named), backup);
    EXPECT_EQ(TellBackupsOfSavedRecordings(), QStringList{backup});
}

TEST_F(CutListRender, ThroughALinkToTheRecordingWritesTheRecording)
{
    const QString link = Path("link.wav");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(m_recording).constData(), QFile::encodeName(link).constData()),
        0);
    ASSERT_TRUE(m_list.RenderToFile(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(DataBytes(m_recording), m_expected);
    EXPECT_EQ(Backups().size(), 1);
    EXPECT_EQ(ReadStream(m_list), m_expected);
}

TEST_F(CutListRender, FailuresLeaveTheRecordingTheTargetAndTheSession)
{
    const QString target = Path("out/new.wav");
    ASSERT_TRUE(QDir().mkpath(Path("out")));
    {
        SCOPED_TRACE("a full disk");
        FileSizeLimit full(2000);
        EXPECT_FALSE(m_list.RenderToFile(target));
    }
    ExpectNothingChanged(target);
    {
        SCOPED_TRACE("a full disk onto the recording");
        FileSizeLimit full(2000);
        EXPECT_FALSE(m_list.RenderToFile(m_recording));
    }
    ExpectNothingChanged(target);
    {
        SCOPED_TRACE("a file the session reads");
        EXPECT_FALSE(m_list.RenderToFile(m_edit));
        EXPECT_EQ(DataBytes(m_edit), QByteArray(400, 'e'));
    }
    if (::geteuid() != 0) {
        SCOPED_TRACE("a read-only folder");
        QFile::setPermissions(Path("out"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(m_list.RenderToFile(target));
        QFile::setPermissions(
            Path("out"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ExpectNothingChanged(target);
    }
    // The full disk is told as a failed write of the file, with its cause; a folder that takes
    // no new file as a file that could not be made.
    const std::vector<QString> texts = TestMessages().Texts();
    const QString named = CutListCanonical(target);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
        return text.startsWith("ERROR: An error occurred writing to the file " + named) &&
               text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))) &&
               text.contains("File not saved");
    }));
    if (::geteuid() != 0) {
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            QString("ERROR: Could not create the new file %1. File not saved\n%2")
                                .arg(named, QString::fromLocal8Bit(std::strerror(EACCES)))),
                  texts.end());
    }
}

// A recording opened read-only (it could not be written when opened) is never replaced: the
// one message names it and the system's reason. Its edits still go to another file.
TEST_F(CutListRender, ARecordingOpenedReadOnlyIsToldOnceWithItsCauseAndRendersElsewhere)
{
    m_list.Reset(true);  // the session stays for the read-only list to resume
    CCutList list;
    ASSERT_EQ(list.Open(m_recording, kRenderFormat.Wave(), 8000, true), 0);
    TestMessages().Clear();
    EXPECT_FALSE(list.RenderToFile(m_recording));
    const std::vector<QString> texts = TestMessages().Texts();
    ASSERT_EQ(texts.size(), 1u);
    // This file could be written now; the list, opened read-only, still never replaces it.
    EXPECT_TRUE(texts[0].startsWith("ERROR: An error occurred writing to the file " +
                                    CutListCanonical(m_recording)))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(QString::fromLocal8Bit(std::strerror(EACCES))));
    EXPECT_TRUE(texts[0].endsWith("File not saved"));
    EXPECT_EQ(DataBytes(m_recording), m_original);

    const QString target = Path("elsewhere.wav");
    TestMessages().Clear();
    EXPECT_TRUE(list.RenderToFile(target));
    EXPECT_TRUE(TestMessages().Texts().empty());
    EXPECT_EQ(DataBytes(target), m_expected);
    list.Reset(true);
}

// The same on a read-only file system, where the system names the cause itself.
TEST_F(CutListRender, ARecordingOnAReadOnlyFileSystemIsToldOnceWithItsCause)
{
    const QString folder = Path("medium");
    const QString recording = folder + "/take.wav";
    ASSERT_TRUE(QDir().mkpath(folder));
    const ReadOnlyMountResult result = RunOnReadOnlyFolder(
        folder,
        [&] {  // the peaks too: they cannot be built beside it once it is read-only
            return WriteWave(recording, kRenderFormat, m_original) &&
                   CPeakFile().BuildFromWave(recording, 0, 0, nullptr, nullptr) == 0;
        },
        [&] {
            CCutList list;
            if (list.Open(recording, kRenderFormat.Wave(), 8000, true) != 0) return false;
            TestMessages().Clear();
            const bool refused = !list.RenderToFile(recording);
            const std::vector<QString> texts = TestMessages().Texts();
            return refused && texts.size() == 1 && texts[0].contains(recording) &&
                   texts[0].contains(QString::fromLocal8Bit(std::strerror(EROFS))) &&
                   DataBytes(recording) == m_original;
        });
    if (result == ReadOnlyMountResult::Unsupported)
        GTEST_SKIP() << "no mount space of its own here";
    EXPECT_EQ(result, ReadOnlyMountResult::Held)
        << "one message naming the recording and the read-only file system";
}

TEST_F(CutListRender, AMissingSegmentFailsTheRender)
{
    const QString target = Path("new.wav");
    ASSERT_TRUE(WriteWave(m_edit, kRenderFormat, QByteArray(100, 'e')));  // now too short
    EXPECT_FALSE(m_list.RenderToFile(target));
    EXPECT_FALSE(m_list.RenderToFile(m_recording));
    EXPECT_EQ(DataBytes(m_recording), m_original);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(Backups().isEmpty());
    EXPECT_TRUE(QFile::exists(Path("take.ses")));
}

QByteArray Le32(uint32_t value)
{
    QByteArray out;
    WavBuilder::PutLe(out, value, 4);
    return out;
}

// The payload of the first chunk with this id at the top level of a RIFF file; empty when none.
QByteArray RiffChunk(const QByteArray& file, const char* id)
{
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const uint32_t size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        if (file.mid(at, 4) == id) return file.mid(at + 8, size);
        at += 8 + qsizetype(size) + (size & 1);
    }
    return {};
}

QByteArray CueChunk(const std::vector<uint32_t>& frames)
{
    QByteArray payload = Le32(uint32_t(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i)
        payload +=
            Le32(uint32_t(i + 1)) + Le32(frames[i]) + "data" + Le32(0) + Le32(0) + Le32(frames[i]);
    return "cue " + Le32(uint32_t(payload.size())) + payload;
}

// A recording as the tools write it (extensible or float header with its fact chunk, ffmpeg's
// LIST before the data), with a LIST/INFO and a cue chunk appended after the data as editors
// add them.
struct ToolRecording {
    const char* name;
    const char* program;
    QStringList args;     // the output path follows
    QStringList effects;  // after the output path
    int frameBytes;
    uint16_t formatTag;  // the header's form as the tool writes it
};

const QByteArray kInfoChunk = QByteArray("LIST") + Le32(20) + "INFOINAM" + Le32(8) + "Take one";

bool MakeToolRecording(const ToolRecording& r, const QString& path,
                       const std::vector<uint32_t>& cues)
{
    if (!RunFormatTool(r.program, r.args + QStringList{path} + r.effects)) return false;
    QByteArray bytes = ReadFileBytes(path) + kInfoChunk + CueChunk(cues);
    const QByteArray size = Le32(uint32_t(bytes.size() - 8));
    bytes.replace(4, 4, size);
    WriteFileBytes(path, bytes);
    return true;
}

class CutListRenderChunks : public CutListTestBase {};

TEST_F(CutListRenderChunks, AnUndoneSessionRendersTheRecordingByteForByteAndEditsMoveItsCues)
{
    const QStringList kNoise{"synth", "1", "whitenoise", "gain", "-12"};
    // clang-format off
    const ToolRecording recordings[] = {
        {"sox 24-bit stereo", "sox", {"-n", "-r", "8000", "-b", "24", "-c", "2"}, kNoise, 6, 0xFFFE},
        {"sox 32-bit float mono", "sox", {"-n", "-r", "8000", "-e", "floating-point", "-b", "32", "-c", "1"}, kNoise, 4, 3},
        {"ffmpeg 24-bit mono", "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=d=1:r=8000", "-c:a", "pcm_s24le"}, {}, 3, 0xFFFE},
    };
    // clang-format on
    for (const ToolRecording& r : recordings) {
        SCOPED_TRACE(r.name);
        const QString recording = Path(QString("%1.wav").arg(r.name));
        ASSERT_TRUE(MakeToolRecording(r, recording, {10, 3000}));
        const QByteArray original = ReadFileBytes(recording);
        ASSERT_EQ(qFromLittleEndian<quint16>(RiffChunk(original, "fmt ").constData()), r.formatTag);
        int result = 0;
        auto wave = CWaveFile::Open(recording, riff::OpenMode::Read, result);
        ASSERT_TRUE(wave);
        const WAVEFORMATEX format = wave->Format();
        const auto dataBytes = uint32_t(wave->DataChunk().size);
        wave.reset();

        CCutList list;
        ASSERT_EQ(list.Open(recording, format, dataBytes, false), 0);
        const uint32_t frame = uint32_t(r.frameBytes);
        ASSERT_EQ(list.AddCutEdit(100 * frame, 200 * frame), 0);
        ASSERT_EQ(list.AddCutEdit(0, 2 * frame), 0);

        list.SelectEditLevel(0);  // every edit undone
        const QString undone = Path(QString("%1 undone.wav").arg(r.name));
        ASSERT_TRUE(list.RenderToFile(undone));
        EXPECT_EQ(ReadFileBytes(undone).toHex(), original.toHex());

        list.SelectEditLevel(-1);
        const QString edited = Path(QString("%1 edited.wav").arg(r.name));
        ASSERT_TRUE(list.RenderToFile(edited));
        const QByteArray bytes = ReadFileBytes(edited);
        EXPECT_EQ(RiffChunk(bytes, "fmt ").toHex(), RiffChunk(original, "fmt ").toHex());
        const QByteArray fact = RiffChunk(bytes, "fact");
        if (!fact.isEmpty()) {
            EXPECT_EQ(qFromLittleEndian<quint32>(fact.constData()), dataBytes / frame - 102);
        }
        EXPECT_EQ(RiffChunk(bytes, "LIST").toHex(), RiffChunk(original, "LIST").toHex());
        // The cut of frames 0-1 moves both; the cut of 100-199 (before it) moves the second.
        EXPECT_EQ(RiffChunk(bytes, "cue ").toHex(), CueChunk({8, 2898}).mid(8).toHex());
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), uint32_t(bytes.size() - 8));
        EXPECT_EQ(DataBytes(edited).size(), qsizetype(dataBytes - 102 * frame));
        EXPECT_EQ(ReadFileBytes(recording), original);
        list.Reset(false);
    }
}

// What lies beside the target when a render first reports progress (a kill -9 would leave it).
class FolderAtFirstProgress final : public IShellStatus {
public:
    explicit FolderAtFirstProgress(QString folder) : m_folder(std::move(folder)) {}
    QStringList visible, hidden;
    int reports = 0;
    void SetStatusText(const QString&) override {}
    void SetStatusTextId(int) override {}
    void BeginStatusProgress(int64_t, int64_t) override {}
    void SetStatusProgress(int64_t) override
    {
        if (reports++ > 0) return;
        visible = QDir(m_folder).entryList(QDir::Files);
        for (const QString& name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden))
            if (!visible.contains(name)) hidden << name;
    }
    void EndStatusProgress() override {}
    int SetProgressDlgPos(int64_t) override { return 0; }
    void BeginProgress(int64_t, int64_t) override {}
    void EndProgress() override {}

private:
    QString m_folder;
};

TEST_F(CutListRenderChunks, ARenderInProgressLeavesOnlyJournalledHiddenWorkFiles)
{
    const CutListFormat format{"16-bit stereo", 16, 2};
    const QString recording = Path("long.wav");
    const QByteArray data(3 << 20, 'd');  // more than one piece of the render
    ASSERT_TRUE(WriteWave(recording, format, data));
    CCutList list;
    ASSERT_EQ(list.Open(recording, format.Wave(), uint32_t(data.size()), false), 0);
    ASSERT_EQ(list.AddCutEdit(0, 400), 0);
    const QString folder = Path("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    FolderAtFirstProgress status(folder);
    IShellStatus* const previous = SetShellStatus(&status);
    const bool rendered = list.RenderToFile(folder + "/new.wav");
    SetShellStatus(previous);
    ASSERT_TRUE(rendered);
    ASSERT_GE(status.reports, 1);
    EXPECT_TRUE(status.visible.isEmpty()) << status.visible.join(", ").toStdString();
    EXPECT_EQ(status.hidden.size(), 1);  // the wave: its peaks are built when it is shown
    for (const QString& name : status.hidden)
        EXPECT_TRUE(IsWorkFileName(name)) << name.toStdString();
    EXPECT_TRUE(ReadFileBytes(WorkFolderJournal()).contains(QFile::encodeName(folder)));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"new.pkf", "new.wav"}));
    list.Reset(false);
}

// Killed as the finished render would take the recording's name: the name still holds the
// recording, and after the next start's clean-up the session reads the edits again.
TEST_F(CutListRender, AKillAsTheRenderTakesTheRecordingsNameLeavesTheRecording)
{
    ASSERT_TRUE(KilledRenamingOnto(QFileInfo(m_recording).canonicalFilePath(),
                                   [&] { m_list.RenderToFile(m_recording); }));
    PutBackSetAsideRecordings(RemoveLeftoverWorkFiles());  // the next start
    EXPECT_EQ(DataBytes(m_recording), m_original);
    EXPECT_TRUE(WorkFilesIn(TestFolder()).isEmpty())
        << WorkFilesIn(TestFolder()).join(", ").toStdString();
    CCutList again;
    ASSERT_EQ(again.Open(m_recording, kRenderFormat.Wave(), 8000, false), 0);
    EXPECT_EQ(ReadStream(again), m_expected);
    again.Reset(true);
}

// A recording that a cut-short render left under its backup name only (as moving it away
// before the render was placed did) gets its name back at the next start, once; the session
// goes on reading its edits.
TEST_F(CutListRender, TheNextStartGivesASetAsideRecordingItsNameBack)
{
    ASSERT_TRUE(m_list.RenderToFile(m_recording));
    ASSERT_EQ(Backups().size(), 1);
    m_list.Reset(true);  // closed, the session kept
    ASSERT_TRUE(QFile::remove(m_recording));
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    WriteFileBytes(Path(QString(".take.wav.wavor-work-%1-1.wav").arg(ended)),
                   "RIFF");  // the render

    const QStringList restored = PutBackSetAsideRecordings(RemoveLeftoverWorkFiles());
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(QFileInfo(restored[0]).canonicalFilePath(),
              QFileInfo(m_recording).canonicalFilePath());
    EXPECT_EQ(DataBytes(m_recording), m_original);
    EXPECT_TRUE(PutBackSetAsideRecordings({Path("any")}).isEmpty()) << "a second start";
    CCutList again;
    ASSERT_EQ(again.Open(m_recording, kRenderFormat.Wave(), 8000, false), 0);
    EXPECT_EQ(ReadStream(again), m_expected);
    again.Reset(false);
    EXPECT_EQ(DataBytes(m_recording), m_original) << "the session's end keeps the recording";
    EXPECT_TRUE(Backups().isEmpty());
}

}  // namespace

// A recording whose sizes were never written (a take cut short by a crash) has no chunks after
// its data: its audio runs to the end of the file, and a render keeps none of it as a tail.
TEST(CutListWaveLayoutCutShort, KeepsNoAudioAsChunksAfterTheData)
{
    const QString path = TestFolder() + "/take-cut.wav";
    ASSERT_TRUE(WavBuilder()
                    .Format(1, 2, 44100, 16)
                    .Data(QByteArray(4000, 'a'))
                    .LastChunkSize(0)
                    .RiffSize(0)
                    .WriteTo(path));
    CutListWaveLayout layout;
    layout.Read(path, WAVEFORMATEX{});
    EXPECT_EQ(layout.Tail([](uint32_t frame) { return frame; }), QByteArray());
    EXPECT_EQ(layout.FileBytes(2000), 44 + 2000);
}
