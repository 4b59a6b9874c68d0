// platform/ui/MemDC.h — CMemDC, flicker-free drawing: callers draw through it, in the target's own
// coordinates, into an off-screen pixmap of the area being painted (filled first with the
// target's background colour), and the destructor copies that pixmap onto the target at the
// same place. On a printer there is nothing to flicker: the object hands out the target itself
// and copies nothing. GUI thread only.
//
//     void Widget::paintEvent(QPaintEvent*) {
//         QPainter painter(this);
//         CMemDC dc(painter);           // the clip box, or the whole surface without clipping
//         dc->drawLine(...);            // as on any painter
//     }                                 // the picture appears here
#pragma once
#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <memory>

class CMemDC {
public:
    // rect: the area in the target's logical coordinates; null: the target's clip box (its
    // whole surface when it does not clip).
    explicit CMemDC(QPainter& target, const QRect& rect = QRect());
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    QPainter* operator->() { return m_painter; }
    QPainter& Painter() { return *m_painter; }
    bool IsOffScreen() const { return m_bOffScreen; }
    QRect Rect() const { return m_rect; }

    // True for painters on a printing device (a printer or a PDF writer).
    static bool IsPrinting(const QPainter& painter);

private:
    QPainter& m_target;
    QRect m_rect;
    QRect m_deviceRect;  // m_rect in the target's device pixels
    bool m_bOffScreen;
    QPixmap m_bitmap;
    std::unique_ptr<QPainter> m_memory;
    QPainter* m_painter;  // the memory painter, or the target when printing
};
