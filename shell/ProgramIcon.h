// shell/ProgramIcon.h — the program's icon: a waveform glyph drawn for this program
// (resources/icons/Wavor32.svg, built into the program), rendered by Qt's SVG module at the
// sizes window managers and desktop menus ask for. Every window takes it as the application's
// window icon; the desktop entry names it and installs it into the user's icon theme.
#pragma once
#include <QByteArray>
#include <QIcon>
#include <QImage>

#include <array>

// The name under which the icon is installed and the desktop entry refers to it.
inline constexpr const char* kProgramIconName = "Wavor32";
// Pixels, square: the sizes rendered for windows and installed into the icon theme.
inline constexpr std::array<int, 7> kProgramIconSizes = {16, 22, 24, 32, 48, 128, 256};

// The SVG drawing as built in.
QByteArray ProgramIconSvg();
// The drawing rendered at sizePx square, transparent around it. Needs no display.
QImage ProgramIconImage(int sizePx);
// The icon with a pixmap for each of kProgramIconSizes (needs the application object).
QIcon ProgramIcon();
