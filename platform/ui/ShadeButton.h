// platform/ui/ShadeButton.h — CxShadeButton, a push button whose face is a shaded picture in a
// chosen colour: a light profile (the shade type) plus fine grain (noise), computed per pixel.
//
// SetShadeEffect (shade type, granularity, highlight, colouring, colour):
//   shade type   the light profile over the face, see ShadeType; unknown types act as kNoise.
//   granularity  grain strength: each pixel moves by up to +/- granularity levels (0..255,
//                8-bit channel levels); 0 gives a smooth face. The grain is fixed per pixel.
//   highlight    light strength (0..255): the brightest point of the profile is
//                3 x highlight levels above the colour, the darkest as far below; under the
//                mouse the whole face is highlight levels lighter. 0 gives a flat face.
//   colouring    share of coloured grain in percent (0..100): 0 moves the three channels of a
//                pixel together (grey grain), 100 moves them independently (coloured speckle).
//   colour       the face colour.
// Pressed, the profile is mirrored (a sunken face) and the label moves by one pixel; disabled,
// the face is washed out towards grey.
//
// SetTextFlags (text style word): the label colour as 0x00BBGGRR (red in the low byte), the
// program's buttons use 0x4000 (dark green). Bits above 23 are ignored. On a face too dark or
// too close in colour for it, the label is drawn in black or white instead (LabelColor).
#pragma once
#include <QColor>
#include <QImage>
#include <QPushButton>

struct ShadeEffect {
    int shadeType = 0;
    int granularity = 8;  // levels, 0..255
    int highlight = 10;   // levels, 0..255
    int colouring = 0;    // percent, 0..100
    QColor color = QColor(192, 192, 192);
    bool operator==(const ShadeEffect&) const = default;
};

class CxShadeButton : public QPushButton {
    Q_OBJECT
public:
    enum ShadeType {
        kNoise = 0,           // flat, grain only
        kDiagonal = 1,        // light upper left to dark lower right
        kHorizontal = 2,      // light left to dark right
        kVertical = 3,        // light top to dark bottom
        kHorizontalBump = 4,  // a light ridge along the middle row
        kVerticalBump = 5,    // a light ridge along the middle column
        kSoftBump = 6,        // a cushion: light centre, darker all round
        kHardBump = 7,        // a bevel: light top and left edge, dark bottom and right edge
        kMetal = 8,           // brushed metal: horizontal streaks over a vertical gradient
    };
    enum class FaceState { Normal, Hot, Pressed, Disabled };

    explicit CxShadeButton(QWidget* parent = nullptr);
    explicit CxShadeButton(const QString& text, QWidget* parent = nullptr);

    // Parameters as above; out-of-range values are clamped.
    void SetShadeEffect(int shadeType, int granularity, int highlight, int colouring,
                        const QColor& color);
    void SetTextFlags(unsigned flags);

    const ShadeEffect& GetShadeEffect() const { return m_effect; }
    unsigned GetTextFlags() const { return m_nTextFlags; }
    QColor TextColor() const;  // the label colour the text flags give
    // The colour the label is drawn in: TextColor() when it stands out from the face colour by
    // at least kMinLabelContrast, else black or white, whichever stands out more. A skin picks
    // its face colour for looks; its label must stay readable on every face.
    QColor LabelColor() const;
    static constexpr double kMinLabelContrast = 3.0;  // label to face, 3:1 at the least
    // The colour of a disabled button's label: the style's disabled text colour when it stands
    // out from the washed-out face by kMinDisabledContrast, else the grey nearest the middle
    // that does. Dimmed, but a disabled button still says what it would do.
    QColor DisabledLabelColor() const;
    static constexpr double kMinDisabledContrast = 2.5;
    // The contrast ratio of two colours, (L1 + 0.05) / (L2 + 0.05) of their relative
    // luminances (sRGB, the lighter over the darker): 1 for equal colours, 21 for black on white.
    static double ContrastRatio(const QColor& a, const QColor& b);

    // The face picture of a button of this size, effect and state (opaque RGB32).
    static QImage ShadeFace(const QSize& size, const ShadeEffect& effect, FaceState state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FaceState CurrentFaceState() const;
    const QImage& Face();  // cached ShadeFace for the current size and state
    void DrawFrame(QPainter& p) const;
    void DrawLabel(QPainter& p, bool pressed) const;

    ShadeEffect m_effect;
    unsigned m_nTextFlags = 0;  // label colour 0x00BBGGRR
    QImage m_face;              // cache of Face()
    FaceState m_faceState = FaceState::Normal;
    bool m_faceValid = false;
};
