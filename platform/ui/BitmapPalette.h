// platform/ui/BitmapPalette.h — a skin bitmap with the palette to draw it with.
// The bitmap comes from a Qt resource path (":/...") or a file. Its colour count is the
// number of entries of its colour table, or 2 to the power of its depth when it has none.
// Up to 256 colours, the palette is its colour table (opaque entries); above, the palette
// is empty, meaning "use the screen's colours".
#pragma once
#include <QImage>
#include <QList>
#include <QString>

// 1 when the bitmap was loaded (bitmap and palette set); 0 when it cannot be loaded (then
// both are left empty).
int LoadBitmapWithPalette(const QString& resourceName, QImage& bitmap, QList<QRgb>& palette);
