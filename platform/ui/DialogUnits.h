// platform/ui/DialogUnits.h — sizes given in dialog units: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height, so that a window
// sized in them grows with the user's font.
#pragma once
#include <QFontMetrics>
#include <QSize>

inline QSize DialogUnitsToPixels(const QFontMetrics& metrics, int x, int y)
{
    return QSize(x * metrics.averageCharWidth() / 4, y * metrics.height() / 8);
}
