// dialogs/chain/FilterGraphView.h — the area in which the multi-filter chain is drawn and edited:
// the nodes as icons on a line between Input and Output, each filter labelled with its title
// and number, alternately below and above. A left click selects; dragging a filter node moves
// it before the first node to the right of the drop point, or deletes it when dropped outside;
// a palette item dropped is inserted the same way; a double click opens the
// node's window; the context menu deletes the selected node. Nothing changes during a run.
#pragma once
#include <QWidget>

#include <functional>

class CFilterChain;

class CFilterGraphView final : public QWidget {
    Q_OBJECT
public:
    // A palette item by its index (for the catalogue's items, their catalogue row).
    static constexpr const char* kPaletteMime = "application/x-wavor-palette-item";

    struct Actions {
        std::function<void(int item, int before)> insertItem;  // a palette item dropped
        std::function<void(int from, int before)> moveNode;
        std::function<void(int index)> deleteNode;
        std::function<void(int index)> openNode;  // double click
        std::function<bool()> running;            // a run is active: no edits
    };

    CFilterGraphView(CFilterChain& chain, Actions actions, QWidget* parent = nullptr);

    // The frame that holds the nodes (the whole view less 2 pixels on every side).
    QRect ChainFrame() const;
    // The node whose 32 x 32 icon holds the point, or -1.
    int NodeAt(const QPoint& point) const;
    // The node before which a drop at x goes: the first node whose x is greater; -1 when that
    // is Input or no node lies to the right.
    int InsertionPointFor(int x) const;

    // The edits as the mouse makes them, callable by tests.
    void DropPaletteRow(int item, const QPoint& point);
    void DropNode(int from, const QPoint& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Running() const { return m_actions.running && m_actions.running(); }

    CFilterChain& m_chain;
    Actions m_actions;
    int m_dragged = -1;  // the filter node being dragged, or -1
    QPoint m_dragPoint;  // where the dragged icon is drawn
};
