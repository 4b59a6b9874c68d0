// shell/ToolbarGlyphEngine.cpp
#include "ToolbarGlyphEngine.h"

#include "ToolbarIcons.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CToolbarGlyphEngine::CToolbarGlyphEngine(unsigned commandId) : m_commandId(commandId) {}

int CToolbarGlyphEngine::GlyphSizeFor(const QSize& pixels)
{
    // Compares areas, not sides: 20 x 20 is 400 pixels, so 16 x 16 (256) and 30 x 10 (300) take
    // the small glyph, while 24 x 24 (576) takes the large one.
    return pixels.width() * pixels.height() <= kSmall * kSmall ? kSmall : kLarge;
}

const QPixmap& CToolbarGlyphEngine::Glyph(int sizePx)
{
    QPixmap& glyph = sizePx == kSmall ? m_small : m_large;
    // A null pixmap means "not drawn yet"; the result stays in the member, so each size is
    // rendered once per engine.
    if (glyph.isNull()) glyph = DrawToolbarGlyph(m_commandId, sizePx);
    return glyph;
}

QPixmap CToolbarGlyphEngine::Render(const QSize& pixels, QIcon::Mode mode)
{
    if (pixels.isEmpty()) return {};
    // Works on a copy, so scaling below never alters the stored glyph. Glyphs only shrink: a 24 x
    // 24 request gets the 40-pixel glyph reduced to 24, a 64 x 64 request gets it at 40.
    QPixmap result = Glyph(GlyphSizeFor(pixels));
    if (result.width() > pixels.width() || result.height() > pixels.height())
        result = result.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode == QIcon::Normal) return result;
    // Disabled and selected looks come from the style, as for any icon.
    QStyleOption option(0);
    option.palette = QGuiApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, result, &option);
}

QPixmap CToolbarGlyphEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State)
{
    return Render(size, mode);
}

QPixmap CToolbarGlyphEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                                          qreal scale)
{
    // At scale 2 a 20 x 20 size asks for 40 x 40 pixels and so gets the large glyph; the ratio set
    // next makes it count as 20 x 20 again when drawn.
    QPixmap result = Render(size * scale, mode);
    result.setDevicePixelRatio(scale);
    return result;
}

void CToolbarGlyphEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                                QIcon::State state)
{
    const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QPixmap shown = scaledPixmap(rect.size(), mode, state, scale);
    // The glyph may be smaller than the rectangle, so it is centred at its own logical size
    // instead of being stretched to fill it.
    const QSize logical = shown.deviceIndependentSize().toSize();
    painter->drawPixmap(
        QRect(rect.center() - QPoint(logical.width() / 2, logical.height() / 2), logical), shown);
}

QSize CToolbarGlyphEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // Must follow the same choice and shrinking as Render, or the size reported would differ from
    // the pixmap delivered.
    QSize actual(GlyphSizeFor(size), GlyphSizeFor(size));
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QList<QSize> CToolbarGlyphEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {QSize(kSmall, kSmall), QSize(kLarge, kLarge)};
}

QIconEngine* CToolbarGlyphEngine::clone() const
{
    // The copy takes along the glyphs already drawn; the caller owns the new engine.
    return new CToolbarGlyphEngine(*this);
}

QString CToolbarGlyphEngine::key() const
{
    return QStringLiteral("CToolbarGlyphEngine");
}
