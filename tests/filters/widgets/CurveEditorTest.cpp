// tests/filters/widgets/CurveEditorTest.cpp — the point-curve editor: its integer maps between data
// and frame pixels, clamping on every way a point enters, which point a press picks, how a drag
// moves end and inner points, and that the frame's own mouse events drive it and its painting shows
// the points.
#include "filters/widgets/CurveEditor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <memory>

namespace {

constexpr int kFrameWidth = 359, kFrameHeight = 223;

class CurveEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = std::make_unique<QWidget>();
        frame->resize(kFrameWidth, kFrameHeight);
        frame->show();
    }
    // Four points of a shape: 1 at the left end, 4 at the right end, 2 and 3 inside.
    void MakeShape(int mode)
    {
        editor.Create(frame.get(), 4, 0, 1000, -5000, 10000, mode);
        editor.SetPoint(1, 0, 0);
        editor.SetPoint(2, 300, 2000);
        editor.SetPoint(3, 700, 4000);
        editor.SetPoint(4, 1000, 6000);
    }
    QPoint ScreenOf(int index) const
    {
        const CCurveEditor::Point p = editor.GetPoint(index);
        return {editor.ScreenX(p.x), editor.ScreenY(p.y)};
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), frame->mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(frame.get(), &event);
    }

    std::unique_ptr<QWidget> frame;
    CCurveEditor editor;
};

TEST_F(CurveEditorTest, PlotRectangleAndMapsTruncateTowardZero)
{
    // A frame sized for a plot 300 pixels wide and 200 high after the labels' room.
    editor.Create(frame.get(), 128, 0, 100, -500, 1000, CCurveEditor::kPolyline);
    const QMargins room = editor.FrameRoom();
    frame->resize(301 + room.left() + room.right(), 201 + room.top() + room.bottom());
    editor.Create(frame.get(), 128, 0, 100, -500, 1000, CCurveEditor::kPolyline);
    ASSERT_EQ(editor.FrameRoom(), room);
    const QPoint o = editor.PlotRect().topLeft();
    EXPECT_EQ(editor.PlotRect(), QRect(o, QSize(301, 201)));
    struct MapCase {
        const char* name;
        int data, screen, back;  // screen: pixels from the plot's left or top edge
        bool vertical;
    };
    // clang-format off
    const MapCase cases[] = {
        {"x minimum",    0,    0,   0, false},
        {"x middle",    50,  150,  50, false},
        {"x maximum",  100,  300, 100, false},
        {"y zero",       0,  134,  -5, true},   // 66.6 pixels up, truncated, and back
        {"y minimum", -500,  200, -500, true},
        {"y maximum", 1000,    0, 1000, true},
    };
    // clang-format on
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int screen = c.vertical ? editor.ScreenY(c.data) : editor.ScreenX(c.data);
        EXPECT_EQ(screen, c.screen + (c.vertical ? o.y() : o.x()));
        EXPECT_EQ(c.vertical ? editor.DataY(screen) : editor.DataX(screen), c.back);
    }
    EXPECT_TRUE(editor.HitTest(o.x(), o.y()));
    EXPECT_TRUE(editor.HitTest(o.x() + 300, o.y() + 200));
    EXPECT_FALSE(editor.HitTest(o.x() - 1, o.y() + 97));
    EXPECT_FALSE(editor.HitTest(o.x() + 145, o.y() + 201));
}

// The plots of the fade, speed change and polynomial windows: each label's middle is its tick,
// every label shows whole inside the frame, the top and bottom values and the 0 line have one.
struct LabelCase {
    const char* name;
    QSize frame;
    int xMin, xMax, yMin, yMax, xDivisor, yDivisor;
    QString zero, top, lastX;
};
const LabelCase kLabelCases[] = {
    {"fade, dB", {400, 220}, 0, 1000, -10000, 2000, 10, 100, "0", "20", "100"},
    {"fade, +/-20 dB", {400, 220}, 0, 1000, -2000, 2000, 10, 100, "0", "20", "100"},
    {"speed, +100% -50%", {360, 200}, 0, 1000, -5000, 10000, 10, 100, "0", "100", "100"},
    {"speed, +/-1%", {360, 200}, 0, 1000, -100, 100, 10, 100, "0.00", "1.00", "100"},
    {"polynomial", {320, 260}, -1000, 1000, -1000, 1000, 1000, 1000, "0.0", "1.0", "1.0"},
};

TEST_F(CurveEditorTest, EveryLabelStandsWholeOnItsTick)
{
    for (const LabelCase& c : kLabelCases) {
        SCOPED_TRACE(c.name);
        frame->resize(c.frame);
        editor.Create(frame.get(), 4, c.xMin, c.xMax, c.yMin, c.yMax, CCurveEditor::kStraight);
        editor.SetLabelScale(c.xDivisor, c.yDivisor);
        const QRect plot = editor.PlotRect();
        QStringList yTexts, xTexts;
        for (const AxisLabel& label : editor.Labels()) {
            SCOPED_TRACE(label.text.toStdString());
            EXPECT_TRUE(frame->rect().contains(label.rect)) << "cut by the frame";
            const QPointF middle = QRectF(label.rect).center();
            const double value = label.text.toDouble();
            if (label.rect.right() < plot.left()) {
                yTexts << label.text;
                EXPECT_NEAR(middle.y(), editor.ScreenY(int(std::lround(value * c.yDivisor))), 0.5);
            } else {
                xTexts << label.text;
                EXPECT_GT(label.rect.top(), plot.bottom());
                EXPECT_NEAR(middle.x(), editor.ScreenX(int(std::lround(value * c.xDivisor))), 0.5);
            }
        }
        EXPECT_TRUE(yTexts.contains(c.zero)) << yTexts.join(' ').toStdString();
        ASSERT_FALSE(yTexts.isEmpty());
        EXPECT_EQ(yTexts.last(), c.top);
        ASSERT_FALSE(xTexts.isEmpty());
        EXPECT_EQ(xTexts.last(), c.lastX);
        EXPECT_LE(yTexts.size(), 13);
    }
}

TEST_F(CurveEditorTest, PointsAreClampedAndAnIndexPastTheCountIsRefused)
{
    MakeShape(CCurveEditor::kBezier);
    EXPECT_EQ(editor.SetPoint(5, 10, 10), 1);
    EXPECT_EQ(editor.SetPoint(-1, 10, 10), 1);
    EXPECT_EQ(editor.SetPoint(2, 2000, -9000), 0);
    EXPECT_EQ(editor.GetPoint(2), (CCurveEditor::Point{1000, -5000}));

    // Narrowing pulls in every point, point 0 too, which this mode does not draw.
    editor.SetPoint(0, 500, 9000);
    editor.SetRange(0, 1000, -1000, 1000);
    EXPECT_EQ(editor.GetPoint(0), (CCurveEditor::Point{500, 1000}));
    EXPECT_EQ(editor.GetPoint(2), (CCurveEditor::Point{1000, -1000}));
    EXPECT_EQ(editor.GetPoint(4), (CCurveEditor::Point{1000, 1000}));
    int xMin = 1, yMax = 1;
    editor.GetRange(&xMin, nullptr, nullptr, &yMax);
    EXPECT_EQ(xMin, 0);
    EXPECT_EQ(yMax, 1000);
}

TEST_F(CurveEditorTest, APressPicksOnlyNearbyPointsAndNeverPointZero)
{
    editor.Create(frame.get(), 10, 0, 10, -500, 1000, CCurveEditor::kPolyline);
    for (int i = 0; i <= 10; ++i) editor.SetPoint(i, i, 0);
    const QPoint p0 = ScreenOf(0), p3 = ScreenOf(3);
    EXPECT_EQ(editor.OnMouseMove(Qt::LeftButton, p0.x(), p0.y()), 0);
    EXPECT_EQ(editor.GetDragIndex(), -1);
    EXPECT_EQ(editor.OnMouseMove(Qt::NoButton, p3.x(), p3.y()), 0);
    EXPECT_EQ(editor.OnMouseMove(Qt::LeftButton, p3.x() + 8, p3.y()), 0);
    EXPECT_EQ(editor.OnMouseMove(Qt::LeftButton, p3.x(), p3.y() - 6), 0);
    EXPECT_EQ(editor.OnMouseMove(Qt::LeftButton, p3.x() + 7, p3.y() - 5), 1);
    EXPECT_EQ(editor.GetDragIndex(), 3);
}

TEST_F(CurveEditorTest, EndPointsMoveOnlyUpAndDownAndInnerPointsStopShortOfThem)
{
    MakeShape(CCurveEditor::kBezier);
    const QPoint right = ScreenOf(4);
    ASSERT_EQ(editor.OnMouseMove(Qt::LeftButton, right.x(), right.y()), 1);
    EXPECT_EQ(editor.OnMouseMove(Qt::LeftButton, right.x() - 100, editor.ScreenY(-2000)), 1);
    EXPECT_EQ(editor.GetPoint(4).x, 1000);
    EXPECT_EQ(editor.GetPoint(4).y, editor.DataY(editor.ScreenY(-2000)));
    editor.Invalidate();
    EXPECT_EQ(editor.GetDragIndex(), -1);

    const QPoint inner = ScreenOf(2);
    ASSERT_EQ(editor.OnMouseMove(Qt::LeftButton, inner.x(), inner.y()), 1);
    editor.OnMouseMove(Qt::LeftButton, editor.ScreenX(1000) + 50, inner.y());
    EXPECT_EQ(editor.GetPoint(2).x, 999);
    editor.OnMouseMove(Qt::LeftButton, editor.ScreenX(0) - 50, inner.y());
    EXPECT_EQ(editor.GetPoint(2).x, 1);
    // Outside the plot the point follows the nearest edge.
    editor.OnMouseMove(Qt::LeftButton, inner.x(), editor.PlotRect().top() - 40);
    EXPECT_EQ(editor.GetPoint(2).y, 10000);
}

TEST_F(CurveEditorTest, TheFramesMouseEventsDragAPointUntilTheButtonIsReleased)
{
    MakeShape(CCurveEditor::kStraight);
    int dragged = -1;
    QObject::connect(&editor, &CCurveEditor::PointDragged, [&](int index) { dragged = index; });
    const QPoint left = ScreenOf(1);
    Send(QEvent::MouseButtonPress, left, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, left + QPoint(0, -50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dragged, 1);
    EXPECT_EQ(editor.GetPoint(1).y, editor.DataY(left.y() - 50));
    Send(QEvent::MouseButtonRelease, left + QPoint(0, -50), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(editor.GetDragIndex(), -1);
}

TEST_F(CurveEditorTest, PaintingDrawsTheLineThroughThePoints)
{
    editor.Create(frame.get(), 3, 0, 100, -500, 1000, CCurveEditor::kPolyline);
    editor.SetLabelScale(1, 1000);
    for (int i = 0; i <= 3; ++i) editor.SetPoint(i, i * 50, 500);  // drawn: points 0 to 2
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    editor.Paint(painter);
    painter.end();
    const int y = editor.ScreenY(500);
    EXPECT_EQ(image.pixelColor(editor.ScreenX(25), y), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(editor.ScreenX(75), y), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(editor.ScreenX(75), y - 10), QColor(Qt::white));
}

}  // namespace
