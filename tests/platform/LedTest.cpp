// tests/platform/LedTest.cpp — the tests of Led.
#include "platform/ui/Led.h"
#include "platform/ui/LedStrip.h"
#include "tests/support/EventWait.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QImage>

namespace {

// Paints the LED widget into an image and compares pixels with the strip of cells it draws from.
// The strip is a grid of 20 x 20 cells: the columns are lit, dark and grey, the rows are colours,
// and the square shapes start 80 pixels below the round ones. The first test checks the strip
// itself, and later ones use it or a rendered cell as the reference. This background shows
// wherever a cell is transparent or nothing is drawn. The flash tests either call OnTimer by hand
// or let the event loop deliver the timer.
const QColor kBackground(10, 200, 200);

// The LED painted over a plain background, as it shows in a window of that size.
QImage Render(CLed& led, const QSize& size)
{
    // The size comes first because the place of the cell depends on it.
    led.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    // Empty flags leave out the window background; with render's default flags it would cover the
    // fill, and the untouched areas could not be recognised.
    led.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// A plain sum of the channels, from 0 to 765, good enough to tell lit from dark.
int Brightness(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c);
}

}  // namespace

TEST(LedStrip, HasLitDarkAndGreyCellsInEachColourRow)
{
    const QImage& strip = LedStripImage();
    // Three columns and eight rows of 20 pixels. The pixel reads below rely on this size, so the
    // test stops if it differs.
    ASSERT_EQ(strip.size(), QSize(60, 160));
    // The dominant channel of each colour row (yellow: red and green together).
    struct Row {
        const char* name;
        int y;
        // An index into channel below: 0 red, 1 green, 2 blue; 3 is no index and selects the
        // yellow check.
        int dominant;
    };
    // clang-format off
    const Row rows[] = {{"red", 0, 0}, {"green", 20, 1}, {"yellow", 40, 3}, {"blue", 60, 2},
                        {"square red", 80, 0}, {"square blue", 140, 2}};
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The samples sit at (12, 12) within each cell; for the blue row at y = 60 they are (12,
        // 72), (32, 72) and (52, 72).
        const QRgb lit = strip.pixel(12, row.y + 12);
        const QRgb dark = strip.pixel(20 + 12, row.y + 12);
        const QRgb grey = strip.pixel(40 + 12, row.y + 12);
        EXPECT_EQ(qAlpha(lit), 255);
        EXPECT_GT(Brightness(lit), Brightness(dark) + 150);
        const int channel[3] = {qRed(lit), qGreen(lit), qBlue(lit)};
        if (row.dominant == 3) {
            // The weaker of red and green must still beat blue by 80, or the colour would lean to
            // red or green.
            EXPECT_GT(std::min(channel[0], channel[1]), channel[2] + 80);
        } else {
            for (int c = 0; c < 3; ++c)
                if (c != row.dominant) {
                    EXPECT_GT(channel[row.dominant], channel[c] + 80);
                }
        }
        EXPECT_EQ(qRed(grey), qGreen(grey));
        EXPECT_EQ(qGreen(grey), qBlue(grey));
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(qAlpha(strip.pixel(col * 20, row.y)), 0) << "corner of column " << col;
    }
}

TEST(Led, SetLedAndSetOnOffChooseTheCellShown)
{
    CLed led;
    led.SetLed(CLed::kBlue, CLed::kLit, CLed::kSquare);
    EXPECT_EQ(led.GetColor(), CLed::kBlue);
    EXPECT_EQ(led.GetShape(), CLed::kSquare);
    const QRgb litCentre = Render(led, QSize(20, 20)).pixel(12, 12);
    // Row 60 for blue plus 80 for the square shape gives the cell at y = 140, so its sample lies
    // at y = 152. The dark cell checked below is one column on, at x = 20 + 12 = 32.
    EXPECT_EQ(litCentre, LedStripImage().pixel(12, 60 + 80 + 12));

    led.SetOnOff(false);
    EXPECT_EQ(led.GetState(), CLed::kDark);
    EXPECT_EQ(led.GetColor(), CLed::kBlue);
    EXPECT_EQ(led.GetShape(), CLed::kSquare);
    EXPECT_EQ(Render(led, QSize(20, 20)).pixel(12, 12), LedStripImage().pixel(32, 152));

    led.SetOnOff(true);
    EXPECT_EQ(led.GetState(), CLed::kLit);
    EXPECT_EQ(Render(led, QSize(20, 20)).pixel(12, 12), litCentre);
}

TEST(Led, CellOutsideTheStripDrawsNothing)
{
    CLed led;
    // Each triple leaves the strip on another side: state 3 starts at x = 60, past the right edge;
    // state -1 lies left of it; colour 80 plus shape 80 gives y = 160, below the last row.
    for (const auto& [color, state, shape] : {std::tuple{0, 3, 0}, {0, -1, 0}, {80, 0, 80}}) {
        SCOPED_TRACE(testing::Message() << color << "," << state << "," << shape);
        led.SetLed(color, state, shape);
        QImage plain(20, 20, QImage::Format_ARGB32_Premultiplied);
        plain.fill(kBackground);
        EXPECT_EQ(Render(led, QSize(20, 20)), plain);
    }
}

TEST(Led, CellIsCentredInLargeAreasAndTopLeftInSmallOnes)
{
    CLed led;
    led.SetLed(CLed::kGreen, CLed::kLit, CLed::kSquare);
    // At exactly 20 x 20 the cell has no margin and is not clipped, so this picture serves as the
    // reference for the other sizes.
    const QImage cell = Render(led, QSize(20, 20));
    ASSERT_EQ(cell.pixel(0, 0), QColor(kBackground).rgb());  // the transparent corner
    ASSERT_NE(cell.pixel(10, 10), QColor(kBackground).rgb());

    // The origin is half the spare room, rounded down: 21 x 25 leaves 1 and 5 pixels, giving (0,
    // 2). If either side is under 20, both coordinates are 0: 40 x 12 is not centred across its
    // width either.
    struct Case {
        const char* name;
        QSize size;
        QPoint origin;
    };
    // clang-format off
    const Case cases[] = {
        {"16 x 16: top left, clipped", {16, 16}, {0, 0}},
        {"30 x 40: centred",          {30, 40}, {5, 10}},
        {"21 x 25: odd margins",      {21, 25}, {0, 2}},
        {"40 x 12: too low",          {40, 12}, {0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = Render(led, c.size);
        for (int y = 0; y < c.size.height(); ++y) {
            for (int x = 0; x < c.size.width(); ++x) {
                const QPoint inCell = QPoint(x, y) - c.origin;
                // Pixels outside the cell must still show the background, so a cell drawn twice or
                // stretched fails too.
                const QRgb expected = QRect(0, 0, 20, 20).contains(inCell)
                                          ? cell.pixel(inCell)
                                          : QColor(kBackground).rgb();
                ASSERT_EQ(image.pixel(x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

TEST(Led, PingLightsAndTheFlashTimerDarkens)
{
    CLed led;
    led.SetLed(CLed::kRed, CLed::kDark, CLed::kRound);
    // No events are processed in this test, so the period never runs out by itself and the result
    // does not depend on timing.
    led.Ping(2000);
    EXPECT_EQ(led.GetState(), CLed::kLit);
    EXPECT_TRUE(led.IsFlashing());
    EXPECT_EQ(led.FlashPeriod(), 2000);

    // A second Ping restarts the one timer with its own period: still lit, one flash running.
    led.Ping(3000);
    EXPECT_EQ(led.GetState(), CLed::kLit);
    EXPECT_EQ(led.FlashPeriod(), 3000);

    led.OnTimer(CLed::kFlashTimerId + 1);  // not the flash timer
    EXPECT_EQ(led.GetState(), CLed::kLit);
    EXPECT_TRUE(led.IsFlashing());

    // The call stands in for the timer running out. It ends the flash and resets the period to 0,
    // while colour and shape stay as set.
    led.OnTimer(CLed::kFlashTimerId);
    EXPECT_EQ(led.GetState(), CLed::kDark);
    EXPECT_FALSE(led.IsFlashing());
    EXPECT_EQ(led.FlashPeriod(), 0);
    EXPECT_EQ(led.GetColor(), CLed::kRed);
    EXPECT_EQ(led.GetShape(), CLed::kRound);
}

TEST(Led, SecondPingCancelsTheFirstFlashPeriod)
{
    CLed led;
    // A due first flash must not darken the LED once a second Ping has extended it.
    led.Ping(0);
    led.Ping(60'000);
    // A timer with period 0 is due at the next pass of the event loop, so a first timer still
    // running would darken the LED here; the second, at 60'000, is far from due.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(led.GetState(), CLed::kLit);
    EXPECT_TRUE(led.IsFlashing());

    // And a shorter second period ends the flash when it is due.
    led.Ping(0);
    EXPECT_TRUE(WaitUntil([&] { return !led.IsFlashing(); }, 5000));
    EXPECT_EQ(led.GetState(), CLed::kDark);
    EXPECT_EQ(led.FlashPeriod(), 0);
}
