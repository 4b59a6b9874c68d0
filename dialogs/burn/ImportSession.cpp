// dialogs/burn/ImportSession.cpp — the session import dialog and libburn's table of contents.
#include "ImportSession.h"

#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <libburn/libburn.h>

std::vector<SessionTrack> ReadSessionTracks(burn::burn_drive* drive, const CDDVDINFO& info)
{
    std::vector<SessionTrack> tracks;
    burn::burn_disc* disc = drive ? burn::burn_drive_get_disc(drive) : nullptr;
    if (!disc || burn::burn_disc_get_sectors(disc) <= 0) {
        // A medium without a table (a file, an overwritable medium): one data track up to the
        // next writable address.
        if (disc) burn::burn_disc_free(disc);
        if (info.nwaValid && info.nwa > 0) tracks.push_back({1, true, int64_t(info.nwa) * 2048});
        return tracks;
    }
    int sessionCount = 0;
    burn::burn_session** sessions = burn::burn_disc_get_sessions(disc, &sessionCount);
    std::vector<burn::burn_toc_entry> entries;
    std::vector<bool> dataFlags;
    for (int s = 0; s < sessionCount; ++s) {
        int trackCount = 0;
        burn::burn_track** t = burn::burn_session_get_tracks(sessions[s], &trackCount);
        for (int i = 0; i < trackCount; ++i) {
            burn::burn_toc_entry entry{};
            burn::burn_track_get_entry(t[i], &entry);
            entries.push_back(entry);
            dataFlags.push_back(burn::burn_track_get_mode(t[i]) != BURN_AUDIO);
        }
    }
    burn::burn_disc_free(disc);
    const bool sizeIsNwa = info.mediaCode >= 6 && info.mediaCode <= 9;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 == entries.size() && (info.mediaCode == 13 || info.mediaCode == 5)) break;
        const int64_t blocks = sizeIsNwa ? info.nwa : int64_t(entries[i].track_blocks);
        tracks.push_back({int(i) + 1, bool(dataFlags[i]), blocks * 2048});
    }
    return tracks;
}

CImportSession::CImportSession(const CDDVDINFO&, const std::vector<SessionTrack>& tracks,
                               QWidget* parent)
    : QDialog(parent), m_tracks(tracks)
{
    setWindowTitle(LoadStringId(kStringImportSessionTitle));
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QString(), LoadStringId(kStringTrackNumber),
                             LoadStringId(kStringTrackType), LoadStringId(kStringSize)});
    m_list->setColumnWidth(0, 130);
    m_list->addTopLevelItem(new QTreeWidgetItem({LoadStringId(kStringNewSessionRow)}));
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        const SessionTrack& t = m_tracks[i];
        m_list->addTopLevelItem(new QTreeWidgetItem(
            {LoadStringId(kStringSessionTrackRow).arg(i), QString::number(t.trackNumber),
             LoadStringId(t.data ? kStringDataTrackType : kStringAudioTrackType),
             QString::number(t.bytes / 1024)}));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        m_result = item ? m_list->indexOfTopLevelItem(item) : 0;
    });
    QTreeWidgetItem* last = m_list->topLevelItem(m_list->topLevelItemCount() - 1);
    m_list->setCurrentItem(last);
    m_list->scrollToItem(last);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CImportSession::TrackOfRow(int row) const
{
    return row >= 1 && size_t(row) <= m_tracks.size() ? m_tracks[size_t(row - 1)].trackNumber : 0;
}
