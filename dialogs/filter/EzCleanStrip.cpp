// dialogs/filter/EzCleanStrip.cpp — the scrolling activity strip of EZ Clean.
#include "EzCleanStrip.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor kHissColor(0x66, 0xFF, 0x33);
const QColor kHum50Color(0xFF, 0x00, 0x00);
const QColor kHum60Color(0xFF, 0x80, 0x00);

// A lane colour that whitens with the activity.
int Whiten(int activity)
{
    // Full white is reached at an activity of 51 (5 * 51 = 255); 10 gives 50, and negative values
    // give 0.
    return std::clamp(5 * activity, 0, 255);
}

void DrawLaneLines(QPainter& p, const QRect& area)
{
    p.setPen(Qt::white);
    const int h = area.height();
    for (int y : {h / 4, h / 2, 3 * h / 4})
        p.drawLine(area.left(), area.top() + y, area.right(), area.top() + y);
}

// A bar over the rows top .. base - 1; nothing when top is not above base.
void DrawBar(QPainter& p, int left, int width, int base, int top, const QColor& color)
{
    if (top >= base) return;
    p.fillRect(QRect(left, top, width, base - top), color);
}

}  // namespace

CEzCleanStrip::CEzCleanStrip(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 80);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself, even
    // before a picture exists.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CEzCleanStrip::resizeEvent(QResizeEvent*)
{
    // A width of 200 gives a step of 5. Below 40 pixels the division yields 0, and the strip would
    // stop scrolling without the lower limit of 1.
    m_step = std::max(1, width() / kStepsPerWidth);
    ClearPicture();
}

void CEzCleanStrip::ClearPicture()
{
    // A painter cannot open on an empty image, so a widget of zero size still gets a picture of
    // one pixel.
    m_picture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_picture.fill(Qt::black);
    QPainter p(&m_picture);
    DrawLaneLines(p, m_picture.rect());
}

CEzCleanStrip::BarTops CEzCleanStrip::BarTopsFor(const CEzCleanFilter::Activity& a, int height)
{
    const int q = height / 4;
    const auto top = [q](int base, int barHeight) { return base - std::clamp(barHeight, 0, q); };
    // For a height of 80, q is 20. A hiss gain of 400 gives 600 * 20 / 1500 = 8, so its top is 60
    // - 8 = 52; a gain of 0 gives only 13. Hum 500 gives 10 rows and a top of 70. Scratch and
    // crackle rise one row per unit, up to 20.
    return {top(q, a.scratch), top(2 * q, a.crackle), top(3 * q, (1000 - a.hiss) * q / 1500),
            top(height, a.hum * q / 1000)};
}

void CEzCleanStrip::Advance(const CEzCleanFilter::Activity& activity, int humChoice)
{
    if (m_picture.size() != size()) ClearPicture();
    // Everything moves right by a step; the new column is drawn over the left edge.
    const QImage old = m_picture.copy();
    QPainter p(&m_picture);
    p.drawImage(m_step, 0, old);
    // Ended here because DrawColumn opens its own painter on the same image, and only one may be
    // active at a time.
    p.end();
    DrawColumn(activity, humChoice);
    update();
}

void CEzCleanStrip::DrawColumn(const CEzCleanFilter::Activity& a, int humChoice)
{
    // The column is three pixels wider than the step. With a step of 5 it covers 0..7; the next
    // update moves it to 5..12 and paints over 5..7, so 5 pixels of it remain and no gap opens
    // between columns.
    const int h = m_picture.height(), q = h / 4, width = m_step + 3;
    QPainter p(&m_picture);
    p.fillRect(QRect(0, 0, width, h), Qt::black);
    DrawLaneLines(p, QRect(0, 0, width, h));
    const BarTops tops = BarTopsFor(a, h);
    DrawBar(p, 0, width, q, tops.scratch, QColor(Whiten(a.scratch), Whiten(a.scratch), 255));
    DrawBar(p, 0, width, 2 * q, tops.crackle, QColor(255, Whiten(a.crackle), Whiten(a.crackle)));
    DrawBar(p, 0, width, 3 * q, tops.hiss, kHissColor);
    // Every choice other than 50 Hz is drawn in orange, including none checked (-1).
    DrawBar(p, 0, width, h, tops.hum, humChoice == kHum50Hz ? kHum50Color : kHum60Color);
}

void CEzCleanStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_picture.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(0, 0, m_picture);
}
