// platform/ui/DibSection.h — CDIBSectionLite, a device-independent bitmap: a copy of the caller's
// header and colour table and the pixel memory in the bitmap's own layout (rows padded to 32
// bits, bottom-up when the height is positive), drawn stretched onto a painter without
// smoothing. The spectrogram of a waveform pane writes its 24-bit pixels straight into Bits()
// (blue, green, red per pixel, DibBytesPerLine bytes per row) and stretches the image onto the
// screen or the printer. A bitmap without a colour table carries the standard 256-colour
// palette, which only palette-based displays would use. GUI thread only.
#pragma once
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <vector>

class QImage;
class QPainter;

// The header fields the bitmap uses, named as the bitmap format names them.
struct BITMAPINFOHEADER {
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // positive: bottom-up rows; negative: top-down
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0;  // kBiRgb or kBiBitfields
    uint32_t biSizeImage = 0;    // bytes of pixels; 0: height x line size
    uint32_t biClrUsed = 0;      // colour-table entries in use; 0: all the depth allows
};
// One colour-table entry (for BI_BITFIELDS the three masks, stored in the same four bytes).
struct RGBQUAD {
    uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiBitfields = 3;

// Bytes of one pixel line of a bitmap: ((width x bits + 31) / 32) x 4.
constexpr int DibBytesPerLine(int width, int bitsPerPixel)
{
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

class CDIBSectionLite {
public:
    static constexpr int kMaxColours = 256;

    CDIBSectionLite();
    ~CDIBSectionLite();
    CDIBSectionLite(const CDIBSectionLite&) = delete;
    CDIBSectionLite& operator=(const CDIBSectionLite&) = delete;

    // Empties the object: no pixels, no header, no colours, no palette.
    void DeleteObject();
    // Makes the bitmap: copies the header and the colour table (ColourEntries of it), allocates
    // the pixels and copies `bits` into them when given (the header's image size, or height x
    // line size when that is 0). False, with the object empty, for a size or depth it cannot
    // hold (a width or height of 0, more than 32 bits, an image larger than 256 MB).
    bool SetBitmap(const BITMAPINFOHEADER& header, const RGBQUAD* colours, const void* bits);
    // Draws the whole bitmap into (x, y, width, height), stretched without smoothing. Returns
    // the number of rows drawn (the bitmap's height), 0 when the object is empty. The palette
    // is never realised: the painter's surface is a true-colour one.
    int Stretch(QPainter& target, int x, int y, int width, int height,
                bool forceBackground = false);

    bool IsEmpty() const { return m_bits.empty(); }
    uint8_t* Bits() { return m_bits.empty() ? nullptr : m_bits.data(); }
    const uint8_t* Bits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    int Width() const { return m_header.biWidth; }
    int Height() const { return m_header.biHeight < 0 ? -m_header.biHeight : m_header.biHeight; }
    int BytesPerLine() const { return DibBytesPerLine(m_header.biWidth, m_header.biBitCount); }
    const BITMAPINFOHEADER& Header() const { return m_header; }
    int ColourEntries() const { return m_nColourEntries; }
    const std::vector<RGBQUAD>& ColourTable() const { return m_colours; }
    // The palette the bitmap carries: its colour table, or the standard palette without one.
    const std::vector<quint32>& Palette() const { return m_palette; }
    // The bitmap as a top-down 32-bit image (rows as they appear on screen).
    QImage ToImage() const;

    // Colour-table entries of a header: 1 bit 2, 4 bits 16, 8 bits 256, 16 and 32 bits 3 with
    // BI_BITFIELDS (else 0), any other depth 0; a biClrUsed that is set and not above that wins.
    static int NumColourEntries(const BITMAPINFOHEADER& header);
    // The standard 256-colour palette (0x00BBGGRR): ten static colours, the 6 x 6 x 6 colour
    // cube of the levels 0, 44, 86, 135, 192, 255, a grey ramp of twenty, ten static colours.
    static const std::array<quint32, 256>& StandardPalette();

private:
    BITMAPINFOHEADER m_header;
    std::vector<RGBQUAD> m_colours;
    int m_nColourEntries = 0;
    std::vector<uint8_t> m_bits;
    std::vector<quint32> m_palette;
};
