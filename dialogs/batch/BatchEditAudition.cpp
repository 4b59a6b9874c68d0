// dialogs/batch/BatchEditAudition.cpp — the batch editor's audition of a listed file through the
// program-wide transport, and tune-library playlists as the file list.
#include "BatchEdit.h"

#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveIO.h"
#include "library/TuneDbSettings.h"
#include "library/XmlPlayList.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

// Clean absolute paths: the list's paths are used as they stand.
QStringList AuditionCleanPaths(const QStringList& paths)
{
    QStringList clean;
    for (const QString& path : paths)
        if (!path.isEmpty()) clean << AbsoluteCleanPath(path);
    return clean;
}

// Whether the transport's output plays buffer now.
bool OutputPlays(const CWaveBuffer* buffer)
{
    const CWaveIO& transport = CWaveIO::Transport();
    return buffer && transport.GetBuffer() == buffer && transport.IsOutputPlaying();
}

}  // namespace

void CBatchEdit::ReplaceFiles(const QStringList& paths)
{
    m_files->clear();
    m_files->addItems(AuditionCleanPaths(paths));
}

int CBatchEdit::LoadPlaylist(const QString& name)
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(CurrentTuneDbSettings().rootPath);
    if (!playlist.LoadByName(name)) return 1;
    ReplaceFiles(playlist.Entries());
    return 0;
}

bool CBatchEdit::IsAuditioning() const
{
    const CWaveIO& transport = CWaveIO::Transport();
    return m_audition && transport.GetBuffer() == m_audition.get() &&
           transport.IsPlayingOrRecording();
}

void CBatchEdit::OnAudition()
{
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.IsPlayingOrRecording()) {
        ShowAuditionStopped();
        transport.Stop();
        return;
    }
    QListWidgetItem* item = m_files->currentItem();
    if (!item) {
        ShowMessageId(kStringSelectAuditionFile, Msg::Ok);
        return;
    }
    // Nothing may read the buffer while it changes file.
    if (transport.GetBuffer() == m_audition.get()) transport.ReleasePlayBuffer();
    if (!m_audition) m_audition = std::make_unique<CWaveBuffer>(4096, 4096);
    m_auditionButton->setText(LoadStringId(kStringStop));
    // A file that cannot be opened or played leaves nothing playing, so the button says so at
    // once (the transport tells the user why playing failed).
    if (m_audition->OpenForRead(item->text(), true) != kWaveOk) {
        ShowAuditionStopped();
        return;
    }
    m_audition->Close();
    if (transport.PlayBuffer(m_audition.get(), 0, 0, this) != TransportResult::Done)
        ShowAuditionStopped();
}

void CBatchEdit::StartCursorTimer(int, int periodMs)
{
    m_auditionTimer->start(periodMs);
}

void CBatchEdit::OnAuditionTick()
{
    CWaveIO& transport = CWaveIO::Transport();
    if (transport.IsPlayingOrRecording()) {
        m_position->setText(transport.GetPositionText());
        return;
    }
    m_auditionTimer->stop();
    m_auditionButton->setText(LoadStringId(kStringAudition));
}

// The transport queues its end notices: one that arrives while the editor's buffer plays
// belongs to a playback stopped before this one started, and the button stays as it is.
void CBatchEdit::OnEndOfPlay()
{
    if (!OutputPlays(m_audition.get())) ShowAuditionStopped();
}

void CBatchEdit::OnTransportCommand(int)
{
    // Loop play has no meaning for an audition: it ends as any other.
    OnEndOfPlay();
}

void CBatchEdit::ShowAuditionStopped()
{
    m_auditionButton->setText(LoadStringId(kStringAudition));
    m_position->clear();
}

// The transport forgets the editor's buffer before the editor goes.
void CBatchEdit::StopAudition()
{
    CWaveIO& transport = CWaveIO::Transport();
    if (!m_audition || transport.GetBuffer() != m_audition.get()) return;
    if (transport.IsPlayingOrRecording() || transport.GetState() == CWaveIO::State::Paused)
        transport.Stop();
    transport.ReleasePlayBuffer();
    ShowAuditionStopped();
}
