// tests/platform/controls/FreqPlotTest.cpp — the frequency plot's pure parts: the log/linear maps
// and their inverse, frequency labels, point clamping, picking and dragging (clamped to the plot,
// whole hertz), label precision, and that the painted plot shows its points, curve and cursor.
#include "RenderHelpers.h"
#include "platform/controls/FreqPlot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Builds a plot of 400 by 200 pixels with frequencies from 10 to 22000 and values from -20 to 20.
// The limits expected in the tests below are these numbers, so a change here must be carried over
// to them.
std::unique_ptr<CFreqPlot> MakePlot(int points = 3)
{
    auto plot = std::make_unique<CFreqPlot>();
    plot->resize(400, 200);
    plot->Create(points, 10, 22000, -20, 20, CFreqPlot::kMarkersOnly, true);
    return plot;
}

TEST(FreqPlot, MapsEndsOfTheRangesToThePlotEdges)
{
    const auto plot = MakePlot();
    const QRect r = plot->GetPlotRect();
    // Guards the checks that follow: on a plot only a few pixels wide, a tolerance of one pixel
    // would accept nearly any mapping.
    ASSERT_GT(r.width(), 100);
    EXPECT_NEAR(plot->Scale().XOfFrequency(10), r.left(), 1);
    EXPECT_NEAR(plot->Scale().XOfFrequency(22000), r.right(), 1);
    // Zero and negative frequencies have no logarithm, so they must land on the position of the
    // lowest frequency.
    EXPECT_EQ(plot->Scale().XOfFrequency(0),
              plot->Scale().XOfFrequency(10));  // unset points sit at the left
    EXPECT_EQ(plot->Scale().XOfFrequency(-5), plot->Scale().XOfFrequency(10));
    // Pixel rows count downward, so the smallest value belongs to the bottom edge and the largest
    // to the top.
    EXPECT_EQ(plot->Scale().YOfValue(-20), r.bottom());
    EXPECT_EQ(plot->Scale().YOfValue(20), r.top());
    EXPECT_NEAR(plot->Scale().YOfValue(0), (r.top() + r.bottom()) / 2, 1);
    // a decade takes the same width anywhere on the axis
    EXPECT_NEAR(plot->Scale().XOfFrequency(1000) - plot->Scale().XOfFrequency(100),
                plot->Scale().XOfFrequency(100) - plot->Scale().XOfFrequency(10), 1);
}

TEST(FreqPlot, InverseMapGivesWholeHertzWithinTheRange)
{
    const auto plot = MakePlot();
    const QRect r = plot->GetPlotRect();
    // Starts and ends 20 pixels outside the plot, so the limits of 10 and 22000 are checked for
    // positions beyond both edges as well.
    for (int x = r.left() - 20; x <= r.right() + 20; x += 7) {
        const double f = plot->Scale().FrequencyOfX(x);
        EXPECT_EQ(f, std::trunc(f)) << x;
        EXPECT_GE(f, 10.0) << x;
        EXPECT_LE(f, 22000.0) << x;
        // The inverse rounds down, so the pixel of f is at or left of x and the pixel of f + 1 is
        // at or right of it. The edges are left out because the result is limited to the range
        // there.
        if (x > r.left() && x < r.right()) {  // the whole hertz at or left of the mouse
            EXPECT_LE(plot->Scale().XOfFrequency(f), x) << x;
            EXPECT_GE(plot->Scale().XOfFrequency(f + 1), x) << x;
        }
    }
    EXPECT_DOUBLE_EQ(plot->Scale().ValueOfY(r.bottom()), -20.0);
    EXPECT_DOUBLE_EQ(plot->Scale().ValueOfY(r.top()), 20.0);
}

TEST(FreqPlot, FrequencyLabels)
{
    struct Case {
        double hz;
        const char* text;
    };
    // The numeric part is padded to six characters, with the "k" after it. 99.9 has one decimal
    // and 100 has none. 99999 is still labelled and rounds up to 100.0k, while 100000 and above
    // give an empty label.
    const Case cases[] = {{20, "  20.0"},     {99.94, "  99.9"}, {100, "   100"},
                          {1000, "  1000"},   {2500, "  2.50k"}, {22050, "  22.1k"},
                          {99999, " 100.0k"}, {100000, ""},      {250000, ""}};
    for (const Case& c : cases) EXPECT_EQ(CFreqPlot::FormatFrequency(c.hz), c.text) << c.hz;
}

// SetPoint returns 0 when it stores a point and 1 when it refuses the index. Values outside the
// ranges are limited, not refused: 50000 is stored as 22000 and 35 as 20. With two points, index 2
// is the first one refused.
TEST(FreqPlot, PointsAreClampedIntoTheRangesAndOutsideIndexesRefused)
{
    const auto plot = MakePlot(2);
    EXPECT_EQ(plot->SetPoint(0, 50000, 35), 0);
    EXPECT_EQ(plot->PointFrequency(0), 22000);
    EXPECT_EQ(plot->PointValue(0), 20);
    EXPECT_EQ(plot->SetPoint(1, 1, -99), 0);
    EXPECT_EQ(plot->PointFrequency(1), 10);
    EXPECT_EQ(plot->PointValue(1), -20);
    EXPECT_EQ(plot->SetPoint(2, 100, 0), 1);
    EXPECT_EQ(plot->SetPoint(-1, 100, 0), 1);
    // An empty curve is answered with 0. The sense is the reverse of SetPoint: for SetCurve, 1
    // means accepted, as the painting test expects.
    EXPECT_EQ(plot->SetCurve(0, nullptr, nullptr), 0);
}

// A hit reaches 7 pixels sideways and 5 pixels up or down; 8 and 6 are misses. HitTest returns 1
// for a hit, not the index of the point, which has to be read from SelectedPoint.
TEST(FreqPlot, PickSelectsThePointNearTheMouseOnly)
{
    const auto plot = MakePlot(3);
    plot->SetPoint(0, 100, 0);
    plot->SetPoint(1, 1000, 10);
    plot->SetPoint(2, 10000, -10);
    const int x = plot->Scale().XOfFrequency(1000), y = plot->Scale().YOfValue(10);
    EXPECT_EQ(plot->HitTest(Qt::RightButton, x, y), 0);  // only the left button picks
    EXPECT_EQ(plot->SelectedPoint(), -1);
    EXPECT_EQ(plot->HitTest(Qt::LeftButton, x + 7, y - 5), 1);
    EXPECT_EQ(plot->SelectedPoint(), 1);
    EXPECT_EQ(plot->DragIndex(), 1);
    plot->EndDrag();
    EXPECT_EQ(plot->DragIndex(), -1);
    // A left click that misses also drops the earlier selection, so SelectedPoint goes from 1 back
    // to -1.
    EXPECT_EQ(plot->HitTest(Qt::LeftButton, x + 8, y), 0);  // just too far
    EXPECT_EQ(plot->SelectedPoint(), -1);
    EXPECT_EQ(plot->HitTest(Qt::LeftButton, x, y + 6), 0);
}

TEST(FreqPlot, DragMovesThePickedPointAndClampsToThePlot)
{
    const auto plot = MakePlot(2);
    plot->SetPoint(0, 100, 0);
    plot->SetPoint(1, 1000, 0);
    // The drag begins with this hit; without it the moves below would have no point to carry,
    // hence the ASSERT.
    ASSERT_EQ(
        plot->HitTest(Qt::LeftButton, plot->Scale().XOfFrequency(1000), plot->Scale().YOfValue(0)),
        1);
    const QRect r = plot->GetPlotRect();
    const int x = plot->Scale().XOfFrequency(5000), y = plot->Scale().YOfValue(6);
    EXPECT_EQ(plot->OnMouseMove(Qt::LeftButton, x, y), 1);
    EXPECT_EQ(plot->PointFrequency(1), plot->Scale().FrequencyOfX(x));
    // The tolerance is relative because a pixel on a logarithmic axis stands for a share of the
    // frequency. A 2200-fold range over at most 400 pixels makes that nearly 2 percent or more per
    // pixel, so 3 percent, here 150 Hz, allows for the rounding.
    EXPECT_NEAR(plot->PointFrequency(1), 5000, 5000 * 0.03);
    EXPECT_NEAR(plot->PointValue(1), 6, 0.5);
    EXPECT_EQ(plot->PointFrequency(0), 100);  // the other point stays
    // Leaving the plot does not end the drag: the move still returns 1 and the point stops at the
    // corner, first at the top right, then at the bottom left.
    EXPECT_EQ(plot->OnMouseMove(Qt::LeftButton, r.right() + 300, r.top() - 300), 1);
    EXPECT_EQ(plot->PointFrequency(1), 22000);
    EXPECT_EQ(plot->PointValue(1), 20);
    EXPECT_EQ(plot->OnMouseMove(Qt::LeftButton, r.left() - 300, r.bottom() + 300), 1);
    EXPECT_EQ(plot->PointFrequency(1), 10);
    EXPECT_EQ(plot->PointValue(1), -20);
    // Without the button held, a move is not taken as part of the drag, even though EndDrag has
    // not been called yet.
    EXPECT_EQ(plot->OnMouseMove(Qt::NoButton, x, y), 0);
    plot->EndDrag();
    // without a drag, a move with the button held away from every point selects nothing
    EXPECT_EQ(plot->OnMouseMove(Qt::LeftButton, plot->Scale().XOfFrequency(3000),
                                plot->Scale().YOfValue(15)),
              0);
    EXPECT_EQ(plot->SelectedPoint(), -1);
}

// Sends real events through the widget: the press picks, the move drags and the release ends the
// drag. Each signal must arrive exactly once with index 0, so the release may not report another
// move.
TEST(FreqPlot, MouseEventsPickAndDragThroughSignals)
{
    const auto plot = MakePlot(1);
    plot->SetPoint(0, 1000, 0);
    std::vector<int> picked, moved;
    QObject::connect(plot.get(), &CFreqPlot::PointPicked, [&](int i) { picked.push_back(i); });
    QObject::connect(plot.get(), &CFreqPlot::PointMoved, [&](int i) { moved.push_back(i); });
    const QPointF at(plot->Scale().XOfFrequency(1000), plot->Scale().YOfValue(0));
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(plot.get(), &press);
    const QPointF to(plot->Scale().XOfFrequency(2000), plot->Scale().YOfValue(-10));
    // In a Qt move event the changed button is NoButton and the held ones come in the next
    // argument, so the drag has to look at the held buttons.
    QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(plot.get(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(plot.get(), &release);
    EXPECT_EQ(picked, std::vector<int>{0});
    EXPECT_EQ(moved, std::vector<int>{0});
    EXPECT_NEAR(plot->PointValue(0), -10, 0.5);
    EXPECT_EQ(plot->DragIndex(), -1);
}

TEST(FreqPlot, LabelPrecisionOutsideZeroToNineIsIgnored)
{
    const auto plot = MakePlot();
    plot->SetLabelPrecision(3, 4);
    // 10 and -1 lie just outside the accepted 0 to 9, so the 3 and 4 set before must remain.
    plot->SetLabelPrecision(10, -1);
    EXPECT_EQ(plot->FrequencyDecimals(), 3);
    EXPECT_EQ(plot->ValueDecimals(), 4);
}

TEST(FreqPlot, CursorFollowsAPointAndOtherLinesDoNothing)
{
    const auto plot = MakePlot(2);
    plot->SetPoint(1, 440, 0);
    // The cursor takes its place from a point: point 1 lies at 440, and that is the frequency
    // reported.
    EXPECT_EQ(plot->SetCursorLine(1, 1, true), 1);
    EXPECT_TRUE(plot->CursorShown(1));
    EXPECT_EQ(plot->CursorFrequency(1), 440);
    EXPECT_EQ(plot->SetCursorLine(2, 1, true), 2);
    EXPECT_FALSE(plot->CursorShown(0));
}

// The markers sit at values 10 and -10 and the curve runs flat at 0 between them, so neither
// covers the pixels checked for the other. The marker colours are read at the exact centre of each
// point.
TEST(FreqPlot, PaintsMarkersTheLastOneBlueAndTheCurve)
{
    const auto plot = MakePlot(2);
    plot->SetPoint(0, 100, 10);
    plot->SetPoint(1, 5000, -10);
    const double cx[] = {10, 22000}, cy[] = {0, 0};
    plot->SetCurveColor(QColor(255, 0, 0));
    ASSERT_EQ(plot->SetCurve(2, cx, cy), 1);
    const QImage image = RenderWidget(*plot);
    const QPoint first(plot->Scale().XOfFrequency(100), plot->Scale().YOfValue(10));
    const QPoint last(plot->Scale().XOfFrequency(5000), plot->Scale().YOfValue(-10));
    EXPECT_EQ(PixelAt(image, first), QColor(0, 255, 0));
    EXPECT_EQ(PixelAt(image, last), QColor(0, 0, 255));
    const int y0 = plot->Scale().YOfValue(0);
    // Looks at a strip 20 pixels wide and 3 high, so a line drawn one row off still counts. More
    // than 10 of its 60 pixels must have the exact curve colour.
    EXPECT_GT(
        CountColor(image, QRect(plot->Scale().XOfFrequency(300), y0 - 1, 20, 3), QColor(255, 0, 0)),
        10);
}

}  // namespace
