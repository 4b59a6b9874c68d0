// tests/engine/TempFileHoldsTest.cpp — the user's private temp folder and the temp waves running
// programs hold: a second program (temp_holder) holds its wave until it ends; a record left by an
// ended program is removed.
#include "engine/ShellServices.h"
#include "engine/TempFileHolds.h"
#include "engine/TempNames.h"
#include "platform/messages/SystemErrorText.h"
#include "platform/profile/Profile.h"
#include "tests/engine/TempHolder.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerBits = kOwnerOnly | QFile::ReadGroup | QFile::WriteGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                          QFile::ExeOther;

class TempFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedTemp = settings::kTempPath.Read();
        m_savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(TestFolder() + "/cache"));
    }
    void TearDown() override
    {
        settings::kTempPath.Write(m_savedTemp);
        qputenv("XDG_CACHE_HOME", m_savedCache);
    }
    QString m_savedTemp;
    QByteArray m_savedCache;
};

QStringList RecordsIn(const QString& folder)
{
    return QDir(folder).entryList({".ovheld-*"}, QDir::Files | QDir::Hidden);
}

TEST_F(TempFolderTest, TheDefaultFolderIsTheUsersOwnAndOnlyTheirs)
{
    const QString folder = DefaultTempFolder();
    EXPECT_TRUE(folder.startsWith(TestFolder() + "/cache/")) << folder.toStdString();
    EXPECT_FALSE(folder.startsWith(QDir::tempPath() + "/Tarsel75"));

    // Made for the first temp wave; an older folder open to others is closed again.
    for (const bool existedOpen : {false, true}) {
        SCOPED_TRACE(existedOpen ? "folder existed, mode 0755" : "no folder yet");
        QDir(folder).removeRecursively();
        if (existedOpen) {
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::setPermissions(folder, kOwnerOnly | QFile::ReadGroup |
                                                          QFile::ExeGroup | QFile::ReadOther |
                                                          QFile::ExeOther));
        }
        settings::kTempPath.Write(folder);
        const QString wave = MakeTempWaveName();
        EXPECT_TRUE(wave.startsWith(folder + "/ovtmp"));
        EXPECT_EQ(QFileInfo(folder).permissions() & kOwnerBits, kOwnerOnly);
    }
}

TEST_F(TempFolderTest, TheFormerSharedFolderInTheSettingsGivesWayToTheUsersOwn)
{
    struct Case {
        const char* name;
        QString stored;  // empty: no setting
        QString expected;
    };
    const QString shared = QDir::tempPath() + "/Tarsel75";
    const Case cases[] = {
        {"no setting", {}, DefaultTempFolder()},
        {"the former shared default", shared, DefaultTempFolder()},
        {"the former shared default with a slash", shared + "/", DefaultTempFolder()},
        {"a folder the user chose", "/scratch/wavs", "/scratch/wavs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.isEmpty())
            DeleteProfileValue(kSectionWavor, "TempPath");
        else
            WriteProfileString(kSectionWavor, "TempPath", c.stored);
        EXPECT_EQ(TempFolderSetting(), c.expected);
    }
}

TEST_F(TempFolderTest, ASharedTempFolderGetsAPrivateFolderOfOurOwnInside)
{
    const QString own = QString("/wavor-%1").arg(::geteuid());
    const QString privateFolder = TestFolder() + "/private";
    QDir().mkpath(privateFolder);
    ::chmod(QFile::encodeName(privateFolder).constData(), 0700);
    EXPECT_EQ(TempFolderInUse(privateFolder), privateFolder) << "only its owner writes there";

    const QString shared = TestFolder() + "/shared";
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 01777);  // as /tmp is
    const QString inside = TempFolderInUse(shared);
    EXPECT_EQ(inside, shared + own);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(inside).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(TempFolderInUse(shared), inside) << "found again at the next start";

    // A name planted by someone else (here a link to a folder anyone may write in) is not
    // taken: the user's own default folder is used instead.
    const QString planted = TestFolder() + "/planted";
    QDir().mkpath(planted + "/elsewhere");
    ::chmod(QFile::encodeName(planted).constData(), 01777);
    ASSERT_EQ(::symlink(QFile::encodeName(planted + "/elsewhere").constData(),
                        QFile::encodeName(planted + own).constData()),
              0);
    EXPECT_EQ(TempFolderInUse(planted), DefaultTempFolder());
    EXPECT_EQ(TempFolderInUse(TestFolder() + "/missing"), TestFolder() + "/missing");
}

// A chosen temp folder is judged again each time a temp file is made, not only at start: one
// that was missing is made for this user alone; one that another user made (or planted as a
// link) in the meantime, or that others may write in, gives way to the user's own default
// folder, and the user is told once.
TEST_F(TempFolderTest, AChosenFolderIsJudgedAgainAtEachUse)
{
    constexpr uid_t kOtherUser = 4242;
    const QString chosen = TestFolder() + "/chosen";
    const QByteArray native = QFile::encodeName(chosen);
    const QString theirs = TestFolder() + "/theirs";
    QDir().mkpath(theirs);
    ::chmod(QFile::encodeName(theirs).constData(), 0777);
    struct Case {
        const char* name;
        std::function<bool()> plant;  // after start, before the first temp file
        bool ours;
    };
    const Case cases[] = {
        {"still missing", [] { return true; }, true},
        {"made by another user",
         [&] {
             return ::mkdir(native.constData(), 0777) == 0 &&
                    ::chmod(native.constData(), 0777) == 0 &&
                    ::chown(native.constData(), kOtherUser, kOtherUser) == 0;
         },
         false},
        {"a link another user planted",
         [&] {
             return ::symlink(QFile::encodeName(theirs).constData(), native.constData()) == 0 &&
                    ::lchown(native.constData(), kOtherUser, kOtherUser) == 0;
         },
         false},
        {"made open to everyone",
         [&] {
             return ::mkdir(native.constData(), 0777) == 0 &&
                    ::chmod(native.constData(), 0777) == 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(chosen);
        QDir(chosen).removeRecursively();
        settings::kTempPath.Write(chosen);
        JudgeTempFolder();  // the program starts: the folder is missing
        ASSERT_EQ(TempFolder(), chosen);
        ASSERT_TRUE(c.plant());
        TestMessages().Clear();

        const QString wave = MakeTempWaveName();
        const QString folder = c.ours ? chosen : DefaultTempFolder();
        EXPECT_TRUE(wave.startsWith(folder + "/ovtmp")) << wave.toStdString();
        EXPECT_TRUE(QDir(theirs).isEmpty());
        if (c.ours) {
            EXPECT_EQ(QFileInfo(chosen).permissions() & kOwnerBits, kOwnerOnly);
            EXPECT_TRUE(TestMessages().Shown().empty());
            continue;
        }
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts()[0].contains(chosen));
        EXPECT_TRUE(MakeTempWaveName().startsWith(folder + "/ovtmp"));
        EXPECT_EQ(TestMessages().Texts().size(), 1u) << "told once";
    }
}

TEST_F(TempFolderTest, AnotherProgramHoldsItsTempWaveUntilItEnds)
{
    const QString folder = TestFolder() + "/temp";
    settings::kTempPath.Write(folder);
    const QString own = MakeTempWaveName();  // this process's names are never "elsewhere"
    TempHolder other(folder);
    ASSERT_FALSE(other.Wave().isEmpty());
    EXPECT_NE(other.Wave(), own);
    EXPECT_EQ(TempFilesHeldElsewhere(folder), QStringList{other.Wave()});
    EXPECT_EQ(RecordsIn(folder).size(), 2);  // ours and the other program's

    ASSERT_TRUE(other.End());
    EXPECT_TRUE(TempFilesHeldElsewhere(folder).isEmpty());
    EXPECT_EQ(RecordsIn(folder).size(), 2) << "the ended program's record waits for the clean-up";
    EXPECT_EQ(TempFilesRecordedElsewhere(folder), QStringList{other.Wave()});
    EXPECT_TRUE(QFile::exists(other.Wave()));
    QFile::remove(other.Wave());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(MakeTempWaveName(), other.Wave()) << "its name is not handed out again";
}

// What a record says of each file is read back as written, by any process; a record of an
// earlier version (bare paths) reads as files of unknown kind; a line cut short is not read; a
// later line for a path replaces an earlier one.
TEST_F(TempFolderTest, ARecordSaysWhatEachFileIs)
{
    const QString folder = TestFolder() + "/temp";
    settings::kTempPath.Write(folder);
    const QString odd = "with\ttab %25 and\nnewline";
    struct Case {
        const char* name;
        TempFileUse use;
    };
    const Case cases[] = {
        {"an undo copy", {TempFileKind::Copy, {}}},
        {"a take", {TempFileKind::Take, {}}},
        {"a destination", {TempFileKind::Destination, folder + "/../source.wav"}},
        {"a session's audio", {TempFileKind::SessionAudio, "/recordings/" + odd + ".ses"}},
        {"unknown", {}},
    };
    QHash<QString, TempFileUse> expected;
    for (const Case& c : cases) expected.insert(MakeTempWaveName(c.use), c.use);
    const QString retold = MakeTempWaveName({TempFileKind::Copy, {}});
    ASSERT_TRUE(HoldTempFile(retold, {TempFileKind::SessionAudio, "/s.ses"}));
    expected.insert(retold, {TempFileKind::SessionAudio, "/s.ses"});
    // An earlier version's record of an ended program, its last line cut short.
    QFile old(folder + "/.ovheld-999999999");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QFile::encodeName(folder + "/ovtmp900.wav\n" + folder + "/ovtmp901.wav"));
    old.close();
    expected.insert(folder + "/ovtmp900.wav", {});

    const QHash<QString, TempFileUse> read = RecordedTempFileUses(folder);
    EXPECT_EQ(read.size(), expected.size());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(read.contains(it.key()));
        EXPECT_EQ(int(read[it.key()].kind), int(it.value().kind));
        EXPECT_EQ(read[it.key()].owner, it.value().owner);
    }
    auto left = LeftTempRecord::TakeAll(folder);
    ASSERT_EQ(left.size(), 1u) << "only the ended program's record; this process's is held";
    EXPECT_EQ(left[0]->Entries().size(), 1);
}

// A program killed with this process's number (a boot ago, or in another pid namespace, where
// the first programs are 1 and 2) left its record: this process makes a record of its own
// beside it, and the record left keeps saying what its files are.
TEST_F(TempFolderTest, ARecordLeftUnderThisProcesssNumberStaysTheOtherProgramsOwn)
{
    const QString folder = TestFolder() + "/temp";
    settings::kTempPath.Write(folder);
    QDir().mkpath(folder);
    const QString left = folder + "/.ovheld-" + QString::number(::getpid());
    const QString take = folder + "/ovtmp900.wav";
    const QByteArray text = "take\t" + QFile::encodeName(take) + "\t\n";
    QFile record(left);
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(text);
    record.close();

    const QString own = MakeTempWaveName({TempFileKind::Copy, {}});
    ASSERT_FALSE(own.isEmpty());
    const QStringList records = RecordsIn(folder);
    ASSERT_EQ(records.size(), 2);
    for (const QString& name : records) {
        if (name == QFileInfo(left).fileName()) continue;
        EXPECT_TRUE(name.startsWith(".ovheld-" + QString::number(::getpid()) + "-"))
            << name.toStdString();
        EXPECT_EQ(QFileInfo(folder + "/" + name).permissions() & kOwnerBits,
                  QFile::ReadOwner | QFile::WriteOwner);
    }
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), text) << "nothing of this process is written into it";
    record.close();
    EXPECT_EQ(TempFilesRecordedElsewhere(folder), QStringList{take});
    EXPECT_TRUE(TempFilesHeldElsewhere(folder).isEmpty()) << "its program is gone";
    const auto taken = LeftTempRecord::TakeAll(folder);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->Path(), left);
    ASSERT_EQ(taken[0]->Entries().size(), 1);
    EXPECT_EQ(taken[0]->Entries()[0].path, take);
    EXPECT_EQ(int(taken[0]->Entries()[0].use.kind), int(TempFileKind::Take));
}

// A record that cannot be made is told once, on the GUI thread, whichever thread made the file.
TEST_F(TempFolderTest, ARecordThatCannotBeWrittenIsToldOnceOnTheGuiThread)
{
    const QString missing = TestFolder() + "/missing";
    TestMessages().Clear();
    bool held = true;
    std::thread worker([&] {
        held = HoldTempFile(missing + "/ovtmp1.wav", {TempFileKind::Take, {}});
    });
    worker.join();
    EXPECT_FALSE(held);
    EXPECT_TRUE(TestMessages().Texts().empty()) << "not shown from the worker";
    QCoreApplication::processEvents();
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains(missing));
    EXPECT_TRUE(TestMessages().Texts()[0].contains(SystemErrorText(ENOENT)));

    EXPECT_FALSE(HoldTempFile(TestFolder() + "/missing2/ovtmp2.wav", {TempFileKind::Take, {}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(TestMessages().Texts().size(), 1u) << "told once";
}

// A record line is read only when it names a temp wave the program hands out directly in the
// record's folder; an owner is kept only as an absolute, clean name.
TEST(TempRecordText, OnlyTheRecordsOwnTempWavesAreRead)
{
    const QByteArray f = "/home/u/.cache/T";
    const QString folder = QString::fromUtf8(f);
    struct Case {
        const char* name;
        QByteArray text;
        QList<LeftTempRecord::Entry> expected;
    };
    using E = LeftTempRecord::Entry;
    const E take{folder + "/ovtmp1.wav", {TempFileKind::Take, {}}};
    // clang-format off
    const Case cases[] = {
        {"a take", "take\t" + f + "/ovtmp1.wav\t\n", {take}},
        {"a take's part", "take\t" + f + "/ovtmp1_part2.wav\t\n",
         {{folder + "/ovtmp1_part2.wav", {TempFileKind::Take, {}}}}},
        {"an earlier version's bare path", f + "/ovtmp1.wav\n", {{folder + "/ovtmp1.wav", {}}}},
        {"a file elsewhere in the home", "copy\t/home/u/music/ovtmp1.wav\t\n", {}},
        {"another name", "copy\t" + f + "/song.wav\t\n", {}},
        {"climbing out", "copy\t" + f + "/../../../../ovtmp1.wav\t\n", {}},
        {"climbing out, percent-escaped", "copy\t" + f + "/%2E%2E/ovtmp1.wav\t\n", {}},
        {"a relative name", "copy\tovtmp1.wav\t\n", {}},
        {"a bare relative name", "ovtmp1.wav\n", {}},
        {"a sub-folder", "copy\t" + f + "/sub/ovtmp1.wav\t\n", {}},
        {"a doubled slash", "copy\t" + f + "//ovtmp1.wav\t\n", {}},
        {"a NUL escaped", "take\t" + f + "/ovtmp1.wav%00x\t\n" + "take\t" + f + "/ovtmp1.wav\t\n",
         {take}},
        {"a NUL in a bare path", f + QByteArray("/ovtmp1.wav\0x\n", 14), {}},
        {"a newline escaped", "take\t" + f + "/ovtmp1.wav%0A\t\n", {}},
        {"an outside origin is only a name", "destination\t" + f + "/ovtmp1.wav\t/etc/passwd\n",
         {{folder + "/ovtmp1.wav", {TempFileKind::Destination, "/etc/passwd"}}}},
        {"a relative origin", "destination\t" + f + "/ovtmp1.wav\tx.wav\n",
         {{folder + "/ovtmp1.wav", {TempFileKind::Destination, {}}}}},
        {"an unclean origin", "destination\t" + f + "/ovtmp1.wav\t/a/../b.wav\n",
         {{folder + "/ovtmp1.wav", {TempFileKind::Destination, {}}}}},
        {"an origin with a control character", "destination\t" + f + "/ovtmp1.wav\t/a%1B.wav\n",
         {{folder + "/ovtmp1.wav", {TempFileKind::Destination, {}}}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& spelling : {folder, folder + "/"}) {
            const QList<E> read = ParseTempRecord(c.text, spelling);
            ASSERT_EQ(read.size(), c.expected.size());
            for (qsizetype i = 0; i < read.size(); ++i) {
                EXPECT_EQ(read[i].path, c.expected[i].path);
                EXPECT_EQ(read[i].use, c.expected[i].use);
            }
            EXPECT_EQ(ParseTempRecord(TempRecordText(read), folder).size(), read.size());
        }
    }
}

}  // namespace
