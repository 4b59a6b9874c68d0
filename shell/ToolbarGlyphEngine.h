// shell/ToolbarGlyphEngine.h — the icon engine of a toolbar button: it holds the command's
// glyph at 20 and 40 pixels, as an icon of two pixmaps would, but draws each only when a button
// first asks for that size. At start the program builds every toolbar and every button's icon;
// parsing and rendering all the SVG files then was a large share of the wait for the first
// window, although hidden toolbars and dense-screen sizes are often never shown.
#pragma once
#include <QIconEngine>
#include <QPixmap>

class CToolbarGlyphEngine : public QIconEngine {
public:
    explicit CToolbarGlyphEngine(unsigned commandId);

    static constexpr int kSmall = 20;  // pixels, square
    static constexpr int kLarge = 40;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    // The glyph size an icon of two pixmaps would pick for a request of `pixels` square: the
    // smaller one that is at least as large, else the larger one.
    static int GlyphSizeFor(const QSize& pixels);
    const QPixmap& Glyph(int sizePx);  // drawn on first use
    // The glyph for a request of `pixels`, scaled down when it is larger, in the mode's look.
    QPixmap Render(const QSize& pixels, QIcon::Mode mode);

    unsigned m_commandId;
    QPixmap m_small;
    QPixmap m_large;
};
