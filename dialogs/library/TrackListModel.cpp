// dialogs/library/TrackListModel.cpp
#include "TrackListModel.h"

#include "TrackColumns.h"

#include "library/TuneDb.h"

// Supplies the table with cells on demand: it keeps a row count and the column titles, and reads
// the record from the database whenever a cell is painted. The count is a snapshot, so whoever
// adds or removes records must call SetRowCount() before the table asks again. These two colours
// alternate by row number, starting with the even one at row 0.
const QColor CTrackListModel::kEvenRow(240, 247, 245);
const QColor CTrackListModel::kOddRow(242, 232, 236);

CTrackListModel::CTrackListModel(CTuneDb& db, QObject* parent)
    : QAbstractTableModel(parent), m_db(db)
{
    for (int c = 0; c < TrackColumns::kCount; ++c) m_titles.append(TrackColumns::Title(c));
}

void CTrackListModel::SetRowCount(int rows)
{
    // With an unchanged count the records may still differ, so the cells are repainted without a
    // reset, which would drop the view's selection.
    if (rows == m_rows) {
        Repaint();
        return;
    }
    beginResetModel();
    // A negative count is stored as zero.
    m_rows = std::max(0, rows);
    endResetModel();
}

void CTrackListModel::Repaint()
{
    // Guarded because an empty table has no last row to form an index from.
    if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, TrackColumns::kCount - 1));
}

void CTrackListModel::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_titles.size()) return;
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int CTrackListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_rows;
}

int CTrackListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : TrackColumns::kCount;
}

QVariant CTrackListModel::data(const QModelIndex& index, int role) const
{
    // Rows past the stored count are refused before the database is asked.
    if (!index.isValid() || index.row() >= m_rows) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return TrackColumns::RowText(m_db.RecordAt(index.row()), index.column());
        case Qt::BackgroundRole:
            return index.row() % 2 == 0 ? kEvenRow : kOddRow;
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant CTrackListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_titles.size())
        return m_titles[section];
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    // Everything else, such as the row numbers of a vertical header, gets Qt's default.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CTrackListModel::flags(const QModelIndex& index) const
{
    // The empty area below the rows has an invalid index and still takes drops.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}
