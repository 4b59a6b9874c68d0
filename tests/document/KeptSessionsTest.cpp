// tests/document/KeptSessionsTest.cpp — the journal of kept editing sessions: a session is
// journalled before its file is written, a journal that cannot be written is told once and
// tried again at the next save, and a session that cannot be read now stays journalled.
#include "tests/document/CutListFixture.h"
#include "tests/support/MessageRecorder.h"

#include "document/KeptSessions.h"
#include "engine/TempFileHolds.h"

#include <QFile>

namespace {

class KeptSessions : public CutListTestBase {
protected:
    // An open session on a recording with one cut, saved.
    QString OpenSession(CCutList& session, const QString& name)
    {
        const CutListFormat f{"16-bit stereo", 16, 2};
        const QString recording = Path(name);
        EXPECT_TRUE(WriteWave(recording, f, QByteArray(8000, '\1')));
        EXPECT_EQ(session.Open(recording, f.Wave(), 8000, false), 0);
        EXPECT_EQ(session.AddCutEdit(0, 400), 0);
        return CWaveUtils::SessionFileNameFor(recording);
    }
    static QList<QByteArray> Journal()
    {
        QFile file(SessionJournalPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        QList<QByteArray> entries = file.readAll().split('\0');
        entries.removeAll(QByteArray());
        return entries;
    }
};

TEST_F(KeptSessions, AJournalThatCannotBeWrittenIsToldOnceAndTriedAgainAtTheNextSave)
{
    // A folder under the journal's name: it can be neither read nor replaced.
    QDir().mkpath(SessionJournalPath() + "/blocked");
    TestMessages().Clear();
    CCutList session;
    const QString sessionPath = OpenSession(session, "take.wav");
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains(SessionJournalPath()));
    EXPECT_TRUE(QFileInfo(sessionPath).isFile()) << "the session is saved all the same";
    // Its audio is recorded as the session's, whatever the journal.
    const QString cut = session.History().back().file;
    const QHash<QString, TempFileUse> uses = RecordedTempFileUses(QFileInfo(cut).absolutePath());
    ASSERT_TRUE(uses.contains(cut));
    EXPECT_EQ(uses[cut], (TempFileUse{TempFileKind::SessionAudio, sessionPath}));

    ASSERT_EQ(session.AddCutEdit(0, 400), 0);  // saved again: not told again
    EXPECT_EQ(TestMessages().Texts().size(), 1u);

    ASSERT_TRUE(QDir(SessionJournalPath()).removeRecursively());
    ASSERT_EQ(session.AddCutEdit(0, 400), 0);
    EXPECT_EQ(Journal(), QList<QByteArray>{QFile::encodeName(sessionPath)}) << "tried again";
    session.Reset(true);
}

TEST_F(KeptSessions, ASessionIsJournalledBeforeItsFileIsWritten)
{
    // The session's name is taken by a folder: its file cannot be written, yet it is journalled
    // first, so that a write cut short by a kill still leaves it found.
    CCutList session;
    const QString recording = Path("held.wav");
    QDir().mkpath(CWaveUtils::SessionFileNameFor(recording) + "/x");
    TestMessages().Clear();
    OpenSession(session, "held.wav");
    EXPECT_EQ(Journal(),
              QList<QByteArray>{QFile::encodeName(CWaveUtils::SessionFileNameFor(recording))});
    session.Reset(true);
}

TEST_F(KeptSessions, OnlyASessionThatIsProvablyGoneLeavesTheJournal)
{
    const QString outOfReach = TestFolder() + "/usb/recordings/take.ses";  // its disk unmounted
    const QString gone = Path("gone.ses");                                 // its folder is here
    CCutList session;
    const QString readable = OpenSession(session, "kept.wav");
    const QString cut = session.History().back().file;
    session.Reset(true);
    for (const QString& path : {outOfReach, gone}) ASSERT_TRUE(JournalSession(path, {}));

    const QStringList files = FilesOfJournalledSessions();
    EXPECT_TRUE(files.contains(cut));
    EXPECT_EQ(Journal(),
              (QList<QByteArray>{QFile::encodeName(readable), QFile::encodeName(outOfReach)}));
}

// A journal of many sessions (years of them kept) reads whole: each session once, in the order
// it was entered, the gone ones dropped, a readable one's files found among thousands.
TEST_F(KeptSessions, ABigJournalIsReadWholeAndInOrder)
{
    CCutList session;
    const QString readable = OpenSession(session, "kept.wav");
    const QString cut = session.History().back().file;
    session.Reset(true);
    constexpr int kSessions = 33000;
    QList<QByteArray> written, expected;
    for (int i = 0; i < kSessions; ++i) {
        // Out of reach (their disk not mounted) but for every thousandth, which is gone.
        const QString folder = i % 1000 == 999 ? TestFolder() : TestFolder() + "/usb";
        const QByteArray entry = QFile::encodeName(folder + QStringLiteral("/take%1.ses").arg(i));
        written << entry;
        if (i % 1000 != 999) expected << entry;
        if (i % 100 == 0) written << entry;  // entered twice
        if (i == kSessions / 2) {
            written << QFile::encodeName(readable);
            expected << QFile::encodeName(readable);
        }
    }
    QFile journal(SessionJournalPath());
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    ASSERT_EQ(journal.write(SessionJournalText(written)), SessionJournalText(written).size());
    journal.close();

    EXPECT_EQ(FilesOfJournalledSessions().count(cut), 1);
    EXPECT_EQ(Journal(), expected);
}

}  // namespace
