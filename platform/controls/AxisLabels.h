// platform/controls/AxisLabels.h — the tick labels of a plot's two axes, and the room they need.
// A value label stands left of the plot, its right edge kGap pixels from the plot and its middle
// on its tick; a label of the horizontal axis stands below the plot, clear of the lowest value
// label, its middle on its tick. No label is moved to fit: the owner leaves the room Room()
// gives around its plot, so the first and the last labels show whole as well. Round ticks fall
// on every multiple of a round step, so an axis that crosses 0 always labels its 0 line. GUI
// thread only.
#pragma once
#include <QFontMetrics>
#include <QMargins>
#include <QRect>
#include <QString>

#include <algorithm>
#include <vector>

class QPainter;

struct AxisTick {
    double value = 0;  // in the axis's own units
    QString text;      // what its label shows
};

struct AxisLabel {
    QRect rect;  // the text's box: the text is drawn centred in it
    QString text;
};

// Ticks at the multiples of a round step (1, 2, 2.5 or 5 times a power of ten) from low to high,
// at most maxSteps steps apart; among the steps that allow, the finest that also lands on both
// ends, when one does. Texts show the decimals the step needs and never "-0". Empty when
// high <= low.
std::vector<AxisTick> RoundAxisTicks(double low, double high, int maxSteps = 12);

class CAxisLabels {
public:
    static constexpr int kGap = 3;  // pixels between the plot's edge and its labels

    explicit CAxisLabels(const QFontMetrics& metrics) : m_metrics(metrics) {}

    // A value label whose tick is at height y, left of a plot whose left edge is plotLeft.
    AxisLabel Left(const QString& text, int plotLeft, int y) const;
    // A label of the horizontal axis whose tick is at x, below a plot whose bottom is plotBottom.
    AxisLabel Below(const QString& text, int x, int plotBottom) const;
    // Round ticks over low .. high along an axis length pixels long, as many as fit without
    // their labels touching: the value axis's labels stacked, or the horizontal axis's side by
    // side (across). At least the ticks of a single step.
    std::vector<AxisTick> TicksAlong(double low, double high, int length, bool across) const;
    // The room around a plot that those labels need: left, the widest value label and the gap;
    // top, half a label (the top value's); right, half the widest horizontal label (the last
    // one's); bottom, the horizontal labels' gap (kGap without them) and a label.
    QMargins Room(const std::vector<AxisTick>& values, const std::vector<AxisTick>& across) const;

    static void Draw(QPainter& painter, const std::vector<AxisLabel>& labels);

private:
    QSize TextSize(const QString& text) const;
    // Between the plot's bottom and its horizontal labels: below the half of the lowest value
    // label that hangs under the bottom, so that the two labels at the corner never touch.
    int BelowGap() const { return std::max(kGap, (m_metrics.height() + 1) / 2 + 1); }

    QFontMetrics m_metrics;
};
