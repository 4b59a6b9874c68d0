// platform/ui/ColorRef.h — colours as the settings, skins and controls store them: one 32-bit
// value 0x00BBGGRR, red in the low byte (the top byte is ignored), to a QColor and back.
#pragma once
#include <QColor>
#include <QtGlobal>

inline QColor ColorFromRef(quint32 colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// The stored value of red, green and blue, each 0..255.
constexpr quint32 RefFromRgb(int red, int green, int blue)
{
    return quint32(red) | quint32(green) << 8 | quint32(blue) << 16;
}

inline quint32 RefFromColor(const QColor& color)
{
    return RefFromRgb(color.red(), color.green(), color.blue());
}
