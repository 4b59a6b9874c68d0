// platform/controls/AxisLabels.cpp — round ticks and where their labels stand.
#include "AxisLabels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// In ascending order, so that going up decade by decade yields the steps finest first.
constexpr double kStepFactors[] = {1.0, 2.0, 2.5, 5.0};
constexpr double kTolerance = 1e-9;  // of a step: how near a multiple counts as on it

// The tolerance grows with the number of steps, because the rounding error of the quotient grows
// with it too.
bool OnStep(double value, double step)
{
    const double steps = value / step;
    return std::fabs(steps - std::round(steps)) < kTolerance * std::max(1.0, std::fabs(steps));
}

// The round steps, finest first, that split low .. high into at most maxSteps.
std::vector<double> AllowedSteps(double low, double high, int maxSteps)
{
    const double span = high - low;
    const double smallest = span / std::max(1, maxSteps);
    // The decade starts at or just below the smallest step allowed, so for a finite range the
    // second round always adds steps and the list is never empty. For 0 to 10 in 12 steps,
    // smallest is 0.83 and decade 0.1: all of 0.1 to 0.5 are dropped and the list starts 1, 2,
    // 2.5, 5.
    double decade = std::pow(10.0, std::floor(std::log10(smallest)));
    std::vector<double> steps;
    for (int round = 0; round < 3; ++round, decade *= 10)
        for (double factor : kStepFactors)
            if (factor * decade >= smallest * (1 - kTolerance)) steps.push_back(factor * decade);
    return steps;
}

int DecimalsOf(double step)
{
    // Scales the step by ten until it is whole: 0.25, 2.5, 25 gives two decimals. It stops at six.
    int decimals = 0;
    while (decimals < 6 && !OnStep(step * std::pow(10.0, decimals), 1.0)) ++decimals;
    return decimals;
}

QString TickText(double value, int decimals)
{
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0.0;  // never "-0.0"
    return QString::number(value, 'f', decimals);
}

}  // namespace

std::vector<AxisTick> RoundAxisTicks(double low, double high, int maxSteps)
{
    // Written as a negation so that a NaN end gives no ticks either.
    if (!(high > low)) return {};
    const std::vector<double> steps = AllowedSteps(low, high, maxSteps);
    const auto fits = [&](double s) { return OnStep(low, s) && OnStep(high, s); };
    // For 0 to 5 in at most 3 steps the candidates start 2, 2.5, 5; 2 misses the upper end, so 2.5
    // is taken. When no candidate meets both ends, the finest one serves and the ends go without
    // ticks of their own.
    const auto found = std::find_if(steps.begin(), steps.end(), fits);
    const double step = found != steps.end() ? *found : steps.front();
    const int decimals = DecimalsOf(step);
    std::vector<AxisTick> ticks;
    // The tolerance keeps an end tick whose quotient is a hair off: 3.0000000001 still starts at
    // 3, not 4.
    const double first = std::ceil(low / step - kTolerance);
    const double last = std::floor(high / step + kTolerance);
    // Each value is computed from its index, so rounding errors don't add up along the axis.
    for (double k = first; k <= last; ++k) {
        const double value = k * step + 0.0;  // + 0.0: no negative zero
        ticks.push_back({value, TickText(value, decimals)});
    }
    return ticks;
}

QSize CAxisLabels::TextSize(const QString& text) const
{
    return {m_metrics.horizontalAdvance(text), m_metrics.height()};
}

AxisLabel CAxisLabels::Left(const QString& text, int plotLeft, int y) const
{
    const QSize size = TextSize(text);
    return {
        QRect(plotLeft - kGap - size.width(), y - size.height() / 2, size.width(), size.height()),
        text};
}

AxisLabel CAxisLabels::Below(const QString& text, int x, int plotBottom) const
{
    const QSize size = TextSize(text);
    return {QRect(x - size.width() / 2, plotBottom + BelowGap(), size.width(), size.height()),
            text};
}

std::vector<AxisTick> CAxisLabels::TicksAlong(double low, double high, int length,
                                              bool across) const
{
    constexpr int kMostSteps = 12;
    std::vector<AxisTick> ticks;
    // Coarsens until the labels fit. For 0 to 10 on 100 stacked pixels with a text height of 15,
    // each tick needs 18: 11 ticks need 10 * 18 = 180, too much, until 9 steps gives step 2 with 6
    // ticks and 5 * 18 = 90.
    for (int steps = kMostSteps; steps >= 1; --steps) {
        ticks = RoundAxisTicks(low, high, steps);
        int extent = m_metrics.height() + kGap;
        if (across) {
            extent = 0;
            for (const AxisTick& tick : ticks)
                extent = std::max(extent, TextSize(tick.text).width());
            extent += 2 * kGap;
        }
        if (ticks.size() <= 2 || int(ticks.size() - 1) * extent <= length) break;
    }
    return ticks;
}

QMargins CAxisLabels::Room(const std::vector<AxisTick>& values,
                           const std::vector<AxisTick>& across) const
{
    int widest = 0, widestAcross = 0;
    for (const AxisTick& tick : values) widest = std::max(widest, TextSize(tick.text).width());
    for (const AxisTick& tick : across)
        widestAcross = std::max(widestAcross, TextSize(tick.text).width());
    // Rounded up because Left() puts the smaller half of an odd height above the tick and the
    // larger half below.
    const int half = (m_metrics.height() + 1) / 2;
    const int below = across.empty() ? kGap : BelowGap();  // an owner drawing its own keeps kGap
    return {widest + kGap, half, (widestAcross + 1) / 2,
            std::max(half, below + m_metrics.height())};
}

void CAxisLabels::Draw(QPainter& painter, const std::vector<AxisLabel>& labels)
{
    for (const AxisLabel& label : labels) painter.drawText(label.rect, Qt::AlignCenter, label.text);
}
