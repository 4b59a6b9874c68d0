// tests/shell/ToolbarIconsTest.cpp — the toolbar images: every button's command has an SVG file
// of its own on the 20 x 20 grid that renders at 20 and 40 pixels, commands without one get the
// neutral framed square, and the icon carries both sizes.
#include "shell/ToolbarIcons.h"

#include "shell/MainFrameBars.h"
#include "shell/WavorCommandIds.h"

#include "document/DocumentCommandIds.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QXmlStreamReader>
#include <vector>

namespace {

const QString kNeutralResource = QStringLiteral(":/toolbar/neutral.svg");

std::vector<unsigned> ButtonCommands()
{
    std::vector<unsigned> ids;
    for (const MainFrameBars::ToolbarDef& bar : MainFrameBars::kToolbars)
        for (unsigned id : bar.buttons)
            if (id != 0) ids.push_back(id);
    return ids;
}

// Pixels with any coverage at all.
int InkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

// The viewBox of the file's root <svg> element; empty when the file is no well-formed SVG.
QString ViewBoxOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    QString viewBox;
    if (xml.readNextStartElement() && xml.name() == QLatin1String("svg"))
        viewBox = xml.attributes().value(QLatin1String("viewBox")).toString();
    while (!xml.atEnd()) xml.readNext();
    return xml.hasError() ? QString() : viewBox;
}

}  // namespace

TEST(ToolbarIcons, EveryButtonHasAnImageOfItsOwnOnTheGrid)
{
    QSet<QString> resources;
    for (unsigned id : ButtonCommands()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(HasToolbarGlyph(id));
        const QString path = ToolbarGlyphResource(id);
        EXPECT_NE(path, kNeutralResource);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_EQ(ViewBoxOf(path), QStringLiteral("0 0 20 20")) << path.toStdString();
        resources.insert(path);
    }
    EXPECT_EQ(static_cast<size_t>(resources.size()), ButtonCommands().size());
}

TEST(ToolbarIcons, EveryButtonImageRendersAtBothSizes)
{
    const QImage neutral = DrawToolbarGlyph(0, 20).toImage();
    for (unsigned id : ButtonCommands()) {
        SCOPED_TRACE(id);
        for (int size : {20, 40}) {
            const QImage image = DrawToolbarGlyph(id, size).toImage();
            ASSERT_EQ(image.size(), QSize(size, size));
            // At least a tenth of the square carries ink, on a background left transparent.
            EXPECT_GE(InkedPixels(image), size * size / 10) << size;
            EXPECT_LT(InkedPixels(image), size * size) << size;
        }
        EXPECT_NE(DrawToolbarGlyph(id, 20).toImage(), neutral);
    }
}

TEST(ToolbarIcons, CommandsWithoutAnImageGetTheNeutralSquare)
{
    for (unsigned id : {0u, 1u, AppCmd::kFileNew, 0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(HasToolbarGlyph(id));
        EXPECT_EQ(ToolbarGlyphResource(id), kNeutralResource);
        EXPECT_EQ(ViewBoxOf(kNeutralResource), QStringLiteral("0 0 20 20"));
        for (int size : {20, 40}) {
            const QImage image = DrawToolbarGlyph(id, size).toImage();
            const int frame = size * 3 / 20, middle = size / 2;
            // A grey frame three grid units in from the edge around an empty middle.
            EXPECT_GT(qAlpha(image.pixel(frame, middle)), 128) << size;
            EXPECT_GT(qAlpha(image.pixel(middle, size - 1 - frame)), 128) << size;
            EXPECT_EQ(qAlpha(image.pixel(middle, middle)), 0) << size;
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
            const QRgb ink = image.pixel(frame, middle);
            EXPECT_EQ(qRed(ink), qGreen(ink)) << size;
        }
    }
}

TEST(ToolbarIcons, IconCarriesTheImageAtTwentyAndFortyPixels)
{
    for (unsigned id : {DocCmd::kPlayFile, AppCmd::kFileOpen, 0u}) {
        SCOPED_TRACE(id);
        const QIcon icon = ToolbarIcon(id);
        EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(20, 20), QSize(40, 40)}));
        for (int size : {20, 40})
            EXPECT_EQ(icon.pixmap(size, size).toImage(), DrawToolbarGlyph(id, size).toImage());
    }
}

// The icon draws its glyph only when asked, so each look it is asked for must still be right: a
// disabled button greys its glyph as the style greys any icon, a smaller size (a menu's) is the
// glyph scaled down, and a dense screen gets the 40-pixel drawing.
TEST(ToolbarIcons, EveryLookOfTheIconIsDrawnWhenAsked)
{
    const QIcon icon = ToolbarIcon(DocCmd::kPlayFile);
    const QPixmap normal = icon.pixmap(QSize(20, 20));
    const QPixmap disabled = icon.pixmap(QSize(20, 20), QIcon::Disabled);
    QStyleOption option(0);
    option.palette = QGuiApplication::palette();
    EXPECT_NE(disabled.toImage(), normal.toImage());
    EXPECT_EQ(
        disabled.toImage(),
        QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &option).toImage());
    EXPECT_EQ(icon.actualSize(QSize(16, 16)), QSize(16, 16));
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
    const QPixmap dense = icon.pixmap(QSize(20, 20), 2.0);
    EXPECT_EQ(dense.size(), QSize(40, 40));
    EXPECT_EQ(dense.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              DrawToolbarGlyph(DocCmd::kPlayFile, 40)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied));
}
