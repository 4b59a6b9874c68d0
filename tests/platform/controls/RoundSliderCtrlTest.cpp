// tests/platform/controls/RoundSliderCtrlTest.cpp — the tests of RoundSliderCtrl.
#include "ControlsTestHelpers.h"
#include "platform/controls/RoundSliderCtrl.h"
#include "platform/controls/ScrollCodes.h"

#include <gtest/gtest.h>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {

// The first tests check the geometry and text functions of the round slider on plain numbers; the
// rest operate a real knob inside a recording dialog. Keys, wheel and mouse events go in, and what
// comes out is the knob's value and the scroll messages it posts to its parent. Notifications
// collects these as pairs of code and position and empties the record, so each call reports what
// arrived since the one before. Values wrap round at the ends of the range.
struct KnobFixture : testing::Test {
    KnobFixture()
    {
        knob->resize(100, 100);
        parent.resize(120, 120);
        parent.show();  // a hidden widget hears of its resizes only when shown
    }
    // Declared before the knob, which needs it as parent and is deleted by it.
    RecordingDialog parent{{kWmHScroll}};
    CRoundSliderCtrl* knob = new CRoundSliderCtrl(&parent);

    // (code, position) of the messages received since the last call.
    std::vector<std::pair<int, int>> Notifications()
    {
        // The knob posts its messages instead of sending them, so they have to be delivered before
        // the record is read.
        QCoreApplication::sendPostedEvents();
        std::vector<std::pair<int, int>> out;
        for (const WindowMessage& m : parent.received) {
            EXPECT_EQ(m.lParam, reinterpret_cast<qintptr>(knob));
            // The low 16 bits carry the scroll code and the bits above them the position.
            out.emplace_back(static_cast<int>(m.wParam & 0xFFFF), static_cast<int>(m.wParam >> 16));
        }
        parent.received.clear();
        return out;
    }
    void Mouse(QEvent::Type type, QPoint at)
    {
        // On a release the set of held buttons is empty, because Qt reports the state after the
        // event.
        QMouseEvent e(type, QPointF(at), knob->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(knob, &e);
    }
};

using Notes = std::vector<std::pair<int, int>>;

TEST(RoundSliderMaths, PositionFromPoint)
{
    // clang-format off
    struct Case { const char* name; int dx, dy, zero; bool inverted; int expected; };
    // The angle runs clockwise from the top, and dy grows downwards. The centre has no direction
    // and counts as 180. Inverting turns 90 into 360 - 90 = 270. A zero angle of 90 puts 0 at the
    // right, so the top becomes 270.
    const Case cases[] = {
        {"above", 0, -30, 0, false, 0},     {"right", 30, 0, 0, false, 90},
        {"below", 0, 30, 0, false, 180},    {"left", -30, 0, 0, false, 270},
        {"centre", 0, 0, 0, false, 180},    {"upper right", 30, -30, 0, false, 45},
        {"inverted right", 30, 0, 0, true, 270},
        {"zero angle 90: right", 30, 0, 90, false, 0},
        {"zero angle 90: above", 0, -30, 90, false, 270},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundSliderPositionAt(c.dx, c.dy, 0, 359, c.zero, c.inverted), c.expected);
    }
    EXPECT_EQ(RoundSliderPositionAt(30, 0, 0, 99, 0, false), 25);  // a quarter of 100 steps
}

TEST(RoundSliderMaths, AngleOfPosition)
{
    EXPECT_EQ(RoundSliderAngle(90, 0, 359, 0, false), 90);
    // Adding the zero angle may pass a full turn: 90 + 300 = 390, which wraps to 30.
    EXPECT_EQ(RoundSliderAngle(90, 0, 359, 300, false), 30);
    EXPECT_EQ(RoundSliderAngle(90, 0, 359, 0, true), 270);
    // Position 50 of 100 steps is half a turn.
    EXPECT_EQ(RoundSliderAngle(50, 0, 99, 0, false), 180);
}

TEST(RoundSliderMaths, BlendShadesUpperLeftTowardA)
{
    const QColor a(255, 255, 255), b(0, 0, 0);
    // atan2 takes y first and y grows downwards, so two negative arguments point to the upper
    // left, where the blend is nearly all of the first colour.
    EXPECT_EQ(BlendColorsByAngle(std::atan2(-1.0, -1.0), a, b), QColor(254, 254, 254));
    EXPECT_EQ(BlendColorsByAngle(std::atan2(1.0, 1.0), a, b), QColor(0, 0, 0));
    const QColor side = BlendColorsByAngle(std::atan2(-1.0, 1.0), a, b);  // upper right: half
    EXPECT_NEAR(side.red(), 127, 1);
}

TEST(RoundSliderMaths, MidpointCircleLiesOnTheRadius)
{
    // Radius 0 is included because it must still give a point. The tolerance of 0.75 allows for
    // points being whole pixels.
    for (int r : {0, 1, 5, 22}) {
        const std::vector<QPoint> points = MidpointCircle(r);
        ASSERT_FALSE(points.empty());
        for (const QPoint p : points) EXPECT_NEAR(std::hypot(p.x(), p.y()), r, 0.75) << r;
    }
}

TEST(RoundSliderMaths, TextFormatFillsOneIntegerSafely)
{
    // clang-format off
    struct Case { const char* format; long value; const char* expected; };
    // Decimal conversions are filled with the value, keeping width, alignment and zero padding,
    // and a second one gets the same value again. Other conversions such as %s or %n stay in the
    // text as they are.
    const Case cases[] = {
        {"%ld", 42, "42"}, {"%d%%", 7, "7%"}, {"%5d", 3, "    3"}, {"%-4d|", 3, "3   |"},
        {"%03ld Hz", 5, "005 Hz"}, {"%s %n %x", 1, "%s %n %x"}, {"no number", 9, "no number"},
        {"%d and %d", 2, "2 and 2"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(FormatIntegerText(c.format, c.value), c.expected) << c.format;
}

TEST_F(KnobFixture, LayoutPutsACircleInTheTopLeftSquare)
{
    // The dial uses the square of the shorter side: 60 gives a centre of 30, and the radius of 22
    // leaves 8 pixels to the edge.
    knob->resize(100, 60);
    EXPECT_EQ(knob->DialCentre(), QPoint(30, 30));
    EXPECT_EQ(knob->DialRadius(), 22);
    const QRect bounds = knob->mask().boundingRect();  // the rasterised circle
    EXPECT_TRUE(QRect(0, 0, 60, 60).contains(bounds)) << bounds.x() << "," << bounds.y();
    EXPECT_GE(bounds.width(), 58);
    EXPECT_GE(bounds.height(), 58);
    EXPECT_TRUE(knob->mask().contains(QPoint(30, 1)));
    // The point lies inside the square but about 40 pixels from the centre, so the circle of
    // radius 30 excludes it. The next one lies right of the square.
    EXPECT_FALSE(knob->mask().contains(QPoint(2, 2)));
    EXPECT_FALSE(knob->mask().contains(QPoint(80, 30)));
}

TEST_F(KnobFixture, PageDownWrapsRoundAndNotifies)
{
    knob->setValue(355);
    PressKey(knob, Qt::Key_PageDown);
    // A page is 10 steps, and 355 + 10 = 365 wraps to 5. The key posts its own code and then the
    // end code 8, both with the new position.
    EXPECT_EQ(knob->value(), 5);
    EXPECT_EQ(Notifications(), (Notes{{3, 5}, {8, 5}}));
    PressKey(knob, Qt::Key_Left);
    PressKey(knob, Qt::Key_Left);
    EXPECT_EQ(knob->value(), 3);
    EXPECT_EQ(Notifications(), (Notes{{0, 4}, {8, 4}, {0, 3}, {8, 3}}));
    knob->setValue(2);
    PressKey(knob, Qt::Key_PageUp);
    // Wraps the other way: 2 - 10 = -8, which is 352. Home has no effect on a dial without ends.
    EXPECT_EQ(knob->value(), 352);
    PressKey(knob, Qt::Key_Home);
    EXPECT_EQ(knob->value(), 352);
}

TEST_F(KnobFixture, WheelStepsLikeTheArrowsAndNotifies)
{
    knob->setValue(0);
    const QPointF at(knob->DialCentre());
    // An angle delta of 120 is one notch of the wheel. Turning it up steps back like the Left key,
    // so 0 wraps to 359.
    QWheelEvent up(at, knob->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(knob, &up);
    EXPECT_EQ(knob->value(), 359);  // wrapped
    EXPECT_EQ(Notifications(), (Notes{{0, 359}, {8, 359}}));
}

TEST_F(KnobFixture, ClickWithoutChangePostsNothing)
{
    knob->setValue(90);
    // This point is at 90, the value already set, so neither press nor release has anything to
    // report. The empty result also shows that setValue posts nothing.
    const QPoint right = knob->DialCentre() + QPoint(30, 0);
    Mouse(QEvent::MouseButtonPress, right);
    Mouse(QEvent::MouseButtonRelease, right);
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(KnobFixture, DragPostsTrackForEachChangeAndPositionOnce)
{
    knob->setValue(0);
    const QPoint c = knob->DialCentre();
    Mouse(QEvent::MouseButtonPress, c + QPoint(30, 0));  // 90
    Mouse(QEvent::MouseMove, c + QPoint(30, 0));         // unchanged
    Mouse(QEvent::MouseMove, c + QPoint(0, 30));         // 180
    Mouse(QEvent::MouseButtonRelease, c + QPoint(0, 30));
    EXPECT_EQ(knob->value(), 180);
    // Code 5 comes once for each new position, so the repeated 90 is missing. The release adds
    // code 4 with the final position.
    EXPECT_EQ(Notifications(), (Notes{{5, 90}, {5, 180}, {4, 180}}));
}

TEST_F(KnobFixture, KnobDotSitsAtTheValuesAngle)
{
    knob->setValue(90);
    const QPoint k = knob->KnobCentre();
    EXPECT_EQ(k.y(), knob->DialCentre().y());
    // The dot lies inside the dial with its outer edge on the radius, so its centre is one knob
    // radius further in.
    EXPECT_EQ(k.x(), knob->DialCentre().x() + knob->DialRadius() - knob->GetKnobRadius());
}

}  // namespace
