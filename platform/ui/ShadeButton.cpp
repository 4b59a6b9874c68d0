// platform/ui/ShadeButton.cpp — the shaded push button: per-pixel face = colour + light profile
// x strength + fixed grain, then frame, label and focus mark drawn over it.
#include "ShadeButton.h"

#include "ColorRef.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Paints a push button whose face is computed pixel by pixel and then overlaid with frame, label
// and focus mark. paintEvent asks Face for the picture; Face calls ShadeFace again only when the
// size, the state or the effect has changed, and otherwise hands out the cached image. ShadeFace
// adds the light from Profile and the noise from Grain to the base colour. Label colours are
// chosen by contrast against the flat face colour, so new text flags need a repaint but no new
// face.
constexpr int kBevel = 2;                   // pixels, width of the hard bump's edges
constexpr double kSwingPerHighlight = 3.0;  // profile levels per highlight step

// A well-mixed 32-bit hash of a pixel and a channel: the grain stays put between repaints.
std::uint32_t Hash(int x, int y, int channel)
{
    std::uint32_t h = std::uint32_t(x) * 0x9E3779B1u ^ std::uint32_t(y) * 0x85EBCA77u ^
                      std::uint32_t(channel) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Grain of one pixel channel, -granularity ... +granularity levels.
int Grain(int x, int y, int channel, int granularity)
{
    // Also keeps a negative granularity away from the modulus below.
    if (granularity <= 0) return 0;
    // With granularity 8 the modulus is 17, so 0..16 becomes -8..+8.
    return int(Hash(x, y, channel) % std::uint32_t(2 * granularity + 1)) - granularity;
}

// Compares the pixel's distance to the top or left edge with its distance to the bottom or right
// edge. Pixels at least kBevel from every edge get a weak vertical gradient, +0.25 at the top to
// -0.25 at the bottom.
double HardBump(int x, int y, int w, int h)
{
    const int nearLight = std::min(x, y);
    const int nearDark = std::min(w - 1 - x, h - 1 - y);
    if (std::min(nearLight, nearDark) >= kBevel) {
        const double v = h > 1 ? double(y) / (h - 1) : 0.5;
        return 0.25 * (1.0 - 2.0 * v);
    }
    // A tie counts as light, so the bottom left and top right corner pixels are light.
    return nearLight <= nearDark ? 1.0 : -1.0;
}

// The light of a pixel, -1 (darkest) ... +1 (lightest), for a shade type.
double Profile(int type, int x, int y, int w, int h)
{
    // A face one pixel wide or high takes the middle value, which avoids a division by zero.
    const double u = w > 1 ? double(x) / (w - 1) : 0.5;  // 0 left ... 1 right
    const double v = h > 1 ? double(y) / (h - 1) : 0.5;  // 0 top ... 1 bottom
    switch (type) {
        case CxShadeButton::kDiagonal:
            return 1.0 - (u + v);
        case CxShadeButton::kHorizontal:
            return 1.0 - 2.0 * u;
        case CxShadeButton::kVertical:
            return 1.0 - 2.0 * v;
        case CxShadeButton::kHorizontalBump:
            // Rows at v = 0, 0.5 and 1 give -1, +1 and -1.
            return 1.0 - 2.0 * std::abs(2.0 * v - 1.0);
        case CxShadeButton::kVerticalBump:
            return 1.0 - 2.0 * std::abs(2.0 * u - 1.0);
        case CxShadeButton::kSoftBump: {
            const double du = 2.0 * u - 1.0, dv = 2.0 * v - 1.0;
            // The product is 1 in the centre and 0 along each edge, which scales to +1 and -1.
            return 2.0 * (1.0 - du * du) * (1.0 - dv * dv) - 1.0;
        }
        case CxShadeButton::kHardBump:
            return HardBump(x, y, w, h);
        case CxShadeButton::kMetal: {
            // Hashing with x fixed at 0 gives a whole row the same value, hence a horizontal
            // streak. 0..1000 maps to -1..+1, and channel 7 keeps it apart from the grain, which
            // uses channels 0 to 3.
            const double streak = double(Hash(0, y, 7) % 1001) / 500.0 - 1.0;
            return 0.5 * (1.0 - 2.0 * v) + 0.4 * streak;
        }
        default:
            return 0.0;
    }
}

int Clamp8(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

// Disabled faces: half way to their own grey, then a third of the way to white.
QRgb WashedOut(int r, int g, int b)
{
    // For a 192 grey, half stays 192 and a third of the remaining 63 is added, giving 213.
    const int grey = qGray(r, g, b);
    auto wash = [grey](int c) {
        const int half = (c + grey) / 2;
        return half + (255 - half) / 3;
    };
    return qRgb(wash(r), wash(g), wash(b));
}

}  // namespace

CxShadeButton::CxShadeButton(QWidget* parent) : QPushButton(parent)
{
    // Makes Qt repaint when the mouse enters or leaves, which the Hot face depends on.
    setAttribute(Qt::WA_Hover);
    // Qt skips erasing the background, so paintEvent must cover the whole widget; the opaque face
    // does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CxShadeButton::CxShadeButton(const QString& text, QWidget* parent) : CxShadeButton(parent)
{
    setText(text);
}

void CxShadeButton::SetShadeEffect(int shadeType, int granularity, int highlight, int colouring,
                                   const QColor& color)
{
    m_effect.shadeType = shadeType;
    m_effect.granularity = std::clamp(granularity, 0, 255);
    m_effect.highlight = std::clamp(highlight, 0, 255);
    m_effect.colouring = std::clamp(colouring, 0, 100);
    m_effect.color = color.isValid() ? color.toRgb() : QColor(192, 192, 192);
    // Face compares only size and state, so a changed effect has to drop the cached picture here.
    m_faceValid = false;
    update();
}

void CxShadeButton::SetTextFlags(unsigned flags)
{
    m_nTextFlags = flags;
    update();
}

QColor CxShadeButton::TextColor() const
{
    return ColorFromRef(quint32(m_nTextFlags));
}

namespace {

double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](int level) {
        const double c = level / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

}  // namespace

double CxShadeButton::ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor CxShadeButton::LabelColor() const
{
    const QColor wanted = TextColor();
    if (ContrastRatio(wanted, m_effect.color) >= kMinLabelContrast) return wanted;
    const QColor black(0, 0, 0), white(255, 255, 255);
    // Black or white reaches at least about 4.5:1 on any colour, so this fallback always meets
    // kMinLabelContrast.
    return ContrastRatio(black, m_effect.color) >= ContrastRatio(white, m_effect.color) ? black
                                                                                        : white;
}

QImage CxShadeButton::ShadeFace(const QSize& size, const ShadeEffect& effect, FaceState state)
{
    QImage face(size, QImage::Format_RGB32);
    // An empty size yields a null image, which has no scan lines to write to.
    if (face.isNull()) return face;
    const int base[3] = {effect.color.red(), effect.color.green(), effect.color.blue()};
    const double swing = kSwingPerHighlight * effect.highlight;
    // The hover lift is added after mirroring and is the same for every pixel; at highlight 10 the
    // profile swings by 30 levels and the lift adds 10.
    const double lift = state == FaceState::Hot ? effect.highlight : 0.0;
    const double mirror = state == FaceState::Pressed ? -1.0 : 1.0;
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(face.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double light = mirror * Profile(effect.shadeType, x, y, w, h) * swing + lift;
            // Channel 3 is the grain shared by all three colours; channels 0 to 2 are their own.
            const int grey = Grain(x, y, 3, effect.granularity);
            int c[3];
            for (int ch = 0; ch < 3; ++ch) {
                const int own = Grain(x, y, ch, effect.granularity);
                // A weighted mean: colouring 25, grey 4 and own -8 give (75 * 4 - 25 * 8) / 100 =
                // 1.
                const double grain =
                    ((100 - effect.colouring) * grey + effect.colouring * own) / 100.0;
                // Clamped only after summing, so grain can still pull an overbright value back
                // into range.
                c[ch] = Clamp8(base[ch] + light + grain);
            }
            line[x] =
                state == FaceState::Disabled ? WashedOut(c[0], c[1], c[2]) : qRgb(c[0], c[1], c[2]);
        }
    }
    return face;
}

CxShadeButton::FaceState CxShadeButton::CurrentFaceState() const
{
    // The order decides: a disabled button looks disabled even when checked, and a checked one
    // looks pressed even under the mouse.
    if (!isEnabled()) return FaceState::Disabled;
    if (isDown() || isChecked()) return FaceState::Pressed;
    if (underMouse()) return FaceState::Hot;
    return FaceState::Normal;
}

const QImage& CxShadeButton::Face()
{
    const FaceState state = CurrentFaceState();
    if (!m_faceValid || m_face.size() != size() || m_faceState != state) {
        m_face = ShadeFace(size(), m_effect, state);
        m_faceState = state;
        m_faceValid = true;
    }
    return m_face;
}

void CxShadeButton::DrawFrame(QPainter& p) const
{
    p.setPen(m_effect.color.darker(300));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines one pixel outside the rectangle, so the
    // size shrinks by one to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (isDefault()) p.drawRect(rect().adjusted(1, 1, -2, -2));
}

QColor CxShadeButton::DisabledLabelColor() const
{
    const QColor face = QColor::fromRgb(
        WashedOut(m_effect.color.red(), m_effect.color.green(), m_effect.color.blue()));
    const QColor styled = palette().color(QPalette::Disabled, QPalette::ButtonText);
    if (ContrastRatio(styled, face) >= kMinDisabledContrast) return styled;
    const bool lightFace = ContrastRatio(face, Qt::black) >= ContrastRatio(face, Qt::white);
    // Walks from mid grey away from the face, 128 down to 0 on a light face or 127 up to 255 on a
    // dark one, so the first hit is the most subdued grey found.
    for (int step = 0; step <= 128; step += 4) {
        const int level = lightFace ? 128 - step : 127 + step;
        const QColor grey(std::clamp(level, 0, 255), std::clamp(level, 0, 255),
                          std::clamp(level, 0, 255));
        if (ContrastRatio(grey, face) >= kMinDisabledContrast) return grey;
    }
    return lightFace ? QColor(Qt::black) : QColor(Qt::white);
}

void CxShadeButton::DrawLabel(QPainter& p, bool pressed) const
{
    QRect area = rect().adjusted(4, 2, -4, -2);
    if (pressed) area.translate(1, 1);
    const QString label = text();
    p.setFont(font());
    p.setPen(isEnabled() ? LabelColor() : DisabledLabelColor());
    if (icon().isNull()) {
        p.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic, label);
        return;
    }
    const int gap = label.isEmpty() ? 0 : 4;
    // Icon and label side by side, centred together.
    const QSize iconSz = iconSize();
    const int textWidth = fontMetrics().horizontalAdvance(QString(label).remove('&'));
    // With the centre at 50, a 16-pixel icon, a gap of 4 and 40 pixels of text, the icon starts at
    // 20 and the text at 40.
    int x = area.center().x() - (iconSz.width() + gap + textWidth) / 2;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    p.drawPixmap(x, area.center().y() - iconSz.height() / 2, icon().pixmap(iconSz, mode));
    x += iconSz.width() + gap;
    // QRect::right() is the last pixel inside, so the + 1 makes the text area end exactly where
    // area does.
    p.drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, label);
}

void CxShadeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The face goes first because it is opaque and would cover anything drawn earlier.
    p.drawImage(0, 0, Face());
    DrawFrame(p);
    DrawLabel(p, CurrentFaceState() == FaceState::Pressed);
    if (hasFocus()) {
        QPen dotted(LabelColor(), 1, Qt::DotLine);
        p.setPen(dotted);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}
