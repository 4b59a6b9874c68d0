// tests/platform/controls/RenderHelpers.h — painting a widget into an image to probe pixels.
#pragma once
#include <QImage>
#include <QWidget>

// The widget (with its children) as it paints over a plain background.
inline QImage RenderWidget(QWidget& w, const QColor& background = Qt::white)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QColor PixelAt(const QImage& image, QPoint p)
{
    return QColor(image.pixel(p));
}

// How many pixels of a rectangle have exactly this colour.
inline int CountColor(const QImage& image, const QRect& area, const QColor& color)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(image.pixel(x, y)) == color) ++n;
    return n;
}
