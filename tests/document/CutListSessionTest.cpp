// tests/document/CutListSessionTest.cpp — the session file: its bytes, its name, damaged files
// refused, foreign sessions left alone, and the recovery question.
#include "CutListFixture.h"
#include "engine/WaveUtils.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/WriteFault.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// Checks the session file a CCutList keeps beside its recording, such as song.ses for song.wav.
// The fixture helpers assemble the stored bytes by hand, so the encoder is compared with a layout
// built independently of it. The recovery tests write a session with one list, end it with
// Reset(true) so the file stays, and open the recording again with a second list; Reset(false)
// removes the session. Messages go through a shared recorder, which must be cleared and given its
// answer before the call that asks. Lengths and edit positions are bytes of sample data.
class CutListSession : public CutListTestBase {
protected:
    static WAVEFORMATEX CdFormat()
    {
        WAVEFORMATEX f;  // 16-bit stereo at 44100 Hz
        // The session stores cbSize too, as the leading 0000 of CdFormatBytes, so the byte
        // comparison needs a definite value here.
        f.cbSize = 0;
        return f;
    }
    // The default 4000 bytes are 1000 frames of 4 bytes. A failed write is reported with EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    QString MakeRecording(const QString& name, int bytes = 4000)
    {
        const QString path = Path(name);
        QByteArray data(bytes, '\0');
        // Since 7 is odd, 256 successive bytes take each byte value once, so data read from a
        // slightly wrong position differs. For example i = 37 gives 259, which is stored as 3.
        for (int i = 0; i < bytes; ++i) data[i] = char(i * 7);
        EXPECT_TRUE(WavBuilder().Format(1, 2, 44100, 16).Data(data).WriteTo(path));
        return path;
    }
    // The length takes one byte, which holds only for strings up to 254 bytes. Longer ones start
    // with ff and a two-byte length, which the long-prefix test spells out itself.
    static QByteArray Str(const QByteArray& utf8)
    {
        return QByteArray(1, char(utf8.size())) + utf8;
    }
    // Low byte first: Le(44, 4) gives 2c 00 00 00.
    static QByteArray Le(uint64_t value, int bytes)
    {
        QByteArray out;
        WavBuilder::PutLe(out, value, bytes);
        return out;
    }
    // cbSize, then 176400, 4, 2, 44100, 16 and 1.
    static QByteArray CdFormatBytes()
    {
        // These are 18 bytes, a size the offset of the entry count relies on. 176400 is 0x2B110,
        // hence 10b10200, and 44100 is 0xAC44, hence 44ac0000.
        return QByteArray::fromHex("000010b102000400020044ac000010000100");
    }
};

// Only the last extension of the file name is replaced, so take.one.wav loses just .wav. A dot
// that begins the name starts no extension, so .song keeps its whole name and gains .ses.
TEST_F(CutListSession, SessionNamesFollowTheCompanionRule)
{
    // clang-format off
    const struct { const char* wave; const char* session; } cases[] = {
        {"/music/song.wav",     "/music/song.ses"},
        {"/music.old/song",     "/music.old/song.ses"},  // a folder's dot never counts
        {"song",                "song.ses"},
        {"/music/.song",        "/music/.song.ses"},
        {"/music/take.one.wav", "/music/take.one.ses"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(CWaveUtils::SessionFileNameFor(c.wave), c.session) << c.wave;
}

TEST_F(CutListSession, AnOpenEntryIsStoredByteForByte)
{
    const QString recording = MakeRecording("song.wav");
    CCutList list;
    ASSERT_EQ(list.Open(recording, CdFormat(), 4000, false), 0);
    const QByteArray path = recording.toUtf8();
    // The order is signature, recording path, format, entry count and then the entries. The first
    // entry is introduced by a new-class tag: ffff, a zero schema, the name length 8 and the class
    // name. Comparing hex text makes a mismatch readable in the test output.
    const QByteArray expected = Str("{0B5976BC-2C27-4f04-9D26-362AD54A1139}") + Str(path) +
                                CdFormatBytes() + Le(1, 2) + QByteArray::fromHex("ffff0000") +
                                Le(8, 2) + "CQueEdit" + Str(path) + Str("") + Le(44, 4) + Le(0, 4) +
                                Le(4000, 4) + Le(4000, 4) + Le(0, 4) + CdFormatBytes() + Le(5, 4);
    EXPECT_EQ(ReadFileBytes(Path("song.ses")).toHex(), expected.toHex());

    ASSERT_EQ(list.AddCutEdit(400, 800), 0);
    const QByteArray two = ReadFileBytes(Path("song.ses"));
    // The count follows the signature (1 length byte and 38 characters, so 39), the path with its
    // length byte and the 18 format bytes. A path of 20 bytes would put it at offset 78.
    EXPECT_EQ(two.mid(path.size() + 1 + 39 + 18, 2).toHex(), "0200");  // the count
    // The first entry ends where the one-entry file ended. The next entry does not repeat the
    // class name but refers back to it with 0x8001, the high bit plus class index 1, stored low
    // byte first.
    EXPECT_EQ(two.mid(expected.size(), 2).toHex(), "0180");            // the second class tag
    // Ending the list without keeping files deletes the session, but the user's recording must
    // survive.
    list.Reset(false);
    EXPECT_FALSE(QFile::exists(Path("song.ses")));
    EXPECT_TRUE(QFile::exists(recording));
}

TEST_F(CutListSession, LongStringsAndCountsUseTheLongPrefixes)
{
    CCutList list;
    // The name has 1 + 300 + 4 = 305 characters, too long for a one-byte length. It is plain
    // ASCII, so its character count is also its UTF-8 byte count.
    const QString longName = "/" + QString(300, 'x') + ".wav";
    QByteArray bytes = Str("{0b5976bc-2c27-4F04-9d26-362ad54a1139}");  // any case
    bytes += QByteArray::fromHex("ff") + Le(longName.size(), 2) + longName.toUtf8();
    // ffff in place of the two-byte count announces a four-byte count. Readers must accept this
    // form even for a count as small as 1.
    bytes += CdFormatBytes() + QByteArray::fromHex("ffff") + Le(1, 4);
    bytes += QByteArray::fromHex("ffff0000") + Le(8, 2) + "CQueEdit" + Str("/a.wav") + Str("") +
             Le(44, 4) + Le(0, 4) + Le(8, 4) + Le(8, 4) + Le(0, 4) + CdFormatBytes() + Le(5, 4);
    // Decoding works on the bytes alone: the paths named here are never created by the test, yet
    // the session is accepted.
    ASSERT_TRUE(list.DecodeSession(bytes));
    EXPECT_EQ(list.GetOriginalPath(), longName);
    ASSERT_EQ(list.History().size(), 1u);
    EXPECT_EQ(list.History()[0].end, 8u);
    // Written back, the count takes its short form and the signature its own spelling.
    const QByteArray again = list.EncodeSession();
    EXPECT_EQ(again.mid(1, 38), "{0B5976BC-2C27-4f04-9D26-362AD54A1139}");
    // The length 305 is 0x0131, so the prefix reads ff 31 01.
    EXPECT_EQ(again.mid(39, 3), QByteArray::fromHex("ff") + Le(longName.size(), 2));
}

TEST_F(CutListSession, EveryCutAndFlippedByteOfASessionIsRefusedOrReadSafely)
{
    const QString recording = MakeRecording("song.wav");
    CCutList list;
    ASSERT_EQ(list.Open(recording, CdFormat(), 4000, false), 0);
    ASSERT_EQ(list.AddCutEdit(400, 800), 0);
    ASSERT_EQ(list.AddCutEdit(0, 4), 0);
    const QByteArray good = list.EncodeSession();
    // A session cut short at any point must fail as a whole, including the empty one at n = 0 and
    // the one that lacks only its last byte.
    for (int n = 0; n < good.size(); ++n) {
        CCutList damaged;
        EXPECT_FALSE(damaged.DecodeSession(good.left(n))) << "cut at " << n;
    }
    for (int i = 0; i < good.size(); ++i) {
        // The masks flip the lowest bit, the highest bit and all bits, which turns lengths, counts
        // and tags into slightly wrong, very large and inverted values.
        for (const char mask : {char(0x01), char(0x80), char(0xFF)}) {
            QByteArray flipped = good;
            flipped[i] = char(flipped[i] ^ mask);
            CCutList damaged;
            // A changed byte may still give a valid session, for instance one letter of a path, so
            // refusal is not demanded here, only a sound result.
            if (!damaged.DecodeSession(flipped)) continue;
            // Whatever decoded stays inside the stream when it is rebuilt.
            damaged.SelectEditLevel(-1);
            for (const CQueEdit& s : damaged.Segments()) EXPECT_LE(s.end, damaged.GetLength());
        }
    }
    // A huge count in a short file allocates nothing and is refused.
    QByteArray huge = good.left(good.indexOf("CQueEdit") - 8);  // up to the count
    huge += QByteArray::fromHex("ffff") + Le(0x7FFFFFFF, 4);
    EXPECT_FALSE(CCutList().DecodeSession(huge));
    list.Reset(false);
}

TEST_F(CutListSession, AForeignSessionStartsANewOneAndDeletesNothingItNames)
{
    const QString recording = MakeRecording("song.wav");
    const QString other = MakeRecording("other.wav");
    const QString theirs = TempFolder() + "/theirs.wav";
    ASSERT_TRUE(QFile::copy(other, theirs));
    {
        CCutList foreign;
        ASSERT_EQ(foreign.Open(other, CdFormat(), 4000, false), 0);
        ASSERT_EQ(foreign.AddPasteOverEdit(theirs, 0, 400), 0);
        // The copied session sits under the name that belongs to song.wav, but the recording path
        // inside it is still that of other.wav.
        ASSERT_TRUE(QFile::copy(Path("other.ses"), Path("song.ses")));
        foreign.Reset(true);
    }
    CCutList list;
    ASSERT_EQ(list.Open(recording, CdFormat(), 4000, false), 0);
    // A single entry shows that the paste from the foreign session was not taken over.
    EXPECT_EQ(list.History().size(), 1u);
    EXPECT_EQ(list.GetOriginalPath(), recording);
    list.Reset(false);
    // The new list does not own the files the foreign session names, so ending it with
    // Reset(false) must leave them alone.
    EXPECT_TRUE(QFile::exists(theirs));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(recording));
}

TEST_F(CutListSession, MissingFilesAskAndEachAnswerDoesWhatItSays)
{
    // clang-format off
    const struct { const char* name; int answer; int opened; size_t entries; bool sessionKept; } cases[] = {
        {"yes recovers the entries before the missing one", Msg::IdYes,    0, 2, true},
        {"no starts a new session",                          Msg::IdNo,     0, 1, true},
        {"cancel opens nothing and keeps the session",       Msg::IdCancel, -1, 0, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString recording = MakeRecording("song.wav");
        const QString edit = TempFolder() + "/edit.wav";
        const QString lost = TempFolder() + "/lost.wav";
        // Without this, the first list of the round could find a session left by the round before
        // and start from that instead of from the plain recording.
        QFile::remove(Path("song.ses"));
        ASSERT_TRUE(QFile::copy(recording, edit));
        ASSERT_TRUE(QFile::copy(recording, lost));
        {
            CCutList list;
            ASSERT_EQ(list.Open(recording, CdFormat(), 4000, false), 0);
            ASSERT_EQ(list.AddPasteOverEdit(edit, 0, 400), 0);
            // The missing file belongs to the last of three entries, so recovery has two to keep:
            // the opened recording and the paste from edit.wav.
            ASSERT_EQ(list.AddPasteOverEdit(lost, 400, 800), 0);
            list.Reset(true);
        }
        QFile::remove(lost);
        TestMessages().Clear();
        // The question is asked inside Open, so the answer has to be queued before it.
        TestMessages().Answer({c.answer});
        CCutList list;
        EXPECT_EQ(list.Open(recording, CdFormat(), 4000, false), c.opened);
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        EXPECT_TRUE(TestMessages().Texts()[0].startsWith("ERROR: The session file associated"));
        EXPECT_EQ(list.History().size(), c.entries);
        // The file exists after each answer for different reasons: after No it is the session just
        // started, after Cancel the one left untouched.
        EXPECT_EQ(QFile::exists(Path("song.ses")), c.sessionKept);
        EXPECT_TRUE(QFile::exists(recording));
        list.Reset(false);
        // QFile::copy does not overwrite, so a leftover edit.wav would make the next round's copy
        // fail.
        QFile::remove(edit);
    }
}

TEST_F(CutListSession, AnEditIsCurrentEvenWhenTheSessionCannotBeWritten)
{
    const QString recording = MakeRecording("song.wav");
    CCutList list;
    ASSERT_EQ(list.Open(recording, CdFormat(), 4000, false), 0);
    QFile::remove(Path("song.ses"));
    // The inner folder keeps song.ses from being empty, so a plain removal cannot clear the way
    // for the file either.
    ASSERT_TRUE(QDir().mkpath(Path("song.ses/blocked")));  // a folder where the file goes
    TestMessages().Clear();
    ASSERT_EQ(list.AddCutEdit(0, 400), 0);
    ASSERT_EQ(list.AddCutEdit(0, 400), 0);
    EXPECT_EQ(list.GetEditIndex(), 2);
    // The second cut applies to the stream left by the first: 4000 - 400 - 400 = 3200.
    EXPECT_EQ(list.GetLength(), 3200);
    EXPECT_EQ(TestMessages().Texts().size(), 1u);  // told once
    list.Reset(false);
    // Reset removes session files, not folders, so the test clears its own obstacle.
    QDir(Path("song.ses")).removeRecursively();
}

// A disk that fills, empties and fills again: each time the session cannot be written after
// one that was, the user hears it once more.
TEST_F(CutListSession, AFailureAfterASessionWasWrittenAgainIsToldAgain)
{
    const QString recording = MakeRecording("song.wav");
    CCutList list;
    ASSERT_EQ(list.Open(recording, CdFormat(), 4000, false), 0);
    TestMessages().Clear();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        {
            // The fault lasts only for this block; its end gives the disk room again for the cut
            // that follows.
            const WriteFault full("song.ses");
            ASSERT_EQ(list.AddCutEdit(0, 40), 0);
            ASSERT_EQ(list.AddCutEdit(0, 40), 0);
            // Both cuts must have tried to write. Otherwise a single message would only show that
            // the second attempt was skipped, not that its message was held back.
            EXPECT_GE(full.Failed(), 2);
        }
        ASSERT_EQ(TestMessages().Texts().size(), size_t(round));
        EXPECT_TRUE(TestMessages().Texts().back().contains(Path("song.ses")));
        EXPECT_TRUE(
            TestMessages().Texts().back().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
        // This successful write is what makes the next failure worth telling: round 2 expects a
        // second message, while two failures in a row give one.
        ASSERT_EQ(list.AddCutEdit(0, 40), 0);  // room again: written, without a word
        EXPECT_EQ(TestMessages().Texts().size(), size_t(round));
    }
    list.Reset(false);
}

TEST_F(CutListSession, ARecoveryOlderThanTheSavedFileIsNeverOffered)
{
    // clang-format off
    const struct { const char* name; int answer; int opened; } cases[] = {
        {"ok opens the saved file in a new session", Msg::IdOk,     0},
        {"cancel opens nothing and keeps the session", Msg::IdCancel, -1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each answer gets its own folder, because the backup outlives the round and the search
        // below expects to find exactly one.
        const QString folder = QString("saved %1").arg(c.answer);
        ASSERT_TRUE(QDir().mkpath(Path(folder)));
        const QString recording = MakeRecording(folder + "/song.wav");
        const QString edit = TempFolder() + "/edit.wav";
        ASSERT_TRUE(QFile::copy(recording, edit));
        {
            // Edits saved onto the recording: the session now reads its "_sesTmp" backup.
            CCutList list;
            ASSERT_EQ(list.Open(recording, CdFormat(), 4000, false), 0);
            ASSERT_EQ(list.AddCutEdit(0, 400), 0);
            ASSERT_EQ(list.AddPasteOverEdit(edit, 400, 800), 0);
            // Rendering onto the recording replaces its data, so the original samples that the
            // edits refer to live on only in the backup.
            ASSERT_TRUE(list.RenderToFile(recording));
            list.Reset(true);
        }
        const QByteArray saved = ReadFileBytes(recording);
        const QStringList backups = QDir(Path(folder)).entryList({"*_sesTmp*.wav"}, QDir::Files);
        ASSERT_EQ(backups.size(), 1);
        // This takes edit.wav away, so the paste can no longer be rebuilt. The folder is made
        // again because the next round copies a file into it.
        QDir(TempFolder()).removeRecursively();  // Delete All Temp Files
        QDir().mkpath(TempFolder());

        TestMessages().Clear();
        TestMessages().Answer({c.answer});
        CCutList list;
        // The saved file holds 3600 bytes: the cut removed 400 of 4000 and the paste over existing
        // data left the length as it was.
        EXPECT_EQ(list.Open(recording, CdFormat(), 3600, false), c.opened);
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        const QString text = TestMessages().Texts()[0];
        EXPECT_TRUE(text.contains("cannot be recovered")) << text.toStdString();
        EXPECT_TRUE(text.contains("its 2 edits can no longer be undone")) << text.toStdString();
        EXPECT_TRUE(text.contains(Path(folder + "/" + backups.front()))) << text.toStdString();
        if (c.opened == 0) {
            ASSERT_EQ(list.History().size(), 1u);
            EXPECT_EQ(ReadStream(list), DataBytes(recording));
            // Had the new session read the old backup, this save would bring back the sound from
            // before the edits; the byte comparison below would show it.
            ASSERT_TRUE(list.RenderToFile(recording));  // Save Source keeps the saved edits
        } else {
            EXPECT_TRUE(QFile::exists(Path(folder + "/song.ses")));
        }
        EXPECT_EQ(ReadFileBytes(recording), saved);
        // The backup holds the only copy of the unedited sound, so neither answer may delete it.
        EXPECT_TRUE(QFile::exists(Path(folder + "/" + backups.front())));
        list.Reset(false);
    }
}

// A session file beside a recording may come from anywhere (a tar of recordings): a link to a
// device is refused at once with a message (its size reads 0 and its reading never ends), and
// a link to a user's document is replaced by the new session, never written through.
TEST_F(CutListSession, ALinkedSessionFileIsNeitherReadEndlesslyNorWrittenThrough)
{
    const QString recording = MakeRecording("song.wav");
    const QString notes = Path("notes.txt");
    WriteFileBytes(notes, "my notes");
    const struct {
        const char* name;
        QString target;
        size_t messages;
    } cases[] = {
        {"link to a device", "/dev/zero", 1},
        {"link to a document", notes, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // On a symbolic link this removes the link itself, so notes.txt and the device are not
        // touched.
        QFile::remove(Path("song.ses"));
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(),
                            QFile::encodeName(Path("song.ses")).constData()),
                  0);
        TestMessages().Clear();
        CCutList list;
        ASSERT_EQ(list.Open(recording, CdFormat(), 4000, false), 0);
        EXPECT_EQ(list.History().size(), 1u);
        EXPECT_EQ(TestMessages().Texts().size(), c.messages);
        // Both checks are needed, since isFile follows links and would also accept a link to
        // notes.txt.
        EXPECT_FALSE(QFileInfo(Path("song.ses")).isSymLink());
        EXPECT_TRUE(QFileInfo(Path("song.ses")).isFile());
        EXPECT_EQ(ReadFileBytes(notes), "my notes");
        list.Reset(false);
    }
}

}  // namespace
