// platform/ui/DibSection.cpp — the bitmap's memory, its palette and its stretched drawing.
#include "DibSection.h"

#include "ColorRef.h"

#include <QImage>
#include <QPainter>

#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kMaxImageBytes = 256u * 1024u * 1024u;

uint32_t MaskOf(const RGBQUAD& entry)
{
    return uint32_t(entry.rgbBlue) | uint32_t(entry.rgbGreen) << 8 | uint32_t(entry.rgbRed) << 16 |
           uint32_t(entry.rgbReserved) << 24;
}

// The masked part of a pixel value scaled to 0..255.
int Component(uint32_t value, uint32_t mask)
{
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    const uint32_t part = (value & mask) >> shift;
    const uint32_t top = (width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1);
    return int(uint64_t(part) * 255 / top);
}

struct Masks {
    uint32_t red, green, blue;
};

Masks MasksOf(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& table)
{
    if (header.biCompression == kBiBitfields && table.size() >= 3)
        return {MaskOf(table[0]), MaskOf(table[1]), MaskOf(table[2])};
    if (header.biBitCount == 16) return {0x7C00, 0x03E0, 0x001F};
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

}  // namespace

CDIBSectionLite::CDIBSectionLite() = default;

CDIBSectionLite::~CDIBSectionLite()
{
    DeleteObject();
}

void CDIBSectionLite::DeleteObject()
{
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_header = BITMAPINFOHEADER{};
    m_colours.clear();
    m_nColourEntries = 0;
    m_palette.clear();
}

int CDIBSectionLite::NumColourEntries(const BITMAPINFOHEADER& header)
{
    int entries = 0;
    switch (header.biBitCount) {
        case 1:
            entries = 2;
            break;
        case 4:
            entries = 16;
            break;
        case 8:
            entries = 256;
            break;
        case 16:
        case 32:
            entries = header.biCompression == kBiBitfields ? 3 : 0;
            break;
        default:
            entries = 0;
            break;
    }
    if (header.biClrUsed != 0 && header.biClrUsed <= uint32_t(entries))
        entries = int(header.biClrUsed);
    return entries;
}

const std::array<quint32, 256>& CDIBSectionLite::StandardPalette()
{
    static const std::array<quint32, 256> palette = [] {
        // clang-format off
        const quint32 low[10] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000,
                                 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6};
        const quint32 high[10] = {0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00,
                                  0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        constexpr int kLevels[6] = {0, 44, 86, 135, 192, 255};
        // clang-format on
        std::array<quint32, 256> p{};
        size_t i = 0;
        for (quint32 c : low) p[i++] = c;
        for (int r : kLevels)
            for (int g : kLevels)
                for (int b : kLevels) p[i++] = RefFromRgb(r, g, b);
        for (int k = 1; k <= 20; ++k) {
            const int grey = k * 255 / 21;
            p[i++] = RefFromRgb(grey, grey, grey);
        }
        for (quint32 c : high) p[i++] = c;
        return p;
    }();
    return palette;
}

bool CDIBSectionLite::SetBitmap(const BITMAPINFOHEADER& header, const RGBQUAD* colours,
                                const void* bits)
{
    DeleteObject();
    const int depth = header.biBitCount;
    const bool knownDepth =
        depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
    const int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : header.biHeight;
    if (!knownDepth || header.biWidth <= 0 || height == 0) return false;
    const uint64_t line = uint64_t(((int64_t(header.biWidth) * depth + 31) / 32) * 4);
    const uint64_t size = line * uint64_t(height);
    if (size > kMaxImageBytes) return false;

    m_header = header;
    m_nColourEntries = NumColourEntries(header);
    if (m_nColourEntries > 0) {
        m_colours.assign(size_t(m_nColourEntries), RGBQUAD{});
        if (colours) std::memcpy(m_colours.data(), colours, sizeof(RGBQUAD) * m_colours.size());
    }
    m_bits.assign(size_t(size), 0);
    if (bits) {
        const uint64_t given = header.biSizeImage != 0 ? header.biSizeImage : size;
        std::memcpy(m_bits.data(), bits, size_t(std::min(given, size)));
    }
    if (m_nColourEntries > 0 && depth <= 8) {
        for (const RGBQUAD& c : m_colours)
            m_palette.push_back(RefFromRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
    } else {
        const auto& standard = StandardPalette();
        m_palette.assign(standard.begin(), standard.end());
    }
    return true;
}

QImage CDIBSectionLite::ToImage() const
{
    if (IsEmpty()) return QImage();
    const int width = Width(), height = Height(), depth = m_header.biBitCount;
    const int line = BytesPerLine();
    const bool bottomUp = m_header.biHeight > 0;
    const Masks masks = MasksOf(m_header, m_colours);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = m_bits.data() + size_t(line) * size_t(bottomUp ? height - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb rgb = qRgb(0, 0, 0);
            if (depth <= 8) {
                const int bitPos = x * depth;
                const int index =
                    (row[bitPos / 8] >> (8 - depth - bitPos % 8)) & ((1 << depth) - 1);
                if (index < int(m_colours.size()))
                    rgb = qRgb(m_colours[size_t(index)].rgbRed, m_colours[size_t(index)].rgbGreen,
                               m_colours[size_t(index)].rgbBlue);
            } else if (depth == 24) {
                const uint8_t* p = row + 3 * x;
                rgb = qRgb(p[2], p[1], p[0]);
            } else {
                const uint8_t* p = row + x * (depth / 8);
                uint32_t value = p[0] | uint32_t(p[1]) << 8;
                if (depth == 32) value |= uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
                rgb = qRgb(Component(value, masks.red), Component(value, masks.green),
                           Component(value, masks.blue));
            }
            out[x] = rgb;
        }
    }
    return image;
}

int CDIBSectionLite::Stretch(QPainter& target, int x, int y, int width, int height, bool)
{
    if (IsEmpty()) return 0;
    QImage image;
    if (m_header.biBitCount == 24) {
        // The pixel memory as it is: blue, green, red per pixel; row 0 of a bottom-up bitmap is
        // the bottom row of the picture.
        image = QImage(m_bits.data(), Width(), Height(), BytesPerLine(), QImage::Format_BGR888);
        if (m_header.biHeight > 0) image = image.mirrored(false, true);
    } else {
        image = ToImage();
    }
    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform, false);
    target.drawImage(QRect(x, y, width, height), image);
    target.restore();
    return Height();
}
