// tests/platform/controls/ListControlsTest.cpp — the tests of ListControls.
#include "RenderHelpers.h"
#include "platform/controls/ColoredListCtrl.h"
#include "platform/controls/DrawTextFlags.h"
#include "platform/controls/ListBoxEBX.h"
#include "platform/controls/SystemColors.h"

#include <gtest/gtest.h>

namespace {

// These tests drive the two list controls directly and, where colour matters, paint them into an
// image and compare single pixels. The first group starts from a fixture with three rows (own
// colours, system colours, dimmed) and checks the insert bounds, the index rule of the setters,
// painting and row height. The second group checks how stripe colours follow from the palette's
// highlight and that they reach the painted rows. Colour arguments of the first list are integers
// with red in the low byte, whereas the pixels compare as QColor.
constexpr int kSys = kLbEbxSystemColor;

struct EbxFixture : testing::Test {
    EbxFixture()
    {
        // The size must leave room for all three rows, since Probe takes its points from their
        // rectangles.
        list.resize(200, 120);
        list.AddItem("first", 0x0000FF, 0xFFFFFF, 0, DrawText::kVCenter, 1, 0);  // red back
        list.AddItem("second", kSys, kSys, 0, DrawText::kVCenter, 1, 0);
        list.AddItem("third", 0x00FF00, 0x000000, 0, DrawText::kVCenter, 0, 0);  // dimmed
    }
    QPoint Probe(int row) const  // a background pixel inside the text box, beside the text
    {
        const QRect r = list.visualItemRect(list.item(row));
        return QPoint(r.right() - 5, r.top() + 4);
    }
    CListBoxEBX list;
};

TEST_F(EbxFixture, InsertRespectsTheBounds)
{
    // An index equal to the count appends: 3 is accepted with three rows. The list then holds
    // four, so 5 lies past the end and returns -1.
    EXPECT_EQ(list.InsertItem("end", 3, kSys, kSys, 0, 0, 1, 0), 3);
    EXPECT_EQ(list.InsertItem("past", 5, kSys, kSys, 0, 0, 1, 0), -1);
    EXPECT_EQ(list.InsertItem("negative", -1, kSys, kSys, 0, 0, 1, 0), -1);
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.InsertItem("front", 0, kSys, kSys, 0, 0, 1, 7), 0);
    EXPECT_EQ(list.item(0)->text(), "front");
    EXPECT_EQ(list.GetItemRecord(0)->spare, 7);
}

TEST_F(EbxFixture, IndexRule)
{
    list.setCurrentRow(-1);
    list.clearSelection();
    // Index -1 stands for the current row. With none, the setter returns 0, as it does for an
    // index out of range.
    EXPECT_EQ(list.SetItemBkColor(0x123456, -1), 0);  // no selection
    EXPECT_EQ(list.SetItemBkColor(0x123456, 3), 0);   // index == count
    EXPECT_EQ(list.SetItemTextColor(0x123456, -2), 0);
    EXPECT_EQ(list.GetItemRecord(3), nullptr);
    list.setCurrentRow(1);
    // With row 1 current, the same -1 now reaches that row, and its record shows the new colour.
    EXPECT_EQ(list.SetItemBkColor(0x123456, -1), 1);
    EXPECT_EQ(list.GetItemRecord(1)->backColor, 0x123456);
    // After the rows are deleted, index 0 equals the count and -1 finds no current row, so both
    // lookups must fail.
    list.DeleteAllItems();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.GetItemRecord(0), nullptr);
    EXPECT_EQ(list.SetItemBkColor(0, -1), 0);
}

TEST_F(EbxFixture, ItemsPaintTheirOwnColoursAndDimmedOnesDarker)
{
    // With no row selected, the probed pixels show the rows' own colours.
    list.clearSelection();
    const QImage image = RenderWidget(list);
    EXPECT_EQ(PixelAt(image, Probe(0)), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(image, Probe(1)), SystemColor(SysColor::Window, list.palette()));
    const QColor dimmed = PixelAt(image, Probe(2));
    EXPECT_EQ(dimmed.red(), 0);
    // Dimming scales a channel by about 205/256: full green 255 becomes 204, and the tolerance of
    // 2 allows for rounding.
    EXPECT_NEAR(dimmed.green(), 255 * 205 / 256, 2);
    // Red sits in the low byte, so 0x00FFFF is red plus green and paints as yellow.
    list.SetItemBkColor(0x00FFFF, 0);
    EXPECT_EQ(PixelAt(RenderWidget(list), Probe(0)), QColor(255, 255, 0));
}

TEST_F(EbxFixture, RowHeightIsTheTextHeightPlusMargins)
{
    const int fromFont = list.fontMetrics().height() + 6;
    EXPECT_EQ(list.MeasuredItemHeight(), fromFont);
    EXPECT_EQ(list.visualItemRect(list.item(1)).height(), fromFont);
    // The set height replaces the font's height, and the margins of 6 are still added: 20 + 6 =
    // 26.
    list.SetItemHeight(20);
    EXPECT_EQ(list.MeasuredItemHeight(), 26);
}

TEST(ColoredListCtrl, StripeColoursFollowTheHighlight)
{
    EXPECT_EQ(StripeColorsFor(QColor(178, 180, 191)),
              (ListStripeColors{QColor(243, 243, 245), QColor(227, 227, 232)}));
    EXPECT_EQ(StripeColorsFor(QColor(147, 160, 112)),
              (ListStripeColors{QColor(244, 253, 244), QColor(223, 247, 223)}));
    EXPECT_EQ(StripeColorsFor(QColor(0, 120, 215)),
              (ListStripeColors{QColor(243, 249, 253), QColor(201, 225, 220)}));
}

TEST(ColoredListCtrl, StripesRowsAndTheSpaceBelowThem)
{
    CColoredListCtrl list;
    list.resize(200, 200);
    list.setColumnCount(2);
    for (int i = 0; i < 3; ++i) list.addTopLevelItem(new QTreeWidgetItem({"x", "y"}));
    QPalette pal = list.palette();
    pal.setColor(QPalette::Highlight, QColor(147, 160, 112));
    list.setPalette(pal);
    const QRect row0 = list.visualItemRect(list.topLevelItem(0));
    const int h = row0.height();
    // Item rectangles count from the viewport, but the image covers the whole widget, so this
    // offset carries row positions past whatever lies above the viewport.
    const int top = list.viewport()->mapTo(&list, QPoint(0, 0)).y();
    const QImage image = RenderWidget(list);
    // Takes the middle of a row from the height of row 0 alone, so it also works for rows 3 and 4,
    // which have no item.
    const auto at = [&](int row) { return PixelAt(image, QPoint(150, top + row * h + h / 2)); };
    EXPECT_EQ(at(0), QColor(244, 253, 244));
    EXPECT_EQ(at(1), QColor(223, 247, 223));
    EXPECT_EQ(at(2), QColor(244, 253, 244));
    EXPECT_EQ(at(3), QColor(223, 247, 223));  // below the last item the pattern goes on
    EXPECT_EQ(at(4), QColor(244, 253, 244));

    pal.setColor(QPalette::Highlight, QColor(178, 180, 191));  // takes effect at the next paint
    list.setPalette(pal);
    const QImage repainted = RenderWidget(list);
    EXPECT_EQ(PixelAt(repainted, QPoint(150, top + h + h / 2)), QColor(227, 227, 232));
}

}  // namespace
