// tests/platform/ui/DrawingHelpersTest.cpp — the device-independent bitmap (line sizes, colour
// entries, a bottom-up 24-bit picture stretched without smoothing) and the off-screen drawing
// context (a partial repaint leaves the rest alone; a PDF target is drawn on directly).
#include "platform/ui/DibSection.h"
#include "platform/ui/MemDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

struct LineCase {
    int width, bits, bytes;
};

struct EntriesCase {
    const char* name;
    uint16_t bits;
    uint32_t compression, clrUsed;
    int entries;
};

// A 24-bit bottom-up bitmap whose memory row r (the picture's row height - 1 - r) has the
// colour of its row number in red and its column number in green.
void MakeGradient(CDIBSectionLite& dib, int width, int height)
{
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = 24;
    EXPECT_TRUE(dib.SetBitmap(header, nullptr, nullptr));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            uint8_t* p = dib.Bits() + r * dib.BytesPerLine() + 3 * c;
            p[0] = 7;                // blue
            p[1] = uint8_t(c * 10);  // green
            p[2] = uint8_t(r * 10);  // red
        }
}

}  // namespace

TEST(DibSection, LineSizeIsPaddedTo32Bits)
{
    // clang-format off
    const LineCase cases[] = {{10, 24, 32}, {1, 1, 4}, {8, 8, 8}, {1, 24, 4}, {33, 1, 8}, {3, 16, 8}};
    // clang-format on
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.bits);
        EXPECT_EQ(DibBytesPerLine(c.width, c.bits), c.bytes);
    }
    // The line size is QImage's, so the pixel memory can be drawn without a copy.
    EXPECT_EQ(QImage(10, 1, QImage::Format_BGR888).bytesPerLine(), DibBytesPerLine(10, 24));
}

TEST(DibSection, CountsColourEntriesByDepth)
{
    // clang-format off
    const EntriesCase cases[] = {
        {"1 bit",               1,  kBiRgb,       0,   2},
        {"4 bits",              4,  kBiRgb,       0,   16},
        {"8 bits",              8,  kBiRgb,       0,   256},
        {"8 bits, 20 used",     8,  kBiRgb,       20,  20},
        {"8 bits, 300 used",    8,  kBiRgb,       300, 256},
        {"16 bits, bit fields", 16, kBiBitfields, 0,   3},
        {"16 bits",             16, kBiRgb,       0,   0},
        {"24 bits",             24, kBiRgb,       0,   0},
        {"24 bits, 5 used",     24, kBiRgb,       5,   0},
        {"32 bits, bit fields", 32, kBiBitfields, 0,   3},
    };
    // clang-format on
    for (const EntriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFOHEADER header;
        header.biBitCount = c.bits;
        header.biCompression = c.compression;
        header.biClrUsed = c.clrUsed;
        EXPECT_EQ(CDIBSectionLite::NumColourEntries(header), c.entries);
    }
}

TEST(DibSection, AnEmptyObjectDrawsNothing)
{
    CDIBSectionLite dib;
    QImage surface(20, 20, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter painter(&surface);
    EXPECT_EQ(dib.Stretch(painter, 0, 0, 20, 20), 0);
    painter.end();
    EXPECT_EQ(surface.pixel(10, 10), qRgb(255, 255, 255));

    BITMAPINFOHEADER zeroWidth;
    zeroWidth.biHeight = 4;
    EXPECT_FALSE(dib.SetBitmap(zeroWidth, nullptr, nullptr));
    EXPECT_TRUE(dib.IsEmpty());
}

TEST(DibSection, BottomUpRowsStretchWithoutSmoothing)
{
    CDIBSectionLite dib;
    MakeGradient(dib, 5, 4);
    ASSERT_FALSE(dib.IsEmpty());
    EXPECT_EQ(dib.Palette().size(), 256u);  // the standard palette of a bitmap without a table
    QImage surface(60, 50, QImage::Format_RGB32);
    surface.fill(Qt::black);
    QPainter painter(&surface);
    EXPECT_EQ(dib.Stretch(painter, 5, 2, 50, 40), 4);
    painter.end();
    // Each bitmap pixel covers 10 x 10 target pixels; the bottom picture row is memory row 0.
    for (int pictureRow = 0; pictureRow < 4; ++pictureRow)
        for (int column = 0; column < 5; ++column) {
            const int memoryRow = 3 - pictureRow;
            const QRgb expected = qRgb(memoryRow * 10, column * 10, 7);
            for (int dy : {0, 9})
                for (int dx : {0, 9})
                    EXPECT_EQ(surface.pixel(5 + column * 10 + dx, 2 + pictureRow * 10 + dy),
                              expected)
                        << pictureRow << "," << column;
        }
    EXPECT_EQ(surface.pixel(4, 2), qRgb(0, 0, 0));  // outside the rectangle
    EXPECT_EQ(surface.pixel(55, 41), qRgb(0, 0, 0));
}

TEST(DibSection, IndexedPixelsTakeTheirTableColours)
{
    BITMAPINFOHEADER header;
    header.biWidth = 3;
    header.biHeight = -1;  // top-down
    header.biBitCount = 4;
    RGBQUAD table[16];
    table[2].rgbRed = 200;
    table[5].rgbGreen = 100;
    const uint8_t bits[4] = {0x25, 0x00, 0, 0};  // pixels 2, 5, 0
    CDIBSectionLite dib;
    ASSERT_TRUE(dib.SetBitmap(header, table, bits));
    ASSERT_EQ(dib.Palette().size(), 16u);
    EXPECT_EQ(dib.Palette()[2], 200u);
    const QImage image = dib.ToImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 100, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 0));
}

TEST(MemDC, APartialRepaintCoversOnlyTheClipBox)
{
    QImage surface(40, 40, QImage::Format_RGB32);
    surface.fill(Qt::blue);
    QPainter painter(&surface);
    painter.setBackground(Qt::white);
    painter.setClipRect(QRect(10, 10, 10, 10));
    {
        CMemDC dc(painter);
        EXPECT_TRUE(dc.IsOffScreen());
        EXPECT_EQ(dc.Rect(), QRect(10, 10, 10, 10));
        dc->fillRect(QRect(15, 15, 100, 100), Qt::red);     // reaches past the clip box
        EXPECT_EQ(surface.pixel(15, 15), qRgb(0, 0, 255));  // nothing shows before the end
    }
    painter.end();
    EXPECT_EQ(surface.pixel(10, 10), qRgb(255, 255, 255));  // the background fill
    EXPECT_EQ(surface.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(19, 19), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(20, 20), qRgb(0, 0, 255));  // outside: untouched
    EXPECT_EQ(surface.pixel(9, 12), qRgb(0, 0, 255));
}

TEST(MemDC, APrinterIsDrawnOnDirectly)
{
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("page.pdf"));
    QPainter painter(&pdf);
    CMemDC dc(painter, QRect(0, 0, 100, 100));
    EXPECT_FALSE(dc.IsOffScreen());
    EXPECT_EQ(&dc.Painter(), &painter);
}
