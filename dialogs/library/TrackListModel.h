// dialogs/library/TrackListModel.h — CTrackListModel, the track list's virtual rows: it stores
// only the row count and asks the database for the record of each cell the table paints
// (CTuneDb::RecordAt), with the striped row colours. Column titles come from the view.
#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

class CTuneDb;

class CTrackListModel final : public QAbstractTableModel {
public:
    explicit CTrackListModel(CTuneDb& db, QObject* parent = nullptr);

    // The row count the table shows (the database's row count when it was last set).
    void SetRowCount(int rows);
    // Every cell repaints (the records behind the rows changed).
    void Repaint();
    void SetColumnTitle(int column, const QString& title);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static const QColor kEvenRow;  // RGB(240,247,245)
    static const QColor kOddRow;   // RGB(242,232,236)

private:
    CTuneDb& m_db;
    int m_rows = 0;
    QStringList m_titles;
};
