// shell/ToolbarIcons.h — the toolbar button images, drawn in code: a simple glyph per command
// (transport symbols, folder, disk, response curves of the filters, ...) on a transparent
// square. Commands without a glyph of their own get a neutral framed square, so every button
// shows something.
#pragma once
#include <QIcon>
#include <QPixmap>

// The glyph of a toolbar command at `sizePx` square pixels.
QPixmap DrawToolbarGlyph(unsigned commandId, int sizePx);
// An icon holding the glyph at 20 pixels and twice that for dense screens.
QIcon ToolbarIcon(unsigned commandId);
// True when the command has a glyph of its own (not the neutral square).
bool HasToolbarGlyph(unsigned commandId);
