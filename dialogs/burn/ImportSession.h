// dialogs/burn/ImportSession.h — CImportSession, the modal "Import Session" dialog: "New session"
// and one row per data track on the disc, read from libburn's table of contents; the chosen
// row's track is imported into the new layout.
#pragma once
#include "discs/burn/DiscDriveList.h"

#include <QDialog>

#include <vector>

namespace burn {
struct burn_drive;
}  // namespace burn
class QTreeWidget;

struct SessionTrack {
    int trackNumber = 0;
    bool data = true;
    int64_t bytes = 0;
};

// The disc's tracks as the dialog lists them (the last entry of a DVD+R or DVD-R is its open
// track and is skipped; on DVD-RAM and rewritable DVDs a track's size is the NWA).
std::vector<SessionTrack> ReadSessionTracks(burn::burn_drive* drive, const CDDVDINFO& info);

class CImportSession : public QDialog {
    Q_OBJECT
public:
    CImportSession(const CDDVDINFO& info, const std::vector<SessionTrack>& tracks,
                   QWidget* parent = nullptr);
    int Result() const { return m_result; }  // 0 "New session", n the n-th track row
    int TrackOfRow(int row) const;
    QTreeWidget* List() const { return m_list; }

private:
    std::vector<SessionTrack> m_tracks;
    QTreeWidget* m_list = nullptr;
    int m_result = 0;
};
