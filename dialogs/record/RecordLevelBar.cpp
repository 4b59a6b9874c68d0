// dialogs/record/RecordLevelBar.cpp — the meter widgets of the record window (see the header).
#include "RecordLevelBar.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int kBarInset = 2;
constexpr int kLabelPixels = 14;
const QColor kUnlitColor(24, 48, 24);

}  // namespace

CRecordLevelBar::CRecordLevelBar(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(18, 160);
}

void CRecordLevelBar::SetLevels(int level, int hold, int fullScale)
{
    m_level = level;
    m_hold = hold;
    // HoldRow and paintEvent divide by this value, so zero or less becomes 1.
    m_fullScale = fullScale > 0 ? fullScale : 1;
    update();
}

QRect CRecordLevelBar::BarRect() const
{
    return rect().adjusted(kBarInset, kBarInset, -kBarInset, -kBarInset);
}

int CRecordLevelBar::HoldRow() const
{
    if (m_hold <= 0) return -1;
    const QRect bar = BarRect();
    const double fraction = std::min(1.0, double(m_hold) / m_fullScale);
    // bottom() is the last row inside the bar, so height - 1 steps reach the top row at full
    // scale. In a bar 101 rows high, a hold at half scale lies 50 rows above the bottom.
    return bar.bottom() - int(fraction * (bar.height() - 1));
}

void CRecordLevelBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bar = BarRect();
    painter.fillRect(bar, kUnlitColor);
    // A level above full scale fills the bar and a negative one lights nothing.
    const double fraction = std::clamp(double(m_level) / m_fullScale, 0.0, 1.0);
    const int litHeight = int(fraction * bar.height());
    if (litHeight > 0) {
        // The gradient spans the whole bar, not just the lit part, so a row keeps its colour at
        // every level: yellow is reached at 70 percent of the height and red at the top.
        QLinearGradient lit(bar.bottomLeft(), bar.topLeft());
        lit.setColorAt(0.0, QColor(0, 200, 0));
        lit.setColorAt(0.7, QColor(255, 255, 0));
        lit.setColorAt(1.0, QColor(255, 0, 0));
        // The + 1 makes the lit part include the bottom row: with bottom 99 and litHeight 10 it
        // covers rows 90 to 99.
        painter.fillRect(QRect(bar.left(), bar.bottom() - litHeight + 1, bar.width(), litHeight),
                         lit);
    }
    const int row = HoldRow();
    if (row >= 0) {
        painter.setPen(Qt::white);
        painter.drawLine(bar.left(), row, bar.right(), row);
    }
}

CRecordColorBox::CRecordColorBox(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(18, 12);
}

void CRecordColorBox::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void CRecordColorBox::SetText(const QString& text)
{
    m_text = text;
    update();
}

void CRecordColorBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_color);
    if (!m_text.isEmpty()) painter.drawText(rect(), Qt::AlignCenter, m_text);
}

CRecordDbScale::CRecordDbScale(QWidget* parent) : QWidget(parent)
{
    setMinimumWidth(28);
}

void CRecordDbScale::SetFullScale(int fullScale)
{
    // The labels are worked out here and kept, so repaints reuse them until the next call.
    m_labels = RecordMeters::DbLabels(fullScale);
    update();
}

void CRecordDbScale::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kLabelPixels);
    font.setWeight(QFont::Light);
    painter.setFont(font);
    // Leaves room for one label, so the lowest still fits: at a height of 160 this is 146, and
    // label heights 1.0 and 0.0 start at rows 0 and 146, the latter ending at row 159.
    const int usable = height() - kLabelPixels;
    for (const RecordMeters::DbLabel& label : m_labels) {
        const int top = int((1.0 - label.height) * usable);
        painter.drawText(QRect(0, top, width(), kLabelPixels), Qt::AlignCenter, label.text);
    }
}
