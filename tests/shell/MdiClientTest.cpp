// tests/shell/MdiClientTest.cpp — the tiled background of the MDI area and the child frame that
// always opens maximised.
#include "shell/ChildFrame.h"
#include "shell/MdiClient.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMdiArea>
#include <QPixmap>

namespace {

// The viewport as painted now.
QImage PaintedArea(QMdiArea& area)
{
    // Pending events are handled before the grab, so a resize made since the last call is
    // reflected. The fixed format makes pixel values comparable with those of the tile.
    area.show();
    QApplication::processEvents();
    return area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Samples a grid instead of every pixel: an area of 150 by 90 gives 30 columns and 13 rows. The
// remainder maps each point back into the tile, so x equal to the tile width must show column 0
// again. ASSERT leaves this helper at the first mismatch, giving one message instead of hundreds.
void ExpectTiledFromTopLeft(const QImage& painted, const QImage& tile)
{
    const QImage t = tile.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < painted.height(); y += 7)
        for (int x = 0; x < painted.width(); x += 5)
            ASSERT_EQ(painted.pixel(x, y), t.pixel(x % t.width(), y % t.height()))
                << "at " << x << "," << y;
}

}  // namespace

TEST(MdiClient, PaintsEachBitmapTiledFromTheTopLeftCorner)
{
    for (const int id : {CMdiClient::kPlainBackground, CMdiClient::kSkinnedBackground}) {
        SCOPED_TRACE(id);
        QMdiArea area;
        area.resize(150, 90);
        // Declared after the area it points to, so it is destroyed first.
        CMdiClient client(&area);
        ASSERT_TRUE(client.SetBitmap(id));
        ExpectTiledFromTopLeft(PaintedArea(area), client.Bitmap());
        // Enlarging fills the new area with tiles aligned to the existing ones.
        area.resize(301, 203);
        ExpectTiledFromTopLeft(PaintedArea(area), client.Bitmap());
    }
}

TEST(MdiClient, TheTwoBackgroundsDifferAndTheirTilesJoinWithoutSeams)
{
    const QImage plain = CMdiClient::LoadTileBitmap(CMdiClient::kPlainBackground);
    const QImage skinned = CMdiClient::LoadTileBitmap(CMdiClient::kSkinnedBackground);
    // The loop below uses the width as the limit for rows and columns alike, which relies on
    // square tiles.
    ASSERT_EQ(plain.size(), QSize(CMdiClient::kTileSize, CMdiClient::kTileSize));
    EXPECT_NE(plain, skinned);
    for (const QImage& tile : {plain, skinned}) {
        const int last = tile.width() - 1;
        for (int i = 0; i < tile.width(); ++i) {
            // Opposite edges stay close in colour, so the joins do not show.
            const QColor left = tile.pixelColor(0, i), right = tile.pixelColor(last, i);
            const QColor top = tile.pixelColor(i, 0), bottom = tile.pixelColor(i, last);
            // Lightness runs from 0 to 255, so 100 against 140 passes and 100 against 141 fails.
            // Hue is not compared.
            EXPECT_LE(std::abs(left.lightness() - right.lightness()), 40) << "row " << i;
            EXPECT_LE(std::abs(top.lightness() - bottom.lightness()), 40) << "column " << i;
        }
    }
}

TEST(MdiClient, AnUnknownBitmapLeavesTheDefaultBackground)
{
    QMdiArea area;
    // Taken before the client exists, so it is the area's untouched brush.
    const QBrush original = area.background();
    CMdiClient client(&area);
    // A valid bitmap goes in first, so the failing call has to remove it and not merely leave an
    // empty client unchanged.
    ASSERT_TRUE(client.SetBitmap(CMdiClient::kPlainBackground));
    EXPECT_FALSE(client.SetBitmap(4711));
    EXPECT_FALSE(client.HasBitmap());
    EXPECT_EQ(area.background().style(), original.style());
    EXPECT_TRUE(area.background().texture().isNull());
}

TEST(ChildFrame, ANewFrameOpensMaximisedEvenWhenTheOthersAreTiled)
{
    QMdiArea area;
    area.resize(640, 480);
    area.show();
    for (int i = 0; i < 2; ++i) area.addSubWindow(new QWidget)->show();
    // Tiling leaves the other windows unmaximised, so the new frame cannot take over that state
    // from the active one.
    area.tileSubWindows();
    auto* frame = new CChildFrame;
    frame->setWidget(new QWidget);
    // The area uses a QMdiSubWindow passed here directly, without wrapping it in another, and
    // takes ownership.
    area.addSubWindow(frame);
    frame->ActivateFrame();
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(area.activeSubWindow(), frame);
}
