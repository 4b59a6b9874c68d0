// tests/platform/BitmapPaletteTest.cpp — the tests of BitmapPalette.
#include "platform/ui/BitmapPalette.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// A 4 x 2 indexed image with four colours, one of them half transparent.
QImage IndexedImage()
{
    QImage image(4, 2, QImage::Format_Indexed8);
    image.setColorTable(
        {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgba(10, 20, 30, 128)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, (x + y) % 4);
    return image;
}

}  // namespace

TEST(LoadBitmapWithPalette, FewColoursGiveTheColourTableAsPalette)
{
    for (const char* format : {"png", "bmp"}) {
        SCOPED_TRACE(format);
        const QString path = TestFolder() + "/skin." + format;
        ASSERT_TRUE(IndexedImage().save(path, format));
        QImage bitmap;
        QList<QRgb> palette;
        ASSERT_EQ(LoadBitmapWithPalette(path, bitmap, palette), 1);
        EXPECT_EQ(bitmap.size(), QSize(4, 2));
        ASSERT_GE(palette.size(), 4);
        ASSERT_LE(palette.size(), 256);
        EXPECT_EQ(palette[0], qRgb(255, 0, 0));
        EXPECT_EQ(palette[2], qRgb(0, 0, 255));
        if (QString(format) == "png") {
            EXPECT_EQ(palette[3], qRgb(10, 20, 30));  // no alpha in a palette entry
        }
        EXPECT_EQ(bitmap.pixel(1, 1), bitmap.color(2));
    }
}

TEST(LoadBitmapWithPalette, ManyColoursGiveAnEmptyPalette)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    const QString path = TestFolder() + "/true colour.png";
    ASSERT_TRUE(image.save(path));
    QImage bitmap;
    QList<QRgb> palette{qRgb(9, 9, 9)};
    ASSERT_EQ(LoadBitmapWithPalette(path, bitmap, palette), 1);
    EXPECT_FALSE(bitmap.isNull());
    EXPECT_TRUE(palette.isEmpty());
}

TEST(LoadBitmapWithPalette, MissingOrBrokenBitmapsLoadNothing)
{
    const QString broken = TestFolder() + "/broken.png";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n not really");
    file.close();
    for (const QString& path : {TestFolder() + "/missing.bmp", broken, QString(":/no/such")}) {
        SCOPED_TRACE(path.toStdString());
        QImage bitmap = IndexedImage();
        QList<QRgb> palette{qRgb(9, 9, 9)};
        EXPECT_EQ(LoadBitmapWithPalette(path, bitmap, palette), 0);
        EXPECT_TRUE(bitmap.isNull());
        EXPECT_TRUE(palette.isEmpty());
    }
}
