// shell/SplashPicture.h — the splash window's picture: a dark blue field with a glowing waveform
// across the middle and a faint frequency grid, drawn with QPainter, 24 bits per pixel. Its wide
// antialiased strokes took longer to draw than the main window's menus and toolbars to build, so
// the build draws it once (the splash_picture tool, shell/SplashPictureTool.cpp) into plain
// pixels that are built into the program uncompressed (decoding a PNG of it cost as much again),
// and the splash window shows those.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

inline constexpr int kSplashPictureSize = 522;  // pixels, square

// Draws the picture.
QImage DrawSplashPicture();
// The picture built into the program (resource ":/splash/SplashPicture.rgb"); drawn anew when
// the program was built without it.
QImage BuiltSplashPicture();
// The picture's plain form: rows of red, green, blue bytes, top row first, no padding.
QByteArray SplashPicturePixels(const QImage& picture);
