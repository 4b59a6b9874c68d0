// tests/dialogs/batch/BatchAuditionTest.cpp — the batch editor's audition through the real
// transport and the ALSA device on the tests' null/file plug-ins (the button follows the playback,
// a stop, the late end notice of a stopped audition, an unreadable file, closing while playing),
// and tune-library playlists as the file list (by file and by name).
#include "dialogs/batch/BatchEdit.h"
#include "devices/AlsaDevice.h"
#include "engine/WaveIO.h"
#include "library/TuneDbSettings.h"
#include "library/XmlPlayList.h"
#include "tests/filters/support/FilterSignals.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/HeldPlayTransport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/EventWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>

class BatchAudition : public testing::Test {
protected:
    void SetUp() override
    {
        WriteTestAlsaConfig(TestFolder() + "/out.raw", TestFolder() + "/in.raw");
        m_device.SetOutputGuid("testout");
        CWaveIO::Transport().Links().SetSoundDevice(&m_device);
        m_editor = std::make_unique<CBatchEdit>();
        ASSERT_TRUE(m_editor->InitDialog());
    }
    void TearDown() override
    {
        m_held.Release();  // a stop joins the play thread: it must not wait at the gate
        m_editor.reset();
        CWaveIO& transport = CWaveIO::Transport();
        transport.Stop();
        transport.Links().SetSoundDevice(nullptr);
        transport.ReleasePlayBuffer();
        QCoreApplication::processEvents();
    }
    // A stereo 16-bit tone of `frames` frames in the test folder, listed and selected.
    QString ListTone(const QString& name, int frames)
    {
        const QString path = TestFolder() + "/" + name;
        EXPECT_TRUE(WriteTestWav(path, MakeTestAudio({SumOfTones({{440, 0.3}}, frames),
                                                      SumOfTones({{550, 0.3}}, frames)})));
        m_editor->AddFiles({path});
        m_editor->Files()->setCurrentRow(m_editor->Files()->count() - 1);
        return path;
    }
    HeldPlayTransport m_held;
    CDirectSound m_device{&m_held};
    std::unique_ptr<CBatchEdit> m_editor;
};

TEST_F(BatchAudition, PlaysTheSelectedFileAndTheButtonFollowsThePlayback)
{
    m_editor->OnAudition();  // nothing selected
    EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{"Select a file to audition"});
    EXPECT_EQ(m_editor->AuditionButton()->text(), "Aud&ition");

    ListTone("short.wav", 4410);
    m_editor->OnAudition();
    EXPECT_EQ(m_editor->AuditionButton()->text(), "Stop");
    EXPECT_TRUE(m_editor->IsAuditioning());
    ASSERT_TRUE(WaitUntil([&] { return m_editor->AuditionButton()->text() == "Aud&ition"; }))
        << "the button comes back when the file has played";
    EXPECT_TRUE(CWaveIO::Transport().IsStopped());
    EXPECT_TRUE(m_editor->PositionText()->text().isEmpty());
    // The device played the file's frames.
    EXPECT_GE(QFileInfo(TestFolder() + "/out.raw").size(), 4410 * 4);

    // A second press during playback stops it. The null device plays a minute in milliseconds,
    // so the playback waits at its first block until the position has been seen.
    ListTone("long.wav", 60 * 44100);
    m_held.HoldNextBlock();
    m_editor->OnAudition();
    ASSERT_TRUE(m_editor->IsAuditioning());
    EXPECT_TRUE(WaitUntil([&] { return !m_editor->PositionText()->text().isEmpty(); }))
        << "the position shows while it plays";
    EXPECT_TRUE(m_editor->IsAuditioning());
    m_held.Release();  // the press stops the playback, which joins the play thread
    m_editor->OnAudition();
    EXPECT_EQ(m_editor->AuditionButton()->text(), "Aud&ition");
    EXPECT_TRUE(CWaveIO::Transport().IsStopped());
    EXPECT_EQ(TestMessages().Texts().size(), 1u);
}

// Stop and a new press in one go: the stopped playback's end notice is still queued when the
// next audition starts, and it must not turn the button back while that one plays.
TEST_F(BatchAudition, TheEndNoticeOfAStoppedAuditionLeavesTheNextOnePlaying)
{
    ListTone("long.wav", 60 * 44100);
    m_held.HoldNextBlock();
    m_editor->OnAudition();
    ASSERT_TRUE(m_editor->IsAuditioning());
    m_held.Release();
    m_editor->OnAudition();  // Stop: the end notice is queued
    ASSERT_TRUE(CWaveIO::Transport().IsStopped());
    m_held.HoldNextBlock();
    m_editor->OnAudition();  // Audition again before the notice arrives
    ASSERT_TRUE(m_editor->IsAuditioning());
    // The position shows after the notice has been handled: it was queued first.
    EXPECT_TRUE(WaitUntil([&] { return !m_editor->PositionText()->text().isEmpty(); }));
    EXPECT_TRUE(m_editor->IsAuditioning());
    EXPECT_EQ(m_editor->AuditionButton()->text(), "Stop");
}

TEST_F(BatchAudition, AnUnreadableFileLeavesNothingPlayingAndClosingStopsThePlayback)
{
    m_editor->AddFiles({TestFolder() + "/missing.wav"});
    m_editor->Files()->setCurrentRow(0);
    m_editor->OnAudition();
    EXPECT_EQ(m_editor->AuditionButton()->text(), "Aud&ition");
    EXPECT_FALSE(CWaveIO::Transport().IsPlayingOrRecording());

    ListTone("long.wav", 60 * 44100);
    m_editor->OnAudition();
    ASSERT_TRUE(m_editor->IsAuditioning());
    m_editor->close();
    EXPECT_TRUE(CWaveIO::Transport().IsStopped());
    EXPECT_EQ(CWaveIO::Transport().GetBuffer(), nullptr);  // the editor's buffer is forgotten
}

TEST(BatchPlaylists, AnXmlPlaylistReplacesTheListByFileAndByName)
{
    const QString root = TestFolder() + "/library";
    QDir().mkpath(root);
    SetTuneDbSettingsSource([root] {
        TuneDbSettings settings;
        settings.rootPath = root;
        return settings;
    });
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(root);
    playlist.Entries() = {root + "/music/one.wav", root + "/music/two.mp3"};
    ASSERT_TRUE(playlist.Save("Evening"));
    CBatchEdit editor;
    ASSERT_TRUE(editor.InitDialog());
    editor.AddFiles({TestFolder() + "/old.wav"});

    ASSERT_TRUE(editor.LoadBatchFrom(playlist.PlaylistPath("Evening")));
    EXPECT_EQ(editor.Settings().files, playlist.Entries());
    editor.RemoveAllFiles();
    EXPECT_EQ(editor.LoadPlaylist("Evening"), 0);
    EXPECT_EQ(editor.Settings().files, playlist.Entries());

    // A playlist that does not load leaves the list, without a message.
    editor.AddFiles({TestFolder() + "/kept.wav"});
    const QStringList before = editor.Settings().files;
    EXPECT_EQ(editor.LoadPlaylist("No such list"), 1);
    QFile bad(TestFolder() + "/bad.xml");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<not a playlist");
    bad.close();
    EXPECT_FALSE(editor.LoadBatchFrom(TestFolder() + "/bad.xml"));
    EXPECT_EQ(editor.Settings().files, before);
    EXPECT_TRUE(TestMessages().Texts().empty());
    SetTuneDbSettingsSource({});
}
