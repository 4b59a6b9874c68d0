// shell/MdiClient.h — CMdiClient, the tiled background behind the document windows. It attaches
// to the main frame's MDI area and paints a bitmap tiled from the area's top-left corner, so
// that resizing reveals or hides whole tiles at the right and bottom edges only. Without a
// bitmap the area keeps its default background.
//
// The bitmaps are drawn by the program itself: 215, the plain background (used with the
// settings' default colours), and 680, the skinned one.
#pragma once
#include <QImage>

class QMdiArea;

class CMdiClient {
public:
    static constexpr int kPlainBackground = 215;
    static constexpr int kSkinnedBackground = 680;
    static constexpr int kTileSize = 64;  // pixels, both bitmaps

    explicit CMdiClient(QMdiArea* area);

    // Replaces the tile by the bitmap of the id; false (and the default background) when there
    // is no such bitmap.
    bool SetBitmap(int bitmapId);
    bool HasBitmap() const { return !m_tile.isNull(); }
    const QImage& Bitmap() const { return m_tile; }

    // The tile of a bitmap id; a null image for an unknown id.
    static QImage LoadTileBitmap(int bitmapId);

private:
    QMdiArea* m_area;
    QImage m_tile;
};
