// platform/controls/SystemColors.h — the desktop's named colours that the controls draw with,
// read from a palette (the application's by default). A change of the desktop's colours reaches
// the controls at their next paint.
#pragma once
#include <QApplication>
#include <QColor>
#include <QPalette>

enum class SysColor {
    Window,           // background of edit and list boxes
    WindowText,       // their text
    WindowFrame,      // outlines drawn around shapes
    Highlight,        // selection background
    ButtonFace,       // face of buttons and dialogs
    ButtonShadow,     // shaded edge of a raised part
    DarkShadow,       // the darkest edge
    ButtonHighlight,  // the lit edge
    Light,            // between face and lit edge
    Menu,             // background of menus and static texts
};

QColor SystemColor(SysColor color, const QPalette& palette = QApplication::palette());
