// tests/dialogs/filter/DispMPCurveTest.cpp — the multipoint gain curve editor: its ranges and maps,
// the view's zoom and scroll steps and their limits, dragging, inserting and deleting points in bin
// order, the marker and rubber band drags, and traces painted at their levels.
#include "dialogs/filter/DispMPCurve.h"
#include "platform/controls/ScrollCodes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>

#include <cmath>

namespace {

constexpr double kUnity = 2097152.0;
const QRect kRect(0, 0, 500, 300);

class DispMPCurveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        curve.Create(2048, &frequencyBar, &levelBar, 10, 22050, 40, -100);
        curve.Layout(kRect);
    }
    // Five points, 0 dB, at bins 1, 50, 100, 400, 2048.
    void FivePoints()
    {
        std::vector<CurvePoint> points;
        for (int bin : {1, 50, 100, 400, 2048}) points.push_back({bin, kUnity, kUnity});
        curve.SetPoints(points, 5);
    }
    QPoint ScreenOf(int index) const
    {
        const CurvePoint& p = curve.GetPoints()[size_t(index)];
        return {curve.X(curve.FrequencyOfBin(p.bin)), curve.Y(CDispMPCurve::LevelOf(p))};
    }
    void Drag(QPoint from, QPoint to)
    {
        curve.OnLButtonDown(from.x(), from.y());
        curve.OnMouseMove(Qt::LeftButton, to.x(), to.y(), nullptr, kRect);
    }

    QScrollBar frequencyBar{Qt::Horizontal};
    QScrollBar levelBar{Qt::Vertical};
    CDispMPCurve curve;
};

TEST_F(DispMPCurveTest, LevelsAndTheLowestFrequencySnapToBins)
{
    EXPECT_DOUBLE_EQ(CDispMPCurve::LevelFromDb(0), kUnity);
    EXPECT_DOUBLE_EQ(CDispMPCurve::LevelFromDb(-20), kUnity / 10);
    EXPECT_NEAR(CDispMPCurve::LevelOf({5, kUnity / 10, kUnity / 10}), -20.0, 1e-9);
    EXPECT_EQ(CDispMPCurve::LevelOf({5, 1.0, 1.0}), -100.0);
    EXPECT_EQ(CDispMPCurve::LevelOfValue(0.0), -100.0);

    EXPECT_EQ(curve.ViewMinimum(), 10.0);  // bin 0 is below the 10 Hz floor
    curve.SetFrequencyRange(44100 / 2048, 22050, 2048);
    EXPECT_NEAR(curve.ViewMinimum(), 22050.0 / 2048, 1e-9);  // one bin
    EXPECT_EQ(curve.FullMinimum(), 10.0);
    EXPECT_DOUBLE_EQ(curve.FrequencyOfBin(1024), 11025.0);
    EXPECT_EQ(curve.BinOfFrequency(11030.0), 1024);
}

TEST_F(DispMPCurveTest, MapsSpanThePlotAndComeBack)
{
    const QRect plot = curve.PlotRect();
    EXPECT_NEAR(curve.Y(40), plot.top(), 1);
    EXPECT_LE(curve.Y(-100), plot.bottom());
    EXPECT_GE(curve.Y(-100), plot.bottom() - 2);
    EXPECT_NEAR(curve.X(22050), kRect.right() - 1, 1);
    EXPECT_EQ(curve.X(0), curve.X(-5));
    for (double hz : {20.0, 440.0, 1000.0, 15000.0}) {
        SCOPED_TRACE(hz);
        const double back = curve.FrequencyAt(curve.X(hz));
        EXPECT_NEAR(std::log10(back), std::log10(hz), 0.03);  // a pixel, then whole hertz
    }
    EXPECT_NEAR(curve.LevelAt(curve.Y(-20)), -20.0, 0.5);
}

TEST_F(DispMPCurveTest, ViewsNarrowerThanOneHertzOrOneDecibelAreIgnored)
{
    curve.SetView(100, 100.5, 0, -10);
    curve.SetView(100, 1000, 0, -0.5);
    EXPECT_EQ(curve.ViewMinimum(), 10.0);
    EXPECT_EQ(curve.ViewMaximum(), 22050.0);
    curve.SetView(1, 90000, 80, -300);  // clamped into the full ranges
    EXPECT_EQ(curve.ViewMinimum(), 10.0);
    EXPECT_EQ(curve.ViewMaximum(), 22050.0);
    EXPECT_EQ(curve.ViewTop(), 40.0);
    EXPECT_EQ(curve.ViewBottom(), -100.0);

    curve.Zoom(2);
    EXPECT_GT(curve.ViewMinimum(), 10.0);
    EXPECT_LT(curve.ViewMaximum(), 22050.0);
    EXPECT_NEAR(curve.ViewTop() - curve.ViewBottom(), 70.0, 1e-9);
    curve.ZoomFull();
    EXPECT_EQ(curve.ViewMinimum(), 10.0);
    EXPECT_EQ(curve.ViewTop(), 40.0);
}

TEST_F(DispMPCurveTest, FrequencyScrollingStopsAtTheEndsWithTheSameWidth)
{
    curve.SetView(10, 1000, 40, -100);  // two decades
    curve.OnHScroll(ScrollCode::kLineUp, 0);
    EXPECT_EQ(curve.ViewMinimum(), 10.0);
    curve.OnHScroll(ScrollCode::kPageUp, 0);
    EXPECT_EQ(curve.ViewMinimum(), 10.0);
    curve.OnHScroll(ScrollCode::kLineDown, 0);  // half a decade
    EXPECT_NEAR(std::log10(curve.ViewMinimum()), 1.5, 1e-9);
    EXPECT_NEAR(std::log10(curve.ViewMaximum()), 3.5, 1e-9);
    curve.OnHScroll(ScrollCode::kPageDown, 0);  // would overshoot 22050
    EXPECT_NEAR(curve.ViewMaximum(), 22050.0, 1e-6);
    EXPECT_NEAR(std::log10(curve.ViewMaximum()) - std::log10(curve.ViewMinimum()), 2.0, 1e-9);
    const double before = curve.ViewMinimum();
    curve.OnHScroll(ScrollCode::kPageDown, 0);  // already at the end
    EXPECT_EQ(curve.ViewMinimum(), before);
}

TEST_F(DispMPCurveTest, LevelScrollingKeepsTheSpanInsideTheFullRange)
{
    curve.SetView(10, 22050, 0, -20);
    curve.OnVScroll(ScrollCode::kPageUp, 0);
    EXPECT_NEAR(curve.ViewTop(), 2.0, 1e-9);
    EXPECT_NEAR(curve.ViewBottom(), -18.0, 1e-9);
    curve.OnVScroll(ScrollCode::kLineUp, 0);
    curve.OnVScroll(ScrollCode::kLineUp, 0);
    curve.OnVScroll(ScrollCode::kLineUp, 0);
    EXPECT_EQ(curve.ViewTop(), 40.0);
    EXPECT_EQ(curve.ViewBottom(), 20.0);
    curve.OnVScroll(ScrollCode::kThumbTrack, 1000);
    EXPECT_EQ(curve.ViewBottom(), -100.0);
    EXPECT_EQ(curve.ViewTop(), -80.0);
}

TEST_F(DispMPCurveTest, DraggedPointsKeepTheirOrderAndTheLastKeepsItsBin)
{
    FivePoints();
    Drag(ScreenOf(1), QPoint(ScreenOf(3).x() + 30, ScreenOf(1).y()));
    EXPECT_EQ(curve.GetPoints()[1].bin, 99);  // one short of the next point
    EXPECT_TRUE(curve.OnLButtonUp());
    EXPECT_EQ(curve.GetSelected(), -1);

    Drag(ScreenOf(2), QPoint(kRect.left() - 50, ScreenOf(2).y()));
    EXPECT_EQ(curve.GetPoints()[2].bin, 100);  // stops one above point 1, now at 99
    curve.OnLButtonUp();

    const QPoint last = ScreenOf(4);
    Drag(last, QPoint(last.x() - 100, curve.Y(-20)));
    EXPECT_EQ(curve.GetPoints()[4].bin, 2048);
    EXPECT_NEAR(CDispMPCurve::LevelOf(curve.GetPoints()[4]), -20.0, 1.0);
    curve.OnLButtonUp();
}

TEST_F(DispMPCurveTest, ADragKeepsTheBalanceOfTheTwoGains)
{
    std::vector<CurvePoint> points{
        {1, kUnity, kUnity}, {100, kUnity, kUnity / 2}, {2048, kUnity, kUnity}};
    curve.SetPoints(points, 3);
    Drag(ScreenOf(1), QPoint(ScreenOf(1).x(), curve.Y(-20)));
    const CurvePoint& p = curve.GetPoints()[1];
    EXPECT_NEAR(p.amp / p.amp2, 2.0, 1e-9);
    EXPECT_NEAR((p.amp + p.amp2) / 2,
                CDispMPCurve::LevelFromDb(int(std::trunc(curve.LevelAt(curve.Y(-20))))), 1e-6);
}

TEST_F(DispMPCurveTest, PointsAreInsertedOnlyBetweenTheEndsAndDeletedOnlyInRange)
{
    FivePoints();
    const int y = curve.Y(-6);
    EXPECT_FALSE(curve.OnLButtonDblClk(Qt::NoButton, (ScreenOf(2).x() + ScreenOf(3).x()) / 2, y));
    EXPECT_TRUE(curve.OnLButtonDblClk(Qt::LeftButton, (ScreenOf(2).x() + ScreenOf(3).x()) / 2, y));
    ASSERT_EQ(curve.GetCount(), 6);
    const CurvePoint& added = curve.GetPoints()[3];
    EXPECT_GT(added.bin, 100);
    EXPECT_LT(added.bin, 400);
    EXPECT_EQ(added.amp, added.amp2);
    EXPECT_FALSE(curve.OnLButtonDblClk(Qt::LeftButton, ScreenOf(0).x() - 3, y));
    EXPECT_EQ(curve.GetCount(), 6);

    EXPECT_FALSE(curve.DeletePoint(6));
    EXPECT_FALSE(curve.DeletePoint(-1));
    EXPECT_TRUE(curve.DeletePoint(3));
    EXPECT_EQ(curve.GetCount(), 5);
    EXPECT_EQ(curve.GetPoints()[3].bin, 400);
}

TEST_F(DispMPCurveTest, ABandOfNinePixelsDoesNotZoomAndALargerOneDoes)
{
    const QPoint start(200, 100);
    curve.OnLButtonDown(start.x(), start.y());
    curve.OnMouseMove(Qt::LeftButton, start.x() + 9, start.y() + 40, nullptr, kRect);
    EXPECT_FALSE(curve.OnLButtonUp());
    EXPECT_EQ(curve.ViewMinimum(), 10.0);

    curve.OnLButtonDown(start.x(), start.y());
    curve.OnMouseMove(Qt::LeftButton, start.x() + 60, start.y() + 40, nullptr, kRect);
    EXPECT_TRUE(curve.OnLButtonUp());
    EXPECT_NEAR(curve.ViewMinimum(), curve.FrequencyAt(start.x()), 1.0);
    EXPECT_NEAR(curve.ViewTop(), std::trunc(curve.LevelAt(start.y())), 1e-9);
}

TEST_F(DispMPCurveTest, AMarkerFollowsTheMouseWhileDragged)
{
    curve.SetMarker1(100);
    curve.SetMarker2(5000);
    const int x = curve.X(5000);
    EXPECT_TRUE(curve.OnMouseMove(Qt::NoButton, x + 4, 120, nullptr, kRect));
    EXPECT_TRUE(curve.IsMarkerCursorShown());
    curve.OnLButtonDown(x + 2, 120);
    curve.OnMouseMove(Qt::LeftButton, curve.X(8000), 120, nullptr, kRect);
    EXPECT_NEAR(curve.GetMarker2(), 8000.0, 8000.0 * 0.02);
    EXPECT_EQ(curve.GetMarker1(), 100.0);
    EXPECT_TRUE(curve.OnLButtonUp());
}

TEST_F(DispMPCurveTest, ZeroTraceValuesArePaintedAtTheFloor)
{
    FivePoints();
    std::vector<double> silent(2048, 0.0);
    curve.SetTrace1(2048, silent.data());
    QImage image(kRect.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    curve.Paint(painter, kRect);
    painter.end();
    const int x = curve.X(curve.FrequencyOfBin(700));
    EXPECT_EQ(image.pixelColor(x, curve.Y(-100)), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(x, curve.Y(0)), QColor(Qt::black));  // the 0 dB curve
}

// The spectral window's dB axis: round values, the 0 dB line labelled "0", minus signs whole
// inside the control, each label's middle on its line.
TEST_F(DispMPCurveTest, LevelLabelsStandOnTheirLines)
{
    const std::vector<AxisLabel> labels = curve.LevelLabels();
    ASSERT_GE(labels.size(), 3u);
    QStringList texts;
    for (const AxisLabel& label : labels) {
        SCOPED_TRACE(label.text.toStdString());
        texts << label.text;
        EXPECT_TRUE(kRect.contains(label.rect)) << "cut by the control's edge";
        EXPECT_NEAR(QRectF(label.rect).center().y(), curve.Y(label.text.toDouble()), 0.5);
    }
    EXPECT_TRUE(texts.contains("0")) << texts.join(' ').toStdString();
    EXPECT_EQ(texts.front(), "-100");
    EXPECT_EQ(texts.back(), "40");
}

}  // namespace
