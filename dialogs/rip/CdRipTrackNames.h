// dialogs/rip/CdRipTrackNames.h — the CD Ripper's track list and its names: a row per track of
// the disc with its name and time, the name each row had before an edit (an emptied name comes
// back), Reset Names, and the titles CDDB gave, kept by track index. Row names come from the
// window's naming template through the namer it is given. GUI thread only.
#pragma once
#include "discs/CdAccess.h"

#include <QString>

#include <functional>
#include <vector>

class CColoredListCtrl;
class QTreeWidgetItem;

class CdRipTrackNames {
public:
    // (track number, title) -> the row's name from the naming template.
    using Namer = std::function<QString(int, const QString&)>;

    CdRipTrackNames(CColoredListCtrl* list, Namer namer);

    // A row per track of the table: "Track" names for audio, sizes for data tracks.
    void Fill(const CdToc& toc);
    void Clear();
    // An edited name is made safe for a file name; an emptied one gets its last name back.
    void OnLabelEdited(QTreeWidgetItem* item, int column);
    // Every row named again: CDDB's title where it gave one, "Track" otherwise.
    void ResetNames();
    // CDDB's titles by track index (empty where it had none) rename their rows.
    void ApplyCddbTitles(const std::vector<QString>& titles);
    void ForgetCddbTitles();

    int RowCount() const;
    QString RowName(int row) const;
    std::vector<int> SelectedRows() const;
    const std::vector<QString>& CddbTitles() const { return m_cddbTitles; }

private:
    void SetRowName(int row, const QString& name);

    CColoredListCtrl* m_list;
    Namer m_namer;
    std::vector<QString> m_rowNames;    // the names before an edit, to restore an empty one
    std::vector<QString> m_cddbTitles;  // by track index; empty where CDDB had none
    bool m_bNamesFromCddb = false;
};
