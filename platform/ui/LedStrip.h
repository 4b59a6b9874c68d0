// platform/ui/LedStrip.h — the picture strip of the LED control (CLed), drawn at run time.
// 20 x 20 cells in 3 columns by 8 rows (60 x 160 pixels). Columns: lit (x 0), dark (x 20),
// grey (x 40). Rows: round red, green, yellow, blue (y 0, 20, 40, 60), then square in the same
// colours (y 80 ... 140). Pixels outside an LED are fully transparent, so the background shows.
#pragma once
#include <QImage>

inline constexpr int kLedCellSize = 20;
inline constexpr int kLedStripColumns = 3;
inline constexpr int kLedStripRows = 8;

// Draws a fresh strip (ARGB32 premultiplied).
QImage DrawLedStrip();
// The strip shared by every LED of the program; drawn on first use (GUI thread).
const QImage& LedStripImage();
