// shell/ToolbarIcons.h — the toolbar button images: an SVG file per command (transport symbols,
// folder, disk, response curves of the filters, ...) drawn on a 20 x 20 grid and built into the
// program as resources. Commands without an image of their own get a neutral framed square, so
// every button shows something.
#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>

// The glyph of a toolbar command at `sizePx` square pixels, on a transparent square.
QPixmap DrawToolbarGlyph(unsigned commandId, int sizePx);
// An icon holding the glyph at 20 pixels and twice that for dense screens, each drawn when a
// button first shows it.
QIcon ToolbarIcon(unsigned commandId);
// True when the command has a glyph of its own (not the neutral square).
bool HasToolbarGlyph(unsigned commandId);
// The resource path (":/toolbar/<name>.svg") of the command's image; the neutral square's for a
// command without one.
QString ToolbarGlyphResource(unsigned commandId);
