// tests/shell/TempFileCleanerTest.cpp — Delete All Temp Files on a fixture folder: which files go
// and which survive; the start-up clean-up after programs (temp_maker) that were killed: what it
// removes, what it offers for recovery and what it keeps.
#include "shell/TempFileCleaner.h"

#include "document/CutList.h"
#include "document/KeptSessions.h"
#include "engine/ShellServices.h"
#include "engine/WaveUtils.h"
#include "platform/profile/Profile.h"
#include "tests/shell/TempMaker.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        g_strTempPath = m_folder;
    }
    QString m_folder;
};

QString Record(const QString& folder, qint64 pid)
{
    return folder + "/.ovheld-" + QString::number(pid);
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
        {"a session of an earlier version: no record, not journalled",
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
    ASSERT_EQ(result.offered.size(), 2);
    for (const RecoverableTempFile& file : result.offered)
        EXPECT_EQ(file.use.owner, file.use.kind == TempFileKind::Destination ? source : "");

    // What the user did not decide is offered again at the next start; nothing more goes.
    const LeftoverCleanUp next = DeleteLeftoverTempFiles(m_folder);
    EXPECT_TRUE(next.deleted.isEmpty());
    EXPECT_EQ(next.offered.size(), 2);
}

}  // namespace
