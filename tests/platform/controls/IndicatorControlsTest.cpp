// tests/platform/controls/IndicatorControlsTest.cpp — the tests of IndicatorControls.
#include "ControlsTestHelpers.h"
#include "RenderHelpers.h"
#include "platform/controls/AudioProgressCtl.h"
#include "platform/controls/HMXComboBox.h"
#include "platform/controls/HMXStatic.h"

#include <gtest/gtest.h>
#include <QMouseEvent>

// The label covers the whole parent, so the pixel at (110, 2), right of the text, shows the
// parent's green only if the label paints no background. Smoothed letter edges blend colours, so
// just a few pixels of the exact text colour are asked for.
TEST(HMXStatic, TransparentUntilGivenABackground)
{
    QWidget parent;
    parent.resize(120, 30);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(10, 120, 10));
    parent.setPalette(pal);
    auto* label = new CHMXStatic(QStringLiteral("MMMM"), &parent);
    label->setGeometry(0, 0, 120, 30);
    EXPECT_TRUE(label->SetTextColor(QColor(200, 0, 0)));
    const QImage transparent = RenderWidget(parent);
    EXPECT_EQ(PixelAt(transparent, QPoint(110, 2)), QColor(10, 120, 10));
    EXPECT_GT(CountColor(transparent, QRect(0, 0, 60, 30), QColor(200, 0, 0)), 5);

    label->SetBkColor(QColor(0, 0, 90));
    label->SetTransparent(false);
    EXPECT_EQ(PixelAt(RenderWidget(parent), QPoint(110, 2)), QColor(0, 0, 90));
}

TEST(HMXStatic, BoldSwitchesTheFontWeight)
{
    CHMXStatic label(QStringLiteral("x"));
    EXPECT_TRUE(label.SetFontBold(true));
    EXPECT_EQ(label.font().weight(), QFont::Bold);
    label.SetFontBold(false);
    EXPECT_EQ(label.font().weight(), QFont::Normal);
}

// Either key leaves a drop-down list with no selection, index -1, rather than falling back to the
// first entry.
TEST(HMXComboBox, DeleteOrBackspaceClearsADropDownList)
{
    for (int key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        CHMXComboBox combo;
        combo.addItems({"Default", "Vinyl"});
        combo.setCurrentIndex(1);
        PressKey(&combo, key);
        EXPECT_EQ(combo.currentIndex(), -1) << key;
        EXPECT_TRUE(combo.currentText().isEmpty());
    }
}

// In an editable combo the key belongs to the text field, so the selected index must stay at 1.
TEST(HMXComboBox, EditableComboKeepsItsTextForEditing)
{
    CHMXComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Default", "Vinyl"});
    combo.setCurrentIndex(1);
    PressKey(&combo, Qt::Key_Delete);
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST(AudioProgressCtl, LeftClickBecomesASeekRequestToTheParent)
{
    RecordingDialog parent{{kWmLButtonDown}};
    auto* bar = new CAudioProgressCtl(&parent);
    bar->setGeometry(5, 5, 200, 12);
    bar->setRange(0, 1000);
    bar->setValue(100);
    // The position is relative to the bar. The message carries x in the low 16 bits and y above
    // them, so (50, 7) is sent as 7 * 65536 + 50. The bar sits at (5, 5), so parent coordinates
    // would have been 55 and 12.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(50, 7), bar->mapToGlobal(QPointF(50, 7)),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(bar, &click);
    ASSERT_EQ(parent.received.size(), 1u);  // sent: handled before the click returns
    EXPECT_EQ(parent.received[0].wParam, kMkLButton | kMkShift);
    EXPECT_EQ(parent.received[0].lParam & 0xFFFF, 50);
    EXPECT_EQ(parent.received[0].lParam >> 16, 7);
    EXPECT_EQ(bar->value(), 100);  // the bar itself does not move
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(50, 7), bar->mapToGlobal(QPointF(50, 7)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // Only the left button asks for a seek, so the count of messages stays at 1.
    QApplication::sendEvent(bar, &right);
    EXPECT_EQ(parent.received.size(), 1u);
}

TEST(AudioProgressCtl, PositionAtX)
{
    // clang-format off
    struct Case { int x, width, min, max, expected; };
    // A width of 201 has 200 steps, so x = 200 reaches the maximum and x = 100 the middle;
    // positions outside are limited to the ends. Width 1 has no steps to divide by and gives the
    // minimum. In the last row 100 * 2000000000 does not fit in 32 bits, so the product needs a
    // wider type.
    const Case cases[] = {{0, 201, 0, 1000, 0}, {200, 201, 0, 1000, 1000}, {100, 201, 0, 1000, 500},
                          {-5, 201, 0, 1000, 0}, {999, 201, 0, 1000, 1000}, {3, 1, 7, 9, 7},
                          {100, 201, 0, 2000000000, 1000000000}};
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(CAudioProgressCtl::PositionAtX(c.x, c.width, c.min, c.max), c.expected) << c.x;
}
