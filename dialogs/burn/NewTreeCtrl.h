// dialogs/burn/NewTreeCtrl.h — CNewTreeCtrl, the data disc layout's tree: marks several items of
// one folder with Ctrl+click (an item of another folder starts the marks afresh), and hands
// dropped tune-library tracks and files to its owner. CNewFolderDlg asks for a folder's name.
#pragma once
#include <QDialog>
#include <QTreeWidget>

#include <functional>

class QLineEdit;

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

    // Paths dropped on the tree (tune-library tracks or files), in order.
    std::function<void(const QStringList& paths)> m_onDropPaths;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static QTreeWidgetItem* FirstSelectedBelow(QTreeWidgetItem* item);
    static void ClearBelow(QTreeWidgetItem* item);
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
