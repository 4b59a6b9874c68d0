// platform/controls/HeaderCtrlEx.h — CHeaderCtrlEx, a list header whose columns can be hidden
// and shown again without being removed. A hidden column keeps its record and saved width but
// has width 0 and sits behind every visible column in the display order. The header does its own
// divider tracking (always with the contents following the mouse), so a zero-width column is
// never dragged open by accident: a drag on its divider resizes the visible column at or left of
// it. After the user drops a column at a new place, the visible-first order is applied again
// through the registered header-reorder message, posted to the header itself.
//
// Columns are logical indices; an "order" is the display order, one logical index per display
// position (position 0 leftmost), as QHeaderView's visual indices give it.
#pragma once
#include "platform/ui/MessageTarget.h"

#include <QCursor>
#include <QHeaderView>
#include <QPoint>
#include <vector>

// The per-column record the list view attaches to each column.
struct HEADERCOLINFO {
    int nSavedWidth = 0;  // pixels: the width the column gets when shown again
    int bCanHide = 1;     // 0 = always shown
    int bVisible = 1;     // non-zero = shown
};

// The visible-first rearrangement of an order: visible columns from the front in their given
// order, hidden ones from the back (so they end in reverse of their given order). A column
// outside visible[] counts as visible.
std::vector<int> VisibleFirstOrder(const std::vector<int>& order, const std::vector<bool>& visible);
// The column moved within the order from its position to display position `to` (clamped),
// the entries between shifting by one; the order unchanged when the column is not in it.
std::vector<int> MoveInOrder(const std::vector<int>& order, int column, int to);
// The visible column at or left of `column` in the display order; -1 when there is none or
// the column is not in the order.
int VisibleAtOrLeft(const std::vector<int>& order, const std::vector<bool>& visible, int column);

class CHeaderCtrlEx : public QHeaderView, public MessageTarget {
    Q_OBJECT
public:
    // What a point on the header is over, as the divider tracking sees it.
    enum class Hit { Nowhere, OnItem, OnDivider, OnDividerOpen };
    struct HitTest {
        Hit hit = Hit::Nowhere;
        int column = -1;  // the item, or the column left of the divider (OnDivider), or the
                          // zero-width column whose divider it is (OnDividerOpen)
    };

    explicit CHeaderCtrlEx(QWidget* parent = nullptr);

    // The message number registered for "re-apply the visible-first order".
    static unsigned ReorderMessage();

    void SetColumnInfo(int column, const HEADERCOLINFO& info);
    bool IsColumnVisible(int column) const;
    bool CanHideColumn(int column) const;
    void SetCanHideColumn(int column, bool canHide);
    bool GetColumnWidths(int* widths, int count) const;
    bool SetColumnWidths(int count, const int* widths);
    bool GetVisibleFlags(int* flags, int count) const;
    bool SetVisibleFlags(int count, const int* flags);
    void ShowColumn(int column, bool show);
    bool SetColumnOrderVisibleFirst(int count, const int* order);
    int GetVisibleCount() const;

    // The display order (one logical index per position) and setting it; false when the array
    // is not a permutation of the columns.
    std::vector<int> OrderArray() const;
    bool SetOrderArray(const std::vector<int>& order);

    HitTest HitTestAt(const QPoint& pos) const;
    int TrackedColumn() const { return m_nTrackedColumn; }

    // The divider cursors by resource id: 661 (double bar with a gap) and 662 (solid bar), both
    // with arrows to either side and hot spot (9, 9).
    static QCursor DividerCursor(int id);

signals:
    // A double click on a divider: the column it resizes (HDN_DIVIDERDBLCLICK).
    void dividerDoubleClicked(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::vector<bool> VisibleFlags() const;
    int TrackTarget(const HitTest& hit) const;  // the column a divider drag would resize
    void UpdateCursor(const QPoint& pos);
    void CaptureLost();
    void RequestVisibleFirst();

    std::vector<HEADERCOLINFO> m_info;  // by logical column; missing = visible, can hide
    int m_nTrackedColumn = -1;
    QPoint m_start, m_current, m_release;  // client coordinates of the drag
    int m_nStartWidth = 0;
    bool m_bReordering = false;  // our own order change is moving sections
};
