// dialogs/filter/EnhancerDisplay.cpp — band display with draggable thresholds and crossovers.
#include "EnhancerDisplay.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The axis spans three decades, so each decade takes a third of the width.
constexpr double kEnhancerDisplayLowestHz = 20, kEnhancerDisplayHighestHz = 20000;
constexpr int kFloorTenths = -600;   // the display's bottom, tenths of a dB
// A level of 0.1 lies 40% of the height below the top; the full height covers 2.5 decades.
constexpr double kLevelShare = 0.4;  // height per decade of level
// Keeps log10 finite for a silent band; at this level the bar's top lies 2.4 heights down, below
// the visible area.
constexpr double kSmallestLevel = 0.000001;
const QColor kBandFill[] = {QColor(0x00, 0xFF, 0x2F), QColor(0x00, 0xD4, 0x29),
                            QColor(0x00, 0x94, 0x1B), QColor(0x00, 0x64, 0x10)};
const QColor kLabel(0xFF, 0xFF, 0x80);

}  // namespace

CEnhancerDisplay::CEnhancerDisplay(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events arrive just while a button is held, so mouseMoveEvent can
    // treat them as drag steps.
    setMouseTracking(false);
}

// Like the other setters, this repaints but does not call m_edited, so the owner can show stored
// values without having them sent back.
void CEnhancerDisplay::SetThresholds(const std::array<int, kBands>& tenthsDb)
{
    m_thresholds = tenthsDb;
    update();
}

void CEnhancerDisplay::SetCrossovers(const std::array<double, 4>& hz)
{
    m_crossovers = hz;
    update();
}

void CEnhancerDisplay::SetLevels(const std::array<double, kBands>& levels)
{
    m_levels = levels;
    update();
}

QRect CEnhancerDisplay::Area() const
{
    return rect().adjusted(3, 3, -3, -3);
}

// Measures decades above 20 Hz: with an area 300 pixels wide the scale is 100, and 500 Hz lands
// 139 pixels from the left edge. Frequencies below 1 Hz count as 1 to keep the logarithm defined,
// and the result may lie outside the area.
int CEnhancerDisplay::XOfFrequency(double hz) const
{
    const QRect area = Area();
    const double scale =
        area.width() / std::log10(kEnhancerDisplayHighestHz / kEnhancerDisplayLowestHz);
    const double x = (std::log10(std::max(hz, 1.0)) - std::log10(kEnhancerDisplayLowestHz)) * scale;
    return area.left() + int(std::trunc(std::clamp(x, -1e6, 1e6)));
}

// The inverse of XOfFrequency, except for the pixel fraction cut off there: 139 pixels in that 300
// pixel area give about 491 Hz, not 500.
double CEnhancerDisplay::FrequencyAtX(int x) const
{
    const QRect area = Area();
    const double scale =
        area.width() / std::log10(kEnhancerDisplayHighestHz / kEnhancerDisplayLowestHz);
    if (scale <= 0) return kEnhancerDisplayLowestHz;
    return std::pow(10.0, (x - area.left()) / scale + std::log10(kEnhancerDisplayLowestHz));
}

void CEnhancerDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = Area();
    painter.fillRect(area, Qt::black);
    if (area.height() <= 0) return;
    // Four bands need five edges: the area's sides and the three movable crossovers. The fourth
    // crossover is not drawn; it serves as the upper limit in DragCrossover.
    int lines[kBands + 1] = {area.left(), 0, 0, 0, area.right() + 1};
    for (int k = 0; k < 3; ++k) lines[k + 1] = XOfFrequency(m_crossovers[size_t(k)]);
    // Levels above 1 and crossovers off the axis give coordinates outside the area, which the clip
    // cuts off.
    painter.setClipRect(area);
    for (int k = 0; k < kBands; ++k) {
        const double level = std::max(m_levels[size_t(k)], kSmallestLevel);
        // The logarithm is negative below full level, so subtracting it moves the top down: at
        // height 200, a level of 0.1 starts 80 pixels below the top.
        const int top =
            area.top() - int(std::trunc(std::log10(level) * kLevelShare * area.height()));
        painter.fillRect(QRect(QPoint(lines[k], top), QPoint(lines[k + 1], area.bottom())),
                         kBandFill[k]);
    }
    painter.setPen(QPen(Qt::red, 1));
    int previousY = -1;
    for (int k = 0; k < kBands; ++k) {
        // Multiplying before the integer division keeps the precision: -100 tenths at height 200
        // gives 33 pixels.
        const int y = area.top() + area.height() * -m_thresholds[size_t(k)] / -kFloorTenths;
        // The upright joins this band's line to the previous one; the first band has nothing to
        // join.
        if (k > 0) painter.drawLine(lines[k], previousY, lines[k], y);
        painter.drawLine(lines[k], y, lines[k + 1], y);
        previousY = y;
    }
    painter.setPen(kLabel);
    QFont font = painter.font();
    // A font sized in pixels reports a point size of -1, which the lower bound turns into 6.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.8));
    painter.setFont(font);
    for (int k = 0; k < 3; ++k) {
        const QString text = QString::asprintf("%dHz", int(m_crossovers[size_t(k)]));
        // The middle label goes to the bottom, so it stays clear of its neighbours when the
        // crossovers are close together.
        const QRect box(lines[k + 1] - 40, area.top(), 80, area.height());
        painter.drawText(box, Qt::AlignHCenter | (k == 1 ? Qt::AlignBottom : Qt::AlignTop), text);
    }
}

// Decides what the following moves drag. A crossover line wins over the band beneath it, and the
// lowest one wins if several are in reach. In fixed frequency mode the line is still picked, and
// the moves then change nothing.
void CEnhancerDisplay::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QRect area = Area();
    ClearPicks();
    if (!area.contains(p)) {
        QWidget::mousePressEvent(event);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (std::abs(p.x() - XOfFrequency(m_crossovers[size_t(k)])) <= kPickPixels) {
            m_pickedCrossover = k;
            return;
        }
    }
    // Counts the crossovers at or left of the pointer: past 125 and 900 Hz but before 4500 Hz
    // gives band 2.
    m_pickedBand = 0;
    while (m_pickedBand < 3 && p.x() >= XOfFrequency(m_crossovers[size_t(m_pickedBand)]))
        ++m_pickedBand;
}

void CEnhancerDisplay::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const QRect area = Area();
    if (!area.contains(p)) {
        // Leaving the area ends the drag; coming back with the button held does not resume it.
        ClearPicks();
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (m_pickedBand >= 0) {
        // 50 pixels down in a height of 200 gives -150, which is -15 dB.
        const int tenths = -(p.y() - area.top()) * -kFloorTenths / std::max(area.height(), 1);
        m_thresholds[size_t(m_pickedBand)] = std::clamp(tenths, kFloorTenths, 0);
    } else if (m_variable && m_pickedCrossover >= 0) {
        DragCrossover(p.x());
    } else {
        return;
    }
    update();
    // Also runs when DragCrossover kept the old frequency. The test is needed because calling an
    // empty std::function throws.
    if (m_edited) m_edited();
}

// Works in whole hertz and rejects a position that is out of bounds instead of moving it to the
// nearest allowed one. Between 125 and 4500 Hz, the second crossover accepts 146 to 4479 Hz. The
// first needs no gap, just a value from 20 Hz up to below the second.
void CEnhancerDisplay::DragCrossover(int x)
{
    const double f = std::trunc(FrequencyAtX(x));
    const size_t i = size_t(m_pickedCrossover);
    if (i == 0) {
        if (f < m_crossovers[1] && f >= kEnhancerDisplayLowestHz) m_crossovers[0] = f;
        return;
    }
    // The top crossover's upper neighbour is the fixed top frequency.
    if (f > m_crossovers[i - 1] + kMinGapHz && f < m_crossovers[i + 1] - kMinGapHz)
        m_crossovers[i] = f;
}

void CEnhancerDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    ClearPicks();
    QWidget::mouseReleaseEvent(event);
}
