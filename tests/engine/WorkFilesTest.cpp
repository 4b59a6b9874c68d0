// tests/engine/WorkFilesTest.cpp — work files beside the user's files: their one hidden form, and
// the clean-up that the next start (and "Delete All Temp Files") runs over the folders that
// received one: what a killed process left goes; a running process's file, a locked one, this
// process's own, a look-alike link and the user's files stay.
#include "engine/WorkFiles.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaveFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString WorkFilesPath(const QString& name)
{
    return TestFolder() + "/" + name;
}

// The id of a process that has ended.
qint64 EndedProcessId()
{
    QProcess process;
    process.start("true", {});
    process.waitForFinished();
    return process.processId() > 0 ? process.processId() : 999999;
}

QStringList HiddenFiles(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

}  // namespace

TEST(WorkFiles, OneHiddenFormNamesTheProcess)
{
    qint64 pid = 0;
    EXPECT_TRUE(IsWorkFileName(".take.wav.wavor-work-4242-7.wav", &pid));
    EXPECT_EQ(pid, 4242);
    EXPECT_TRUE(IsWorkFileName(".no extension.wavor-work-12-1"));
    EXPECT_TRUE(IsWorkFileName(".take.wav.wavor-work-12-1.pkf"));
    for (const char* name : {"take.wav", ".take.wav", "take.wav.wavor-work-1-1.wav",
                             ".take.wav.wavor-work-x-1.wav", ".take.wav.wavor-work-1.wav"})
        EXPECT_FALSE(IsWorkFileName(name)) << name;

    WorkFile work;
    ASSERT_TRUE(work.Create(WorkFilesPath("take.wav")));
    EXPECT_TRUE(IsWorkFileName(QFileInfo(work.Path()).fileName(), &pid));
    EXPECT_EQ(pid, ::getpid());
}

// A process killed in the middle of an edit leaves its full work copy; while it runs the
// clean-up keeps it, once it is gone the clean-up removes it and forgets the folder.
TEST(WorkFiles, AKilledProcessLeavesNothingTheCleanUpDoesNotFind)
{
    ASSERT_TRUE(QDir().mkpath(WorkFilesPath("recordings")));
    const QString take = WorkFilesPath("recordings/take.wav");
    ASSERT_TRUE(WriteNoiseWave(take, kSampleFormats[3], 20000, WaveLayout::ChunksAround, 1));
    const QByteArray original = ReadFileBytes(take);
    QProcess holder;
    holder.start(WORK_FILE_HOLDER, {take});
    ASSERT_TRUE(holder.waitForReadyRead(30000)) << holder.readAllStandardError().toStdString();
    const QString work = QString::fromLocal8Bit(holder.readLine()).trimmed();
    ASSERT_TRUE(QFileInfo(work).isFile()) << work.toStdString();
    EXPECT_EQ(DataBytes(work), DataBytes(take)) << "a full copy of the audio";

    EXPECT_TRUE(RemoveLeftoverWorkFiles().isEmpty()) << "the editing process still runs";
    EXPECT_TRUE(QFileInfo(work).isFile());

    ::kill(pid_t(holder.processId()), SIGKILL);
    ASSERT_TRUE(holder.waitForFinished(30000));
    ASSERT_TRUE(QFileInfo(work).isFile()) << "the crash left the work copy";

    EXPECT_EQ(RemoveLeftoverWorkFiles(), QStringList{work});
    EXPECT_EQ(HiddenFiles(WorkFilesPath("recordings")), QStringList{"take.wav"});
    EXPECT_EQ(ReadFileBytes(take), original) << "the recording itself untouched";
    EXPECT_FALSE(
        ReadFileBytes(WorkFolderJournal()).contains(QFile::encodeName(WorkFilesPath("recordings"))))
        << "a folder without leftovers leaves the journal";
}

// What stays: files of running processes (this one too), locked files, look-alike links and
// names of another form; what goes: a file of a process that has ended.
TEST(WorkFiles, TheCleanUpRemovesOnlyFilesOfEndedProcesses)
{
    WorkFile mine;  // enters the test folder in the journal and holds its file
    ASSERT_TRUE(mine.Create(WorkFilesPath("take.wav")));
    const qint64 ended = EndedProcessId();
    const QString dead = WorkFilesPath(QString(".take.wav.wavor-work-%1-3.wav").arg(ended));
    const QString deadPeaks = WorkFilesPath(QString(".take.wav.wavor-work-%1-3.pkf").arg(ended));
    const QString running = WorkFilesPath(".take.wav.wavor-work-1-3.wav");  // process 1 always runs
    const QString other = WorkFilesPath(".take.wav.part");
    for (const QString& file : {dead, deadPeaks, running, other}) WriteFileBytes(file, "RIFF");
    const QString linkToUser = WorkFilesPath(QString(".x.wav.wavor-work-%1-4.wav").arg(ended));
    WriteFileBytes(WorkFilesPath("user.wav"), "keep");
    ASSERT_TRUE(QFile::link(WorkFilesPath("user.wav"), linkToUser));

    QStringList removed = RemoveLeftoverWorkFiles();
    removed.sort();
    QStringList expected{dead, deadPeaks};
    expected.sort();
    EXPECT_EQ(removed.join('\n').toStdString(), expected.join('\n').toStdString());
    for (const QString& kept : {mine.Path(), running, other, linkToUser, WorkFilesPath("user.wav")})
        EXPECT_TRUE(QFileInfo(kept).exists() || QFileInfo(kept).isSymLink()) << kept.toStdString();
    EXPECT_EQ(ReadFileBytes(WorkFilesPath("user.wav")), QByteArray("keep"));
    EXPECT_TRUE(ReadFileBytes(WorkFolderJournal()).contains(QFile::encodeName(TestFolder())))
        << "a folder that still holds work files stays in the journal";
}

// A first start (a fresh profile) has nothing to tidy and writes nothing, so it waits for no
// disk: the journal comes with the first work file. A journal the clean-up leaves as it was is
// not written again either.
TEST(WorkFiles, TheCleanUpWritesTheJournalOnlyWhenAFolderLeavesIt)
{
    const QString journal = WorkFolderJournal();
    ASSERT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(RemoveLeftoverWorkFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(journal)) << "a fresh profile's start makes no journal";

    WorkFile mine;
    ASSERT_TRUE(mine.Create(WorkFilesPath("take.wav")));
    ASSERT_TRUE(QFileInfo::exists(journal));
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(RemoveLeftoverWorkFiles().isEmpty());
    EXPECT_EQ(QFileInfo(journal).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch())
        << "the folder still holds a work file: the journal stays as it was";
}

// The work file replaces its target only after it reached the disk, with the target's
// permissions; a failed rename leaves the target and the work file as they were.
TEST(WorkFiles, ReplaceTargetKeepsThePermissionsAndFailsCleanly)
{
    const QString target = WorkFilesPath("take.wav");
    WriteFileBytes(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    {
        WorkFile work;
        ASSERT_TRUE(work.Create(target));
        ASSERT_EQ(::write(work.Descriptor(), "new", 3), 3);
        ASSERT_TRUE(work.ReplaceTarget());
    }
    EXPECT_EQ(ReadFileBytes(target), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    ASSERT_TRUE(QDir().mkpath(WorkFilesPath("folder/inside")));  // a folder that holds something
    WorkFile work;
    ASSERT_TRUE(work.Create(WorkFilesPath("folder")));
    EXPECT_FALSE(work.ReplaceTarget());
    EXPECT_NE(work.Error(), 0);
    EXPECT_TRUE(QFileInfo(WorkFilesPath("folder/inside")).isDir());
    EXPECT_TRUE(QFileInfo(work.Path()).isFile());
}
