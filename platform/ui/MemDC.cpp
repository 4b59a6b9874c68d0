// platform/ui/MemDC.cpp
#include "MemDC.h"

#include <QPaintDevice>
#include <QPaintEngine>

namespace {

QRect ClipBox(const QPainter& target)
{
    if (target.hasClipping()) return target.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = target.device();
    const QRect surface(0, 0, device ? device->width() : 0, device ? device->height() : 0);
    return target.transform().inverted().mapRect(surface);
}

}  // namespace

bool CMemDC::IsPrinting(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device) return false;
    if (device->devType() == QInternal::Printer) return true;
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

CMemDC::CMemDC(QPainter& target, const QRect& rect)
    : m_target(target),
      m_rect(rect.isNull() ? ClipBox(target) : rect),
      m_bOffScreen(!IsPrinting(target)),
      m_painter(&target)
{
    if (!m_bOffScreen) return;
    const QRect device = target.transform().mapRect(m_rect);
    m_deviceRect = device;
    const qreal ratio = target.device() ? target.device()->devicePixelRatioF() : 1.0;
    m_bitmap = QPixmap(device.size().expandedTo(QSize(1, 1)) * ratio);
    m_bitmap.setDevicePixelRatio(ratio);
    m_memory = std::make_unique<QPainter>(&m_bitmap);
    // Same mapping as the target, moved so that the rectangle's corner lands on the pixmap's.
    m_memory->setTransform(target.transform() *
                           QTransform::fromTranslate(-device.left(), -device.top()));
    m_memory->setFont(target.font());
    m_memory->setPen(target.pen());
    m_memory->setBrush(target.brush());
    m_memory->setBackground(target.background());
    m_memory->fillRect(m_rect, target.background().color());
    m_painter = m_memory.get();
}

CMemDC::~CMemDC()
{
    if (!m_bOffScreen) return;
    m_memory->end();
    m_target.save();
    m_target.resetTransform();
    m_target.drawPixmap(m_deviceRect.topLeft(), m_bitmap);
    m_target.restore();
}
