// platform/ui/BitmapPalette.cpp — loading a skin bitmap and its palette.
#include "BitmapPalette.h"

namespace {

constexpr qint64 kMaxPaletteColours = 256;

qint64 ColourCount(const QImage& image)
{
    if (image.colorCount() > 0) return image.colorCount();
    return image.depth() >= 32 ? (qint64(1) << 32) : (qint64(1) << image.depth());
}

// The colour table with its alpha dropped: a palette entry is red, green and blue only.
// A grey-scale image has no table of its own: its palette is the grey ramp.
QList<QRgb> OpaqueColourTable(const QImage& image)
{
    QList<QRgb> colours = image.colorTable();
    if (colours.isEmpty() && image.format() == QImage::Format_Grayscale8) {
        for (int level = 0; level < 256; ++level) colours.append(qRgb(level, level, level));
    }
    for (QRgb& colour : colours) colour = qRgb(qRed(colour), qGreen(colour), qBlue(colour));
    return colours;
}

}  // namespace

int LoadBitmapWithPalette(const QString& resourceName, QImage& bitmap, QList<QRgb>& palette)
{
    bitmap = QImage();
    palette.clear();
    QImage image(resourceName);
    if (image.isNull()) return 0;
    if (ColourCount(image) <= kMaxPaletteColours) palette = OpaqueColourTable(image);
    bitmap = std::move(image);
    return 1;
}
