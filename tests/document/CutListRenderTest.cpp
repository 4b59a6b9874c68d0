// Rendering the edited stream: onto the recording (backup and session repointed), onto other
// files, and every failure leaving the recording, the target and the session as they were.
#include "CutListFixture.h"

#include "document/CutListPaths.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

const CutListFormat kRenderFormat{"16-bit stereo", 16, 2};

class CutListRender : public CutListTestBase {
protected:
    void SetUp() override
    {
        CutListTestBase::SetUp();
        m_recording = Path("take.wav");
        m_original = QByteArray(8000, '\0');
        for (int i = 0; i < m_original.size(); ++i) m_original[i] = char(i * 13 + 1);
        ASSERT_TRUE(WriteWave(m_recording, kRenderFormat, m_original));
        m_edit = g_strTempPath + "/edit.wav";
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
        EXPECT_TRUE(Backups().isEmpty());
        CCutList again;
        again.Open(m_recording, kRenderFormat.Wave(), 8000, true);
        EXPECT_EQ(again.History().size(), 3u);
    }

    QString m_recording, m_edit;
    QByteArray m_original, m_expected;
    CCutList m_list;
};

}  // namespace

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
    const std::vector<QString> texts = TestMessages().Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        QString("ERROR: Could not create the new file %1. File not saved")
                            .arg(CutListCanonical(target))),
              texts.end());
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
