// tests/platform/ui/TitleBarWidthTest.cpp — a window kept as wide as its title bar needs: the bold
// title beside the frame's buttons. A narrow window grows; a wide one and its minimum stay; no
// title asks for nothing.
#include "platform/ui/TitleBarWidth.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

TEST(TitleBarWidth, ANarrowWindowGrowsToShowItsTitle)
{
    QWidget window;
    EXPECT_EQ(TitleBarWidth(window), 0);
    window.setWindowTitle(QStringLiteral("Normalized Gain Scaling"));
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int text = QFontMetrics(bold).horizontalAdvance(window.windowTitle());
    EXPECT_GE(TitleBarWidth(window), text + 4 * 16) << "the text and the frame's buttons";

    window.resize(120, 80);
    KeepTitleWhole(window);
    EXPECT_EQ(window.width(), TitleBarWidth(window));
    EXPECT_EQ(window.minimumWidth(), TitleBarWidth(window));

    QWidget wide;
    wide.setWindowTitle(QStringLiteral("Volume Control"));
    wide.setMinimumWidth(600);
    wide.resize(700, 80);
    KeepTitleWhole(wide);
    EXPECT_EQ(wide.width(), 700);
    EXPECT_EQ(wide.minimumWidth(), 600);
}
