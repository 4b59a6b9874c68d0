// dialogs/filter/NoisePrintView.cpp — the noise spectrum and threshold curve display.
#include "NoisePrintView.h"

#include "filters/noise/NoisePrint.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kBottomDb = -120.0;
constexpr double kHitPixels = 5.0;
}  // namespace

double NoisePlotScale::XOfFrequency(double hz) const
{
    const double kx = (right - left) / (std::log10(nyquist) - std::log10(lowest));
    const double x0 = left - std::log10(lowest) * kx;
    return hz <= 0 ? x0 : std::log10(hz) * kx + x0;
}

double NoisePlotScale::FrequencyOfX(double x) const
{
    const double kx = (right - left) / (std::log10(nyquist) - std::log10(lowest));
    const double x0 = left - std::log10(lowest) * kx;
    return std::pow(10.0, (x - x0) / kx);
}

double NoisePlotScale::YOfLevel(double level) const
{
    const double db = level <= 1.0
                          ? kBottomDb
                          : std::clamp(20 * std::log10(level / kNoiseFullScale), kBottomDb, 0.0);
    return bottom + (top - bottom) * (db - kBottomDb) / -kBottomDb;
}

double NoisePlotScale::LevelOfY(double y) const
{
    const double db = kBottomDb + (y - bottom) / (top - bottom) * -kBottomDb;
    return kNoiseFullScale * std::pow(10.0, std::clamp(db, kBottomDb, 0.0) / 20.0);
}

CNoiseSpectrumView::CNoiseSpectrumView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(360, 180);
}

void CNoiseSpectrumView::SetNoise(const std::vector<double>& noise, int bins, double nyquist)
{
    m_noise = noise;
    m_bins = std::max(bins, 1);
    m_nyquist = nyquist > 0 ? nyquist : 22050;
    update();
}

void CNoiseSpectrumView::SetCurve(std::vector<NoiseCurvePoint>* points)
{
    m_points = points;
    update();
}

NoisePlotScale CNoiseSpectrumView::Scale() const
{
    NoisePlotScale s;
    s.left = 1;
    s.right = width() - 2;
    s.top = 1;
    s.bottom = height() - 2;
    s.nyquist = m_nyquist;
    s.lowest = m_nyquist / m_bins;
    return s;
}

void CNoiseSpectrumView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, Qt::white);
    background.setColorAt(0.66, Qt::white);
    background.setColorAt(1.0, QColor(220, 220, 220));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(200, 200, 200));
    const NoisePlotScale s = Scale();
    for (int db = -20; db > -120; db -= 20) {
        const double y = s.YOfLevel(kNoiseFullScale * std::pow(10.0, db / 20.0));
        painter.drawLine(QPointF(s.left, y), QPointF(s.right, y));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_noise.empty()) {
        QPainterPath noise;
        for (size_t k = 1; k < m_noise.size(); ++k) {
            const QPointF p(s.XOfFrequency(FrequencyOfBin(int(k))), s.YOfLevel(m_noise[k]));
            k == 1 ? noise.moveTo(p) : noise.lineTo(p);
        }
        painter.setPen(QPen(QColor(40, 90, 200), 1));
        painter.drawPath(noise);
    }
    if (m_points != nullptr && !m_points->empty()) {
        QPainterPath curve;
        for (size_t i = 0; i < m_points->size(); ++i) {
            const NoiseCurvePoint& pt = (*m_points)[i];
            const QPointF p(s.XOfFrequency(FrequencyOfBin(pt.bin)), s.YOfLevel(pt.left));
            i == 0 ? curve.moveTo(p) : curve.lineTo(p);
            painter.fillRect(QRectF(p.x() - 3, p.y() - 3, 6, 6), QColor(200, 40, 40));
        }
        painter.setPen(QPen(QColor(200, 40, 40), 1.5));
        painter.drawPath(curve);
    }
}

int CNoiseSpectrumView::HitTestPoint(QPointF at) const
{
    if (m_points == nullptr) return -1;
    const NoisePlotScale s = Scale();
    for (size_t i = 0; i < m_points->size(); ++i) {
        const NoiseCurvePoint& pt = (*m_points)[i];
        const QPointF p(s.XOfFrequency(FrequencyOfBin(pt.bin)), s.YOfLevel(pt.left));
        if (std::abs(p.x() - at.x()) <= kHitPixels && std::abs(p.y() - at.y()) <= kHitPixels)
            return int(i);
    }
    return -1;
}

void CNoiseSpectrumView::mousePressEvent(QMouseEvent* event)
{
    m_active = HitTestPoint(event->position());
}

void CNoiseSpectrumView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_active < 0 || m_points == nullptr || size_t(m_active) >= m_points->size()) return;
    NoiseCurvePoint& point = (*m_points)[size_t(m_active)];
    const double level = std::max(Scale().LevelOfY(event->position().y()), kNoiseMinLevel);
    const double ratio = point.left > 0 ? level / point.left : 1.0;
    point.left = level;
    point.right = std::max(point.right * ratio, kNoiseMinLevel);
    update();
    if (onCurveEdited) onCurveEdited();
}

void CNoiseSpectrumView::mouseReleaseEvent(QMouseEvent*)
{
    m_active = -1;
}
