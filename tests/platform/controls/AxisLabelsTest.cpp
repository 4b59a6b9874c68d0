// tests/platform/controls/AxisLabelsTest.cpp — axis labels: round ticks land on the multiples of a
// round step and label both ends when a step allows; a label's middle is its tick's position; the
// room a plot leaves holds every label whole; the frequency plot's value labels stand on their
// ticks.
#include "platform/controls/AxisLabels.h"
#include "platform/controls/FreqPlot.h"

#include <gtest/gtest.h>

#include <QFont>

namespace {

// Checks the path from a value range to labels on a plot: RoundAxisTicks picks the values and
// texts, Room turns them into margins, and Left and Below place each text beside the plot those
// margins leave. The ticks must exist before the room is measured, and the plot must be known
// before a label is placed. The last test checks the same alignment on a whole CFreqPlot.
QStringList Texts(const std::vector<AxisTick>& ticks)
{
    QStringList texts;
    for (const AxisTick& tick : ticks) texts << tick.text;
    return texts;
}

struct TickCase {
    const char* name;
    double low, high;
    // Limits the steps, not the labels: -100 to 20 with 12 allows steps of 10 and so 13 labels,
    // while 8 forces steps of 20 and 7 labels.
    int maxSteps;
    QStringList texts;
};

// For -50 to 100, steps of 20 would fit into 12 but miss -50; steps of 25 label both ends. Where
// no step can, as for -3.7 to 8.2, the ticks stay inside the range, and an empty range gives none.
TEST(AxisLabels, RoundTicksFallOnRoundStepsAndLabelZero)
{
    // clang-format off
    const TickCase cases[] = {
        {"fade dB",          -100, 20,  12, {"-100", "-90", "-80", "-70", "-60", "-50", "-40", "-30", "-20", "-10", "0", "10", "20"}},
        {"fade dB, fewer",   -100, 20,   8, {"-100", "-80", "-60", "-40", "-20", "0", "20"}},
        {"forensics dB",     -100, 40,   8, {"-100", "-80", "-60", "-40", "-20", "0", "20", "40"}},
        {"polynomial",         -1, 1,   12, {"-1.0", "-0.8", "-0.6", "-0.4", "-0.2", "0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {"speed %",           -50, 100, 12, {"-50", "-25", "0", "25", "50", "75", "100"}},
        {"fade x %",            0, 100, 12, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {"ends off the step", -3.7, 8.2, 12, {"-3", "-2", "-1", "0", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {"no span",             5, 5,   12, {}},
    };
    // clang-format on
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Texts(RoundAxisTicks(c.low, c.high, c.maxSteps)), c.texts);
    }
}

TEST(AxisLabels, ALabelsMiddleIsItsTickAndTheRoomHoldsEveryLabel)
{
    QFont font;
    // A size in pixels keeps the text height independent of the screen's resolution.
    font.setPixelSize(13);
    const CAxisLabels axis{QFontMetrics(font)};
    const std::vector<AxisTick> values = RoundAxisTicks(-100, 20, 12);
    const std::vector<AxisTick> across = RoundAxisTicks(0, 100, 10);
    const QRect frame(0, 0, 400, 220);
    const QRect plot = frame.marginsRemoved(axis.Room(values, across));
    ASSERT_GT(plot.height(), 100);
    std::vector<QRect> valueRects;
    for (const AxisTick& tick : values) {
        SCOPED_TRACE(tick.text.toStdString());
        // Maps -100 to the bottom row and larger values upwards: -40 is (-40 + 100) / 120 = 0.5,
        // half the height up.
        const int y = plot.bottom() - int((tick.value + 100) / 120 * plot.height());
        const AxisLabel label = axis.Left(tick.text, plot.left(), y);
        // QRectF keeps the half pixel that an integer centre would drop: a label 13 high with its
        // top at y - 6 has its middle at y + 0.5, hence the tolerance.
        EXPECT_NEAR(QRectF(label.rect).center().y(), y, 0.5);
        EXPECT_LT(label.rect.right(), plot.left());
        EXPECT_TRUE(frame.contains(label.rect)) << "cut by the frame";
        // Kept for the corner check, which needs all value labels placed first.
        valueRects.push_back(label.rect);
    }
    for (const AxisTick& tick : across) {
        SCOPED_TRACE(tick.text.toStdString());
        const int x = plot.left() + int(tick.value / 100 * plot.width());
        const AxisLabel label = axis.Below(tick.text, x, plot.bottom());
        EXPECT_NEAR(QRectF(label.rect).center().x(), x, 0.5);
        EXPECT_GT(label.rect.top(), plot.bottom());
        EXPECT_TRUE(frame.contains(label.rect)) << "cut by the frame";
        // The lowest value label and the first horizontal one meet at the corner: not touching.
        for (const QRect& value : valueRects)
            EXPECT_FALSE(value.adjusted(-1, -1, 1, 1).intersects(label.rect))
                << "touches the value label at " << value.y();
    }
}

TEST(AxisLabels, TheFrequencyPlotsValueLabelsStandOnTheirTicksWithTheirSigns)
{
    CFreqPlot plot;
    plot.resize(420, 240);
    plot.Create(1, 20, 22050, -100, 40, CFreqPlot::kMarkersOnly, false);
    const std::vector<AxisLabel> labels = plot.ValueLabels();
    ASSERT_GE(labels.size(), 3u);
    bool zero = false;
    for (const AxisLabel& label : labels) {
        SCOPED_TRACE(label.text.toStdString());
        const double value = label.text.toDouble();
        EXPECT_NEAR(QRectF(label.rect).center().y(), plot.Scale().YOfValue(value), 0.5);
        EXPECT_GE(label.rect.left(), 0) << "the minus sign is cut";
        zero = zero || value == 0.0;
    }
    EXPECT_TRUE(zero) << "the 0 dB line has its label";
    // The labels come in rising order, with the range's lowest value first and its highest last.
    EXPECT_EQ(labels.front().text, "-100.00");
    EXPECT_EQ(labels.back().text, "40.00");
}

}  // namespace
