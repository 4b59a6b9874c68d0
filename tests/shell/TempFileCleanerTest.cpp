// tests/shell/TempFileCleanerTest.cpp — Delete All Temp Files on a fixture folder: which files go
// and which survive; the start-up clean-up after programs (temp_maker) that were killed: what it
// removes, what it offers for recovery and what it keeps.
#include "shell/TempFileCleaner.h"

#include "document/CutList.h"
#include "document/KeptSessions.h"
#include "engine/ShellServices.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/profile/Profile.h"
#include "tests/shell/TempMaker.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString Make(const QString& folder, const QString& name)
{
    QFile file(folder + "/" + name);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return file.fileName();
}

}  // namespace

TEST(TempFileCleaner, DeletesOnlyUnusedTempWavesAndPeakFiles)
{
    const QString folder = TestFolder() + "/temp";
    QDir().mkpath(folder);
    QDir().mkpath(folder + "/ovtmpfolder.wav");
    for (const char* name :
         {"ovtmp1.wav", "ovtmp1.pkf", "ovtmp1.ses", "OVTMP2.wav", "ovtmp3.WAV", "ovtmp4.PKF",
          "take.wav", "ovtmp5", ".ovtmpx", "ovtmp6.wav", "ovtmp6.pkf", "ovtmp7.wav.txt"})
        Make(folder, name);
    const QStringList inUse{folder + "/ovtmp6.wav"};  // an open document's destination

    QStringList deleted = DeleteTempFiles(folder, inUse);
    deleted.sort();
    EXPECT_EQ(deleted, (QStringList{folder + "/ovtmp1.pkf", folder + "/ovtmp1.wav",
                                    folder + "/ovtmp3.WAV", folder + "/ovtmp4.PKF"}));
    QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{".ovtmpx", "OVTMP2.wav", "ovtmp1.ses", "ovtmp5", "ovtmp6.pkf",
                                 "ovtmp6.wav", "ovtmp7.wav.txt", "ovtmpfolder.wav", "take.wav"}));
}

// Every temp wave this program made stays, whatever it is and whether or not a window names it
// (a session's edit, an undo copy of a document the caller did not list).
TEST(TempFileCleaner, DeleteAllKeepsEveryFileThisProgramHolds)
{
    const QString folder = TestFolder() + "/temp";
    QDir().mkpath(folder);
    const QString held = Make(folder, "ovtmp8.wav");
    const QString heldPeaks = Make(folder, "ovtmp8.pkf");
    ASSERT_TRUE(HoldTempFile(held, {TempFileKind::Copy, {}}));
    const QString session = Make(folder, "ovtmp9.wav");
    ASSERT_TRUE(HoldTempFile(session, {TempFileKind::SessionAudio, TestFolder() + "/take.ses"}));
    const QString stray = Make(folder, "ovtmp10.wav");

    const TempFilesToDelete found = FindTempFilesToDelete(folder, {});
    EXPECT_TRUE(found.userAudio.isEmpty());
    EXPECT_EQ(found.other, QStringList{stray});
    EXPECT_EQ(DeleteTempFiles(folder, {}), QStringList{stray});
    for (const QString& path : {held, heldPeaks, session}) EXPECT_TRUE(QFile::exists(path));
}

// --- the start-up clean-up ---

namespace {

enum class Expect { Removed, Offered, Kept };

// A wave of the fast-edit tests' format: 16-bit stereo at 44100 Hz, 2000 frames.
QString WriteRecording(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WavBuilder().Format(1, 2, 44100, 16).Samples(std::vector<int32_t>(4000, 100), 2).WriteTo(path);
    return path;
}

// A session saved on the recording with one cut; its session file's path.
QString WriteSession(const QString& recording, const QString& pasted = {})
{
    CCutList session;
    WAVEFORMATEX format;
    EXPECT_EQ(session.Open(WriteRecording(recording), format, 8000, false), 0);
    EXPECT_EQ(
        pasted.isEmpty() ? session.AddCutEdit(0, 4000) : session.AddPasteOverEdit(pasted, 0, 4000),
        0);
    const QString path = CWaveUtils::SessionFileNameFor(recording);
    session.Reset(true);  // closed keeping its session
    return path;
}

// The test's environment, with the session journal made unwritable: a folder stands under its
// name.
QProcessEnvironment EnvironmentWithBlockedJournal(const QString& dataHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome);
    QDir().mkpath(dataHome + "/" + kProfileOrganisation + "/" + kProfileApplication +
                  "/Sessions.txt/blocked");
    return environment;
}

struct CleanUpCase {
    const char* name;
    QStringList job;  // temp_maker's job; empty: the file is made by `after` alone
    Expect expect;
    bool killed = true;
    // Run once the maker is killed (or ready): may change what the start finds, and may name
    // the files judged (the maker's by default).
    std::function<QStringList(const QStringList& made, qint64 pid)> after = {};
    QProcessEnvironment environment = {};
};

class StartUpCleanUp : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = TestFolder() + "/temp";
        QDir().mkpath(m_folder);
        ::chmod(QFile::encodeName(m_folder).constData(), 0700);
        settings::kTempPath.Write(m_folder);
    }
    QString m_folder;
};

// The record of the program of that number ("" when there is none).
QString Record(const QString& folder, qint64 pid)
{
    const QStringList names = QDir(folder).entryList({".ovheld-" + QString::number(pid) + "-*"},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    return names.size() == 1 ? folder + "/" + names[0] : QString();
}

// The record's lines written again as an earlier version wrote them: bare paths, no kinds.
void WriteAsEarlierVersion(const QString& record)
{
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bare;
    for (const LeftTempRecord::Entry& entry :
         ParseTempRecord(file.readAll(), QFileInfo(record).absolutePath()))
        bare += QFile::encodeName(entry.path) + '\n';
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bare);
}

TEST_F(StartUpCleanUp, RemovesOnlyProvenGarbageAndOffersWhatTheUserMayWant)
{
    const QString recordings = TestFolder() + "/recordings";
    const QString staleSession = WriteSession(recordings + "/edited.wav");
    const QString source = WriteRecording(recordings + "/source.wav");
    const QString unreachable = TestFolder() + "/usb-not-mounted/take.ses";
    const auto chownTo = [](const QString& path) {
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);
    };
    const QString m = m_folder;
    const CleanUpCase cases[] = {
        {"an ended program's undo copy and its peak file",
         {"wave", "copy"},
         Expect::Removed,
         true,
         [](const QStringList& made, qint64) {
             QFile peak(CWaveUtils::PeakFileNameOf(made[0]));
             EXPECT_TRUE(peak.open(QIODevice::WriteOnly));
             return made + QStringList{peak.fileName()};
         }},
        {"an unsaved take after a kill", {"take", "1"}, Expect::Offered},
        {"an unsaved destination of a killed two-pane session",
         {"wave", "destination", source},
         Expect::Offered},
        {"a session's audio its session, read now, no longer names",
         {"wave", "session", staleSession},
         Expect::Removed},
        {"a session's audio whose session is out of reach",
         {"wave", "session", unreachable},
         Expect::Kept},
        {"a session's audio its session names",
         {"wave", "session", recordings + "/named.ses"},
         Expect::Kept,
         true,
         [&](const QStringList& made, qint64) {
             EXPECT_EQ(WriteSession(recordings + "/named.wav", made[0]), recordings + "/named.ses");
             return made;
         }},
        {"a killed program's saved session",
         {"session", WriteRecording(recordings + "/k.wav")},
         Expect::Kept},
        {"a session saved while the journal could not be written",
         {"session", WriteRecording(recordings + "/j.wav")},
         Expect::Kept,
         true,
         {},
         EnvironmentWithBlockedJournal(TestFolder() + "/blocked-data")},
        {"a session of an earlier version: no record, not journalled (its cut holds no audio)",
         {"session", WriteRecording(recordings + "/pre.wav")},
         Expect::Kept,
         true,
         [&](const QStringList& made, qint64 pid) {
             EXPECT_TRUE(QFile::remove(Record(m, pid)));
             EXPECT_TRUE(QFile::remove(SessionJournalPath()));
             return made;
         }},
        {"a file made before this version",
         {},
         Expect::Kept,
         true,
         [&](const QStringList&, qint64) {
             QFile old(m + "/ovtmp950.wav");
             EXPECT_TRUE(old.open(QIODevice::WriteOnly));
             return QStringList{old.fileName()};
         }},
        {"another account's record",
         {"wave", "copy"},
         Expect::Kept,
         true,
         [&](const QStringList& made, qint64 pid) {
             chownTo(Record(m, pid));
             return made;
         }},
        {"another account's file in an ended record of ours",
         {"wave", "copy"},
         Expect::Kept,
         true,
         [&](const QStringList& made, qint64) {
             chownTo(made[0]);
             return made;
         }},
        {"a running program's undo copy", {"wave", "copy"}, Expect::Kept, false},
        {"a take of an earlier version, its record saying no kind",
         {"take", "1"},
         Expect::Offered,
         true,
         [&](const QStringList& made, qint64 pid) {
             WriteAsEarlierVersion(Record(m, pid));
             return made;
         }},
        {"a take of an earlier version that no record names",
         {"take", "1"},
         Expect::Offered,
         true,
         [&](const QStringList& made, qint64 pid) {
             EXPECT_TRUE(QFile::remove(Record(m, pid)));
             return made;
         }},
        {"an empty wave of unknown kind",
         {"take", "1"},
         Expect::Kept,
         true,
         [&](const QStringList& made, qint64 pid) {
             WriteAsEarlierVersion(Record(m, pid));
             QFile take(made[0]);
             EXPECT_TRUE(take.open(QIODevice::WriteOnly | QIODevice::Truncate));
             take.write(QByteArray(44, '\0'));
             return made;
         }},
        {"an unknown wave a running program holds",
         {"take", "1"},
         Expect::Kept,
         false,
         [&](const QStringList& made, qint64 pid) {
             WriteAsEarlierVersion(Record(m, pid));
             return made;
         }},
    };
    std::vector<std::unique_ptr<TempMaker>> makers;
    std::vector<QStringList> judged;
    for (const CleanUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList files;
        qint64 pid = 0;
        if (!c.job.isEmpty()) {
            makers.push_back(std::make_unique<TempMaker>(m_folder, c.job, c.environment));
            ASSERT_TRUE(makers.back()->Ready()) << makers.back()->Errors().toStdString();
            pid = makers.back()->Pid();
            files = makers.back()->Files();
            if (c.killed) {
                ASSERT_TRUE(makers.back()->Kill());
            }
        }
        judged.push_back(c.after ? c.after(files, pid) : files);
    }

    const LeftoverCleanUp result = DeleteLeftoverTempFiles(m_folder);
    QStringList offered;
    for (const RecoverableTempFile& file : result.offered) offered << file.path;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CleanUpCase& c = cases[i];
        SCOPED_TRACE(c.name);
        for (const QString& path : judged[i]) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(QFile::exists(path), c.expect != Expect::Removed);
            EXPECT_EQ(result.deleted.contains(path), c.expect == Expect::Removed);
            if (!path.endsWith(".pkf")) {
                EXPECT_EQ(offered.contains(path), c.expect == Expect::Offered);
            }
        }
    }
    qsizetype expectedOffers = 0;
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].expect == Expect::Offered) expectedOffers += judged[i].size();
    ASSERT_EQ(result.offered.size(), expectedOffers);
    QList<TempFileKind> kinds;
    for (const RecoverableTempFile& file : result.offered) {
        EXPECT_EQ(file.use.owner, file.use.kind == TempFileKind::Destination ? source : "");
        kinds << file.use.kind;
    }
    EXPECT_EQ(kinds.count(TempFileKind::Take), 1);
    EXPECT_EQ(kinds.count(TempFileKind::Destination), 1);
    EXPECT_EQ(kinds.count(TempFileKind::Unknown), expectedOffers - 2) << "an earlier version's";

    // What the user did not decide is offered again at the next start; nothing more goes.
    const LeftoverCleanUp next = DeleteLeftoverTempFiles(m_folder);
    EXPECT_TRUE(next.deleted.isEmpty());
    EXPECT_EQ(next.offered.size(), expectedOffers);
}

// A record speaks only of the temp waves of its own folder: a line naming a file anywhere else
// (elsewhere in the home, up and out of the folder, relative, escaped, cut by a NUL) is ignored,
// by the start and by Delete All Temp Files alike; the file a NUL line spells is listed once.
TEST_F(StartUpCleanUp, ARecordNamingFilesOutsideItsFolderDeletesAndOffersNone)
{
    const QString home = TestFolder() + "/home";
    const QString relative = QStringLiteral("ovtmp7%1.wav").arg(::getpid());
    const QString outsideRelative = QDir::current().absoluteFilePath(relative);
    struct Case {
        const char* name;
        QByteArray line;  // @T stands for the temp folder
        QString outside;  // the file the line names, made as a wave
    };
    const QByteArray h = QFile::encodeName(home);
    // clang-format off
    const Case cases[] = {
        {"an undo copy elsewhere in the home", "copy\t" + h + "/song.wav\t\n", home + "/song.wav"},
        {"a take elsewhere in the home, origin /etc/passwd", "take\t" + h + "/take.wav\t/etc/passwd\n", home + "/take.wav"},
        {"a destination up and out", "destination\t@T/../home/ovtmp1.wav\t/etc/passwd\n", home + "/ovtmp1.wav"},
        {"an undo copy up and out", "copy\t@T/../ovtmp2.wav\t\n", TestFolder() + "/ovtmp2.wav"},
        {"percent-escaped", "copy\t@T/%2E%2E/ovtmp3.wav\t\n", TestFolder() + "/ovtmp3.wav"},
        {"a relative name", "copy\t" + QFile::encodeName(relative) + "\t\n", outsideRelative},
        {"a sub-folder", "copy\t@T/sub/ovtmp4.wav\t\n", m_folder + "/sub/ovtmp4.wav"},
        {"an earlier version's line up and out", "@T/../ovtmp5.wav\n", TestFolder() + "/ovtmp5.wav"},
    };
    // clang-format on
    const QByteArray f = QFile::encodeName(m_folder);
    QByteArray text;
    for (const Case& c : cases) {
        text += QByteArray(c.line).replace("@T", f);
        WriteRecording(c.outside);
    }
    // One take, named once with a NUL after its name and once as it is.
    const QString take = WriteRecording(m_folder + "/ovtmp8.wav");
    text += "take\t" + f + "/ovtmp8.wav%00.txt\t\n" + "take\t" + f + "/ovtmp8.wav\t\n";
    QFile record(m_folder + "/.ovheld-999999999");
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(text);
    record.close();

    const LeftoverCleanUp result = DeleteLeftoverTempFiles(m_folder);
    ASSERT_EQ(result.offered.size(), 1);
    EXPECT_EQ(result.offered[0].path, take);
    EXPECT_EQ(int(result.offered[0].use.kind), int(TempFileKind::Take));
    EXPECT_TRUE(result.deleted.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(QFile::exists(c.outside)) << c.outside.toStdString();
    }
    const TempFilesToDelete all = FindTempFilesToDelete(m_folder, {});
    EXPECT_EQ(all.userAudio, QStringList{take});
    EXPECT_TRUE(all.other.isEmpty());
    QFile::remove(outsideRelative);
}

// A take whose recorder was killed between two of its header updates: the audio after the last
// one is the take's when it is offered (whole frames only), and its length says so.
TEST_F(StartUpCleanUp, AnOfferedTakeHoldsTheAudioWrittenAfterItsLastHeaderUpdate)
{
    const QString take = WriteRecording(m_folder + "/ovtmp9.wav");  // 2000 stereo 16-bit frames
    QFile append(take);
    ASSERT_TRUE(append.open(QIODevice::Append));
    append.write(QByteArray(4000 + 1, 'x'));  // 1000 frames and a byte of the next
    append.close();
    QFile record(m_folder + "/.ovheld-999999998");
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("take\t" + QFile::encodeName(take) + "\t\n");
    record.close();

    const LeftoverCleanUp result = DeleteLeftoverTempFiles(m_folder);
    ASSERT_EQ(result.offered.size(), 1);
    EXPECT_EQ(result.offered[0].path, take);
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    ASSERT_EQ(wavefile::GetFileInfo(take, bytes, channels, rate, true), 0);
    EXPECT_EQ(bytes, 12000u);
}

// Delete All Temp Files asks before it deletes a wave of unknown kind that holds audio (an
// earlier version's take, with its peak file); one that holds none goes with the other files.
TEST_F(StartUpCleanUp, DeleteAllAsksForAudioOfUnknownKind)
{
    const QString bare = WriteRecording(m_folder + "/ovtmp1.wav");
    const QString bareFile = m_folder + "/.ovheld-999999998";
    QFile record(bareFile);
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(QFile::encodeName(bare) + "\n");
    record.close();
    const QString unrecorded = WriteRecording(m_folder + "/ovtmp2.wav");
    const QString peak = Make(m_folder, "ovtmp2.pkf");
    const QString empty = Make(m_folder, "ovtmp3.wav");
    const QString emptyPeak = Make(m_folder, "ovtmp3.pkf");

    TempFilesToDelete found = FindTempFilesToDelete(m_folder, {});
    found.userAudio.sort();
    found.other.sort();
    EXPECT_EQ(found.userAudio, (QStringList{bare, peak, unrecorded}));
    EXPECT_EQ(found.other, (QStringList{emptyPeak, empty}));
    const QString described = DescribeUserAudio(found.userAudio, m_folder);
    EXPECT_EQ(described.count("Unknown"), 2) << described.toStdString();
    EXPECT_FALSE(described.contains("ovtmp2.pkf")) << "a peak file goes with its wave";
}

// Process numbers repeat in pid namespaces (a container's first programs are 1 and 2): a take of
// a program killed there is offered as a take, whether the next program of that number runs
// after it or beside it in another namespace. Run for real under unshare, where it works.
TEST_F(StartUpCleanUp, TakesOfProgramsOfOneNumberInPidNamespacesAreOffered)
{
    const QStringList unshare{"unshare", "--pid", "--fork", "--kill-child"};
    if (QProcess::execute(unshare[0], unshare.mid(1) + QStringList{"true"}) != 0)
        GTEST_SKIP() << "no pid namespace can be made here";
    TempMaker first(m_folder, {"take", "1"}, {}, unshare);
    ASSERT_TRUE(first.Ready()) << first.Errors().toStdString();
    ASSERT_TRUE(first.Kill());
    TempMaker running(m_folder, {"wave", "copy"}, {}, unshare);  // the same number again
    ASSERT_TRUE(running.Ready()) << running.Errors().toStdString();
    TempMaker beside(m_folder, {"take", "1"}, {}, unshare);  // another namespace, that number
    ASSERT_TRUE(beside.Ready()) << beside.Errors().toStdString();
    ASSERT_TRUE(beside.Kill());
    const QStringList records = QDir(m_folder).entryList({".ovheld-*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(records.size(), 3) << records.join(' ').toStdString();

    const LeftoverCleanUp result = DeleteLeftoverTempFiles(m_folder);
    QStringList offered;
    for (const RecoverableTempFile& file : result.offered) {
        offered << file.path;
        EXPECT_EQ(int(file.use.kind), int(TempFileKind::Take)) << file.path.toStdString();
    }
    offered.sort();
    QStringList takes = first.Files() + beside.Files();
    takes.sort();
    EXPECT_EQ(offered, takes);
    EXPECT_TRUE(result.deleted.isEmpty());
    EXPECT_TRUE(QFile::exists(running.Files().value(0))) << "held by its running program";
    const TempFilesToDelete all = FindTempFilesToDelete(m_folder, {});
    QStringList asked = all.userAudio;
    asked.sort();
    EXPECT_EQ(asked, takes) << "Delete All asks for the takes and spares the running program's";
}

}  // namespace
