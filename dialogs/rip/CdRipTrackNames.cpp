// dialogs/rip/CdRipTrackNames.cpp — the track rows, their times and their names.
#include "CdRipTrackNames.h"

#include "discs/CdRipNames.h"
#include "platform/controls/ColoredListCtrl.h"

#include <QSignalBlocker>

namespace {

// Fills the list from a disc's table of contents and keeps a saved name beside each row, so that
// m_rowNames and the rows share one index. Names built from a title go through the namer and then
// SanitizeRipName, while a user's edit is only sanitized. Titles from a lookup are stored by row
// as well, which lets ResetNames rebuild the names from them later.
QString DataTrackSize(double seconds)
{
    // CD audio runs at 44100 samples x 2 channels x 2 bytes = 176400 bytes a second, so 60 seconds
    // give 10584 KB, shown as 10.6 MB.
    double kb = seconds * 176400.0 / 1000.0;
    if (kb > 1000.0) return QString::asprintf("%8.1f MB", kb / 1000.0);
    return QString::asprintf("%8.1f KB", kb);
}

QString MinutesSeconds(double seconds)
{
    // Fractions are dropped, not rounded: 225.9 seconds show as 3:45.
    const int whole = int(seconds);
    return QString::asprintf("%d:%02d", whole / 60, whole % 60);
}

}  // namespace

CdRipTrackNames::CdRipTrackNames(CColoredListCtrl* list, Namer namer)
    : m_list(list), m_namer(std::move(namer))
{
}

void CdRipTrackNames::Fill(const CdToc& toc)
{
    // Setting texts makes the list signal changes; blocked here so that filling is not taken for a
    // user's edit.
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_rowNames.clear();
    // The last entry is the lead-out: it gets no row and only marks where the last track ends.
    for (size_t i = 0; i + 1 < toc.entries.size(); ++i) {
        const CdTocEntry& e = toc.entries[i];
        const double seconds = double(toc.entries[i + 1].lsn - e.lsn) / kCdFramesPerSecond;
        const QString name = e.data ? QString::asprintf("Data track %02d", e.track)
                                    : m_namer(e.track, QStringLiteral("Track"));
        auto* item = new QTreeWidgetItem(
            m_list, {name, e.data ? DataTrackSize(seconds) : MinutesSeconds(seconds)});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_rowNames.push_back(name);
    }
}

void CdRipTrackNames::Clear()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_rowNames.clear();
}

void CdRipTrackNames::OnLabelEdited(QTreeWidgetItem* item, int column)
{
    const int row = m_list->indexOfTopLevelItem(item);
    // Only the name column can be edited to effect; a row without a saved name is ignored.
    if (column != 0 || row < 0 || row >= int(m_rowNames.size())) return;
    const QSignalBlocker block(m_list);
    const QString text = item->text(0);
    if (text.trimmed().isEmpty()) {
        item->setText(0, m_rowNames[size_t(row)]);
        return;
    }
    // The sanitized text becomes the saved name, so a later emptied edit returns to this one.
    m_rowNames[size_t(row)] = SanitizeRipName(text);
    item->setText(0, m_rowNames[size_t(row)]);
}

void CdRipTrackNames::ResetNames()
{
    const QSignalBlocker block(m_list);
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const bool fromCddb = m_bNamesFromCddb && row < int(m_cddbTitles.size()) &&
                              !m_cddbTitles[size_t(row)].isEmpty();
        const QString title = fromCddb ? m_cddbTitles[size_t(row)] : QStringLiteral("Track");
        SetRowName(row, SanitizeRipName(m_namer(row + 1, title)));
    }
}

void CdRipTrackNames::ApplyCddbTitles(const std::vector<QString>& titles)
{
    // Old titles go first, so a lookup that names nothing leaves none of the previous ones behind.
    ForgetCddbTitles();
    const QSignalBlocker block(m_list);
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const QString title = row < int(titles.size()) ? titles[size_t(row)] : QString();
        // Kept by track index: a track without a title keeps its row name and its place.
        m_cddbTitles.push_back(title.isEmpty() ? QString() : SanitizeRipName(title));
        if (title.isEmpty()) continue;
        SetRowName(row, SanitizeRipName(m_namer(row + 1, m_cddbTitles.back())));
        m_bNamesFromCddb = true;
    }
}

void CdRipTrackNames::ForgetCddbTitles()
{
    m_cddbTitles.clear();
    m_bNamesFromCddb = false;
}

void CdRipTrackNames::SetRowName(int row, const QString& name)
{
    m_list->topLevelItem(row)->setText(0, name);
    if (row < int(m_rowNames.size())) m_rowNames[size_t(row)] = name;
}

int CdRipTrackNames::RowCount() const
{
    return m_list->topLevelItemCount();
}

QString CdRipTrackNames::RowName(int row) const
{
    return m_list->topLevelItem(row)->text(0);
}

std::vector<int> CdRipTrackNames::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        if (m_list->topLevelItem(row)->isSelected()) rows.push_back(row);
    return rows;
}
