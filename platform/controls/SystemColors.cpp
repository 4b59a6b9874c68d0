// platform/controls/SystemColors.cpp — named desktop colours from a palette.
#include "SystemColors.h"

QColor SystemColor(SysColor color, const QPalette& palette)
{
    switch (color) {
        case SysColor::Window:
            return palette.color(QPalette::Base);
        case SysColor::WindowText:
            return palette.color(QPalette::Text);
        case SysColor::WindowFrame:
            return palette.color(QPalette::Shadow);
        case SysColor::Highlight:
            return palette.color(QPalette::Highlight);
        case SysColor::ButtonFace:
            return palette.color(QPalette::Button);
        case SysColor::ButtonShadow:
            return palette.color(QPalette::Dark);
        case SysColor::DarkShadow:
            return palette.color(QPalette::Shadow);
        case SysColor::ButtonHighlight:
            return palette.color(QPalette::Light);
        case SysColor::Light:
            return palette.color(QPalette::Midlight);
        case SysColor::Menu:
            return palette.color(QPalette::Window);
    }
    return QColor();
}
