// tests/platform/controls/HeaderCtrlExTest.cpp — the list header with hideable columns: the order
// rules as pure functions, hiding and showing, and divider drags driven by the mouse.
#include "platform/controls/HeaderCtrlEx.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace {

using Order = std::vector<int>;
using Flags = std::vector<bool>;

// clang-format off
struct VisibleFirstCase { const char* name; Order order; Flags visible; Order expected; };
// The order lists column numbers by position, while the flags are indexed by column number. In the
// second row columns 3 and 0 are visible and keep their order; the hidden ones, met as 1 then 2,
// are appended in reverse, giving 3, 0, 2, 1.
const VisibleFirstCase kVisibleFirst[] = {
    {"all visible keeps the order", {2, 0, 1},    {true, true, true},        {2, 0, 1}},
    {"hidden go behind, reversed",  {3, 1, 0, 2}, {true, false, false, true}, {3, 0, 2, 1}},
    {"one hidden in the middle",    {0, 1, 2, 3, 4}, {true, false, true, true, true}, {0, 2, 3, 4, 1}},
    {"all hidden reverses",         {0, 1, 2},    {false, false, false},     {2, 1, 0}},
    {"empty",                       {},           {},                        {}},
};

struct MoveCase { const char* name; Order order; int column, to; Order expected; };
// The target is the position after the column has been taken out: moving 0 to 2 in {0, 1, 2}
// leaves {1, 2} and puts 0 behind them. A target past the end means the last place, and an unknown
// column leaves the order alone.
const MoveCase kMoves[] = {
    {"back to the front",    {0, 2, 3, 4, 1}, 1, 1,  {0, 1, 2, 3, 4}},
    {"to the end",           {0, 1, 2},       0, 2,  {1, 2, 0}},
    {"past the end clamps",  {0, 1, 2},       0, 9,  {1, 2, 0}},
    {"not in the order",     {0, 1, 2},       7, 0,  {0, 1, 2}},
};

struct LeftCase { const char* name; Order order; Flags visible; int column, expected; };
// In the second row column 1 is hidden at the last position; the walk passes hidden column 2 and
// stops at 0. With nothing visible further left the result is -1. Column 5 has no flag and comes
// back unchanged, unlike a column that is flagged hidden but absent from the order, which gives
// -1.
const LeftCase kLeft[] = {
    {"visible is itself",       {0, 1, 2},    {true, false, true},   2,  2},
    {"hidden walks left",       {0, 2, 1},    {true, false, false},  1,  0},
    {"nothing visible to left", {1, 0},       {true, false},         1, -1},
    {"not in the order",        {0, 1},       {true, false},         5,  5},
};
// clang-format on

TEST(HeaderOrder, VisibleFirst)
{
    for (const auto& c : kVisibleFirst) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VisibleFirstOrder(c.order, c.visible), c.expected);
    }
}

TEST(HeaderOrder, MoveInOrder)
{
    for (const auto& c : kMoves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoveInOrder(c.order, c.column, c.to), c.expected);
    }
}

TEST(HeaderOrder, VisibleAtOrLeft)
{
    for (const auto& c : kLeft) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VisibleAtOrLeft(c.order, c.visible, c.column), c.expected);
    }
    // A hidden column that is not in the order has no visible neighbour.
    EXPECT_EQ(VisibleAtOrLeft({0, 1}, {true, true, false}, 2), -1);
}

// A header of n columns, 50 pixels each, with records that save that width.
class HeaderFixture : public ::testing::Test {
protected:
    // The model needs its columns before the header has sections to resize. The third field of the
    // record is the visible flag. Dividers then lie at x = 50, 100, 150 and so on, and 400 pixels
    // are wide enough for the five columns used at most.
    void Make(int columns)
    {
        model.setColumnCount(columns);
        header.setModel(&model);
        for (int c = 0; c < columns; ++c) {
            header.resizeSection(c, 50);
            header.SetColumnInfo(c, HEADERCOLINFO{50, 1, 1});
        }
        header.resize(400, 24);
        header.show();
    }
    void Press(int x) { Mouse(QEvent::MouseButtonPress, x, Qt::LeftButton); }
    void Move(int x) { Mouse(QEvent::MouseMove, x, Qt::LeftButton); }
    // The held buttons are empty because in Qt the released button no longer counts as held.
    void Release(int x) { Mouse(QEvent::MouseButtonRelease, x, Qt::NoButton); }
    // Events go to the viewport, which is where a Qt scroll area such as the header receives its
    // mouse input. sendEvent returns after handling, so a test can check the result in its next
    // line. The fixed y of 10 lies inside the header's height of 24.
    void Mouse(QEvent::Type type, int x, Qt::MouseButtons held)
    {
        const QPointF pos(x, 10);
        QMouseEvent e(type, pos, header.viewport()->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(header.viewport(), &e);
    }
    // Declared before the header so that it is destroyed after it; the header never outlives its
    // model.
    QStandardItemModel model;
    CHeaderCtrlEx header;
};

TEST_F(HeaderFixture, HidingAndShowingKeepsTheVisibleFirstOrder)
{
    Make(5);
    // Hiding moves column 1 behind the visible ones and sets its width to 0. The saved width of 50
    // is what showing it again brings back.
    header.ShowColumn(1, false);
    EXPECT_EQ(header.OrderArray(), Order({0, 2, 3, 4, 1}));
    EXPECT_EQ(header.sectionSize(1), 0);
    EXPECT_EQ(header.GetVisibleCount(), 4);

    header.ShowColumn(1, false);  // already hidden: nothing moves
    EXPECT_EQ(header.OrderArray(), Order({0, 2, 3, 4, 1}));

    // The column returns to position 1, between 0 and 2, and not to the end of the visible ones.
    header.ShowColumn(1, true);
    EXPECT_EQ(header.OrderArray(), Order({0, 1, 2, 3, 4}));
    EXPECT_EQ(header.sectionSize(1), 50);
}

TEST_F(HeaderFixture, ShownColumnGoesRightOfTheVisibleOnes)
{
    Make(5);
    // Holds one flag per column with 1 for visible, so only column 0 stays on show.
    const int hidden[] = {1, 0, 0, 0, 0};
    header.SetVisibleFlags(5, hidden);
    EXPECT_EQ(header.GetVisibleCount(), 1);
    header.ShowColumn(4, true);
    // Only column 0 is visible, so column 4 lands at position 1, ahead of the hidden columns.
    EXPECT_EQ(header.visualIndex(4), 1);
    EXPECT_EQ(header.OrderArray()[0], 0);
    int flags[5] = {};
    // Takes the array first and the count second, the other way round from SetVisibleFlags.
    header.GetVisibleFlags(flags, 5);
    EXPECT_EQ(std::vector<int>(flags, flags + 5), std::vector<int>({1, 0, 0, 0, 1}));
}

TEST_F(HeaderFixture, GivenOrderIsRearrangedVisibleFirst)
{
    Make(4);
    // Hides the column in its record alone; the order changes only when it is set below.
    header.SetColumnInfo(1, HEADERCOLINFO{50, 1, 0});
    header.SetColumnInfo(2, HEADERCOLINFO{50, 1, 0});
    const int order[] = {3, 1, 0, 2};
    EXPECT_TRUE(header.SetColumnOrderVisibleFirst(4, order));
    EXPECT_EQ(header.OrderArray(), Order({3, 0, 2, 1}));
    // Column 0 appears twice and 3 is missing, so this is no permutation of the four columns and
    // must be refused.
    const int wrong[] = {0, 0, 1, 2};
    EXPECT_FALSE(header.SetColumnOrderVisibleFirst(4, wrong));
}

TEST_F(HeaderFixture, WidthsAndCountsAtTheEdges)
{
    CHeaderCtrlEx empty;
    EXPECT_EQ(empty.GetVisibleCount(), 0);
    Make(3);
    int widths[4] = {};
    // A count that differs from the number of columns is refused, even though the array is large
    // enough.
    EXPECT_FALSE(header.GetColumnWidths(widths, 4));
    EXPECT_TRUE(header.GetColumnWidths(widths, 3));
    const int wider[] = {10, 20, 30, 40};
    // Returns false because there are only three columns, yet the widths of those three are
    // applied: column 2 becomes 30.
    EXPECT_FALSE(header.SetColumnWidths(4, wider));
    EXPECT_EQ(header.sectionSize(2), 30);
}

TEST_F(HeaderFixture, DraggingPastTheLeftEdgeGivesWidthZero)
{
    Make(3);
    Press(50);  // divider of column 0
    EXPECT_EQ(header.TrackedColumn(), 0);
    Move(30);
    EXPECT_EQ(header.sectionSize(0), 30);  // follows at once
    // The width follows the distance dragged: 50 + (-40 - 50) would be -40, so it stops at 0. The
    // drag itself goes on until the release, which sets the tracked column back to -1.
    Move(-40);
    EXPECT_EQ(header.sectionSize(0), 0);
    Release(-40);
    EXPECT_EQ(header.sectionSize(0), 0);
    EXPECT_EQ(header.TrackedColumn(), -1);
}

TEST_F(HeaderFixture, AHiddenColumnNeverOpensByDrag)
{
    Make(3);
    header.ShowColumn(2, false);  // order 0, 1, 2; column 2 at x = 100 with width 0
    ASSERT_EQ(header.sectionSize(2), 0);
    // Column 2 has no width, so its divider shares x = 100 with that of column 1. One pixel to the
    // right the hit test names the hidden column, but the press must track column 1 instead.
    const auto hit = header.HitTestAt(QPoint(101, 10));
    EXPECT_EQ(hit.hit, CHeaderCtrlEx::Hit::OnDividerOpen);
    EXPECT_EQ(hit.column, 2);
    Press(101);
    EXPECT_EQ(header.TrackedColumn(), 1);  // the visible column left of it
    Move(160);
    Release(160);
    EXPECT_EQ(header.sectionSize(2), 0);
    // The mouse travels from 101 to 160, which is 59 pixels, added to the starting width of 50.
    EXPECT_EQ(header.sectionSize(1), 109);
}

TEST_F(HeaderFixture, LostCaptureRestoresTheStartWidth)
{
    Make(2);
    Press(50);
    Move(90);
    EXPECT_EQ(header.sectionSize(0), 90);
    // Sent to the header itself, not the viewport. Losing the mouse grab cancels the drag, so the
    // width goes back to 50 instead of staying at 90.
    QEvent lost(QEvent::UngrabMouse);
    QApplication::sendEvent(&header, &lost);
    EXPECT_EQ(header.sectionSize(0), 50);
    EXPECT_EQ(header.TrackedColumn(), -1);
}

TEST_F(HeaderFixture, DividerCursorsFollowTheColumnLeftOfThem)
{
    Make(3);
    header.ShowColumn(2, false);
    // Moves the mouse with no button held and returns the cursor's picture, since cursors made
    // from pixmaps can only be told apart by their pixels.
    const auto shape = [&](int x) {
        Mouse(QEvent::MouseMove, x, Qt::NoButton);
        return header.viewport()->cursor().pixmap().toImage();
    };
    const QImage open = CHeaderCtrlEx::DividerCursor(661).pixmap().toImage();
    const QImage solid = CHeaderCtrlEx::DividerCursor(662).pixmap().toImage();
    // If both pictures were equal, or both empty, the comparisons below would prove nothing.
    ASSERT_NE(open, solid);
    EXPECT_EQ(shape(50), open);
    EXPECT_EQ(shape(101), open);
    header.resizeSection(1, 0);  // the column left of the hidden one has no width either
    header.resizeSection(0, 50);
    EXPECT_EQ(header.HitTestAt(QPoint(51, 10)).hit, CHeaderCtrlEx::Hit::OnDividerOpen);
    EXPECT_EQ(header.HitTestAt(QPoint(51, 10)).column, 1);
    // The hit is column 1, which is visible but has width 0, and the solid picture is expected. At
    // 50 and 101 the visible column to be resized was 50 wide, which gave the open one.
    EXPECT_EQ(shape(51), solid);
    EXPECT_EQ(shape(25), QImage());
    EXPECT_EQ(header.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(HeaderFixture, DoubleClickOnAHiddenDividerReportsTheHiddenColumn)
{
    Make(3);
    header.ShowColumn(2, false);
    std::vector<int> reported;
    QObject::connect(&header, &CHeaderCtrlEx::dividerDoubleClicked,
                     [&](int column) { reported.push_back(column); });
    // Repeats the event order of a real double click: press, release, double click, release. At
    // 101 the hidden column 2 is reported, although a drag from there would resize column 1; 49 is
    // just left of the divider of column 0. One report each shows that the single clicks report
    // nothing.
    for (int x : {101, 49}) {
        Press(x);
        Release(x);
        Mouse(QEvent::MouseButtonDblClick, x, Qt::LeftButton);
        Release(x);
    }
    EXPECT_EQ(reported, std::vector<int>({2, 0}));
}

TEST_F(HeaderFixture, UserMoveIsFollowedByTheVisibleFirstRule)
{
    Make(4);
    header.ShowColumn(3, false);
    // A move as the header's drag-and-drop makes it: a hidden column ends up in front.
    header.moveSection(header.visualIndex(3), 0);
    // The hidden column is still in front here: the order is put right only when posted events are
    // delivered, so code running straight after a move sees the unsorted order.
    EXPECT_EQ(header.OrderArray()[0], 3);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(header.OrderArray(), Order({0, 1, 2, 3}));
    // Sending the message directly is answered with 1 even when the order is already right.
    EXPECT_EQ(SendWindowMessage(&header, CHeaderCtrlEx::ReorderMessage()), 1);
}

}  // namespace
