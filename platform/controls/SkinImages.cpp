// platform/controls/SkinImages.cpp — pictures are generated once per id and kept; they are small
// (at most 576 x 720 bytes) and identical on every call.
#include "SkinImages.h"

#include <QHash>
#include <QPainter>

#include <array>

namespace {

// Paints skin pictures from a table of colour pairs and picture ids. SkinBitmap looks an id up in
// its cache and on a miss has Draw find the set that owns it and build the tile or background. The
// cache is a static without a lock, so calls must not overlap on several threads.
constexpr std::array<SkinSet, 4> kSets{{
    {0xA54F03, 0xF7DEC8, 355, 287},
    {0x077826, 0xE9D5E7, 650, 649},
    {0x013E5A, 0x8CCCCC, 651, 648},
    {0x1B4B60, 0xCAD3D7, 654, 653},
}};
constexpr QSize kBackgroundSize(576, 720);
constexpr QSize kNarrowBackgroundSize(50, 720);  // set 4's background
constexpr QSize kTileSize(57, 114);

QColor Mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QImage Background(const SkinSet& set, QSize size)
{
    const QColor light = ColorFromRef(set.light), dark = ColorFromRef(set.dark);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Multiplying first keeps the division in doubles; y / height alone would be an integer 0.
        // Row 360 of 720 gets 0.075, plus 0.06 as a sixth row, so 0.135.
        const double t = 0.15 * y / size.height() + ((y % 6) == 0 ? 0.06 : 0.0);
        const QRgb row = Mix(light, dark, t).rgb();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) line[x] = row;
    }
    return image;
}

QImage Tile(const SkinSet& set)
{
    const QColor light = ColorFromRef(set.light), dark = ColorFromRef(set.dark);
    QImage image(kTileSize, QImage::Format_RGB32);
    for (int y = 0; y < kTileSize.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kTileSize.width(); ++x) {
            // Squares of 3 pixels alternate: in the top row x 0 gives 0.08 and x 3 gives 0.12.
            const bool weave = ((x / 3) + (y / 3)) % 2 == 0;
            line[x] = Mix(light, dark, weave ? 0.08 : 0.12).rgb();
        }
    }
    return image;
}

QImage Draw(int bitmapId)
{
    for (const SkinSet& set : kSets) {
        if (set.tileId == bitmapId) return Tile(set).convertToFormat(QImage::Format_Indexed8);
        if (set.backgroundId == bitmapId) {
            // This id repeats one from kSets, so both must change together.
            const QSize size = bitmapId == 654 ? kNarrowBackgroundSize : kBackgroundSize;
            return Background(set, size).convertToFormat(QImage::Format_Indexed8);
        }
    }
    return {};
}

}  // namespace

const SkinSet& GetSkinSet(int set)
{
    // Sets count from 1; 0 or 5 falls back to the first.
    return kSets[(set >= 1 && set <= 4) ? set - 1 : 0];
}

QImage SkinBitmap(int bitmapId)
{
    static QHash<int, QImage> cache;
    auto it = cache.find(bitmapId);
    // An unknown id caches a null image too. Callers get an implicitly shared copy, so painting on
    // it leaves the cached picture unchanged.
    if (it == cache.end()) it = cache.insert(bitmapId, Draw(bitmapId));
    return *it;
}
