// dialogs/burn/NewTreeCtrl.h — CNewTreeCtrl, the data disc layout's tree: marks several items of
// one folder with Ctrl+click (an item of another folder starts the marks afresh), and hands
// dropped tune-library tracks and files to its owner. CNewFolderDlg asks for a folder's name.
#pragma once
#include <QDialog>
#include <QTreeWidget>

#include <vector>

class QLineEdit;
class QMimeData;
struct LibraryDragTrack;

// The window behind the tree that takes what is dropped on it (the data disc burner): each
// dropped track's full path or file, in order, added under the layout's target folder with
// the window's own refusals.
class ILayoutDropSink {
public:
    virtual ~ILayoutDropSink() = default;
    virtual bool AddFolder(const QString& path) = 0;
};

class CNewTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CNewTreeCtrl(QWidget* parent = nullptr);

    // The first marked item, depth-first from start (from the first root item when null).
    QTreeWidgetItem* FirstSelected(QTreeWidgetItem* start = nullptr) const;
    QTreeWidgetItem* NextSelectedSibling(QTreeWidgetItem* item) const;
    static bool SameParent(const QTreeWidgetItem* a, const QTreeWidgetItem* b);
    // Unmarks every item below start (below the first root item when null); start keeps its mark.
    void ClearSelection(QTreeWidgetItem* start = nullptr);
    // The click handling of a left button press at a point with or without Ctrl (the mouse
    // handler calls it; tests call it directly).
    void ClickAt(QPoint point, bool ctrl);

    // The window behind this tree (not owned; null: drops add nothing).
    void SetDropSink(ILayoutDropSink* sink) { m_sink = sink; }
    // Hands each track's full path to the sink in list order, as a drop of tune-library rows
    // does, and ends the library drag; false when nothing was handed over.
    bool DropTracks(const std::vector<LibraryDragTrack>& tracks);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static QTreeWidgetItem* FirstSelectedBelow(QTreeWidgetItem* item);
    static void ClearBelow(QTreeWidgetItem* item);
    bool TakesDrop(const QMimeData* data) const;

    ILayoutDropSink* m_sink = nullptr;
};

class CNewFolderDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNewFolderDlg(QWidget* parent = nullptr);
    QString Name() const;
    QLineEdit* NameEdit() const { return m_name; }

private:
    QLineEdit* m_name = nullptr;
};
