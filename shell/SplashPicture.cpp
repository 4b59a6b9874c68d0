// shell/SplashPicture.cpp
#include "SplashPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QResource>
#include <cmath>

namespace {

// Draws the splash picture in layers, the gradient, the grid and then the trace, and converts it
// to and from plain rows of bytes. SplashPicturePixels flattens a picture; BuiltSplashPicture
// turns such bytes back into an image, or draws afresh when their size does not fit. Both rely on
// kRowBytes, so size and pixel format must change together.
void DrawGrid(QPainter& painter, int size)
{
    painter.setPen(QPen(QColor(0x2E, 0x4C, 0x7A), 1));
    for (int step = size / 12, x = step; x < size; x += step) painter.drawLine(x, 0, x, size);
    for (int step = size / 12, y = step; y < size; y += step) painter.drawLine(0, y, size, y);
}

// A decaying tone burst: the kind of trace the program shows.
QPainterPath WaveTrace(int size)
{
    QPainterPath path;
    const double centre = size * 0.58;
    for (int x = 0; x <= size; ++x) {
        const double t = double(x) / size;
        // The second factor is 0 at the left edge, so the trace starts on the centre line, swells
        // quickly and then fades.
        const double envelope = std::exp(-3.0 * t) * (1.0 - std::exp(-40.0 * t));
        // Fourteen cycles span the width. The wave is subtracted because y grows downwards.
        const double y = centre - size * 0.3 * envelope * std::sin(2.0 * M_PI * 14.0 * t);
        if (x == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

}  // namespace

QImage DrawSplashPicture()
{
    constexpr int size = kSplashPictureSize;
    QImage picture(size, size, QImage::Format_RGB32);  // the painter's fastest format
    {
        // The inner block ends the painter before the image is converted.
        QPainter painter(&picture);
        QLinearGradient field(0, 0, 0, size);
        field.setColorAt(0.0, QColor(0x0B, 0x1A, 0x33));
        field.setColorAt(1.0, QColor(0x12, 0x2F, 0x55));
        painter.fillRect(picture.rect(), field);
        DrawGrid(painter, size);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath trace = WaveTrace(size);
        painter.setPen(QPen(QColor(0x4F, 0xC3, 0xF7, 90), 7));  // glow
        painter.drawPath(trace);
        painter.setPen(QPen(QColor(0xE1, 0xF5, 0xFE), 2));
        painter.drawPath(trace);
    }
    return picture.convertToFormat(QImage::Format_RGB888);  // 24 bits, as the bitmap was
}

namespace {
constexpr int kRowBytes = kSplashPictureSize * 3;
}

QByteArray SplashPicturePixels(const QImage& picture)
{
    QByteArray pixels;
    pixels.reserve(kRowBytes * kSplashPictureSize);
    // QImage pads each row to a multiple of four bytes, here 1566 to 1568. Copying row by row
    // drops the two padding bytes. The picture must be RGB888 and 522 pixels wide.
    for (int y = 0; y < picture.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(picture.constScanLine(y)), kRowBytes);
    return pixels;
}

QImage BuiltSplashPicture()
{
    const QByteArray pixels =
        QResource(QStringLiteral(":/splash/SplashPicture.rgb")).uncompressedData();
    // A missing resource gives no bytes and also ends up here.
    if (pixels.size() != kRowBytes * kSplashPictureSize) return DrawSplashPicture();
    // This constructor only borrows the buffer, so copy() is needed before pixels is destroyed.
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), kSplashPictureSize,
                  kSplashPictureSize, kRowBytes, QImage::Format_RGB888)
        .copy();
}
