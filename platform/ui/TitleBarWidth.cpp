// platform/ui/TitleBarWidth.cpp — the title bar's needs, in the application's font.
#include "TitleBarWidth.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kTitleButtons = 4;     // icon or menu, minimise, maximise, close
constexpr int kSmallestButton = 16;  // pixels: a title-bar button at least this wide ...
constexpr int kButtonSpacing = 8;    // ... with this much room around it
constexpr int kTextPadding = 12;     // pixels on each side of the title's text

}  // namespace

int TitleBarWidth(const QWidget& window)
{
    if (window.windowTitle().isEmpty()) return 0;
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int button =
        std::max(window.style()->pixelMetric(QStyle::PM_TitleBarButtonSize), kSmallestButton) +
        kButtonSpacing;
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 2 * kTextPadding +
           kTitleButtons * button;
}

void KeepTitleWhole(QWidget& window)
{
    const int width = TitleBarWidth(window);
    window.setMinimumWidth(std::max(window.minimumWidth(), width));
    if (window.width() < width) window.resize(width, window.height());
}
