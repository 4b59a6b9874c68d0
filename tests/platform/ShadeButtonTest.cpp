// tests/platform/ShadeButtonTest.cpp — the tests of ShadeButton.
#include "platform/ui/ShadeButton.h"

#include <gtest/gtest.h>
#include <QImage>
#include <cstdlib>
#include <vector>

namespace {

using FaceState = CxShadeButton::FaceState;
// With 80 by 24 pixels, x 40 and y 12 are the middle column and row, so a probe such as (40, 0) or
// (0, 12) meets one edge only, far from the corners where two edges join.
const QSize kFaceSize(80, 24);
// The exact offsets checked against this colour run from -45 to +60, which keeps the channels
// between 90 - 45 = 45 and 128 + 60 = 188.
const QColor kMidColour(128, 100, 90);  // far from both ends: nothing clamps

ShadeEffect Effect(int type, int granularity, int highlight, int colouring,
                   QColor color = kMidColour)
{
    // The braces fill ShadeEffect by position, so this order has to follow the order of its
    // fields; two swapped ints would still compile.
    return ShadeEffect{type, granularity, highlight, colouring, color};
}

// Channel offsets of a face pixel from the face colour.
struct Offsets {
    // Signed: a pixel darker than the base gives negative offsets, such as -45 on a shaded edge.
    int r, g, b;
};
Offsets OffsetAt(const QImage& face, int x, int y, const QColor& base)
{
    const QRgb p = face.pixel(x, y);
    return {qRed(p) - base.red(), qGreen(p) - base.green(), qBlue(p) - base.blue()};
}

QImage RenderButton(CxShadeButton& button, const QSize& size)
{
    // The size is set before rendering because render() draws the widget at its own size; the
    // button keeps that size afterwards.
    button.resize(size);
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised memory. The fill gives a pixel the button leaves unpainted
    // the same value in each rendering, so two images can be compared.
    image.fill(Qt::black);
    button.render(&image);
    return image;
}

// The sum of the three channel differences, from 0 for the same colour to 765 between black and
// white; alpha does not count.
int Distance(QRgb a, const QColor& b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) +
           std::abs(qBlue(a) - b.blue());
}

// The smallest distance of any pixel of the image to the colour.
int NearestDistance(const QImage& image, const QColor& colour)
{
    // 765 is the largest value Distance can return, so the first pixel can only lower or equal it;
    // an image without pixels gives 765.
    int best = 3 * 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::min(best, Distance(image.pixel(x, y), colour));
    return best;
}

}  // namespace

TEST(ShadeButton, EveryShadeTypeGivesItsOwnFace)
{
    // With granularity 0 no grain can tell the faces apart, so the light of highlight 15 has to;
    // with 8 the grain is there too.
    for (int granularity : {0, 8}) {
        SCOPED_TRACE(granularity);
        std::vector<QImage> faces;
        // Stepping an int from kNoise to kMetal relies on the types between them being consecutive
        // numbers.
        for (int type = CxShadeButton::kNoise; type <= CxShadeButton::kMetal; ++type)
            faces.push_back(CxShadeButton::ShadeFace(
                kFaceSize, Effect(type, granularity, 15, 5, QColor(195, 61, 32)),
                FaceState::Normal));
        // Starting b at a + 1 compares each pair once and no face with itself. The numbers in a
        // failure message are positions in the vector, counted from kNoise.
        for (size_t a = 0; a < faces.size(); ++a)
            for (size_t b = a + 1; b < faces.size(); ++b)
                EXPECT_NE(faces[a], faces[b]) << "types " << a << " and " << b;
    }
}

TEST(ShadeButton, WithoutGrainAndLightTheFaceIsTheColour)
{
    for (int type : {0, 3, 7, 8, 42}) {
        SCOPED_TRACE(type);
        // Colouring is 50 here and still must not show: it tints the grain, and granularity 0
        // leaves none to tint.
        const QImage face =
            CxShadeButton::ShadeFace(kFaceSize, Effect(type, 0, 0, 50), FaceState::Normal);
        // QImage's == is false for images of different size or format, so the reference takes the
        // format of the faces, RGB32.
        QImage flat(kFaceSize, QImage::Format_RGB32);
        flat.fill(kMidColour);
        EXPECT_EQ(face, flat);
    }
}

TEST(ShadeButton, GranularityBoundsTheGrainAndColouringTintsIt)
{
    struct Case {
        const char* name;
        int colouring;
        bool expectTinted;
    };
    const Case cases[] = {{"grey grain", 0, false}, {"coloured grain", 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Highlight is 15 here as well, yet the limit below stays at 8: type 0 must not add an
        // edge of 3 x 15 = 45 as the hard bump does.
        const QImage face =
            CxShadeButton::ShadeFace(kFaceSize, Effect(0, 8, 15, c.colouring), FaceState::Normal);
        bool tinted = false, grainy = false;
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) {
                const Offsets o = OffsetAt(face, x, y, kMidColour);
                // ASSERT stops at the first pixel out of bounds; EXPECT could report up to 3
                // failures for each of the 1920 pixels.
                for (int v : {o.r, o.g, o.b}) ASSERT_LE(std::abs(v), 8) << x << "," << y;
                grainy = grainy || o.r != 0;
                // Grey grain moves the three channels by the same amount: offsets of 5 turn (128,
                // 100, 90) into (133, 105, 95). One pixel with unequal offsets is enough to call
                // the face tinted.
                tinted = tinted || o.r != o.g || o.g != o.b;
            }
        }
        EXPECT_TRUE(grainy);
        EXPECT_EQ(tinted, c.expectTinted);
    }
}

TEST(ShadeButton, HighlightSetsTheBevelAndTheHotLift)
{
    // Granularity 0 takes the grain out, so the edge offsets can be compared exactly.
    const ShadeEffect bump = Effect(CxShadeButton::kHardBump, 0, 15, 5);
    const QImage normal = CxShadeButton::ShadeFace(kFaceSize, bump, FaceState::Normal);
    const int bottom = kFaceSize.height() - 1, right = kFaceSize.width() - 1;
    // For red this is 128 + 3 * 15 = 173. The four edge checks read different channels, since the
    // light shifts red, green and blue alike.
    EXPECT_EQ(OffsetAt(normal, 40, 0, kMidColour).r, 45);             // top edge: 3 x highlight
    EXPECT_EQ(OffsetAt(normal, 0, 12, kMidColour).g, 45);             // left edge
    EXPECT_EQ(OffsetAt(normal, 40, bottom, kMidColour).b, -45);       // bottom edge
    EXPECT_EQ(OffsetAt(normal, right, 12, kMidColour).r, -45);        // right edge
    // The middle is only bounded, not fixed at 0, so the hot face below is compared with this
    // pixel rather than with a number.
    EXPECT_LT(std::abs(OffsetAt(normal, 40, 12, kMidColour).r), 12);  // the flat middle

    const QImage pressed = CxShadeButton::ShadeFace(kFaceSize, bump, FaceState::Pressed);
    EXPECT_EQ(OffsetAt(pressed, 40, 0, kMidColour).r, -45);  // sunken: the light mirrored
    EXPECT_EQ(OffsetAt(pressed, 40, bottom, kMidColour).r, 45);

    const QImage hot = CxShadeButton::ShadeFace(kFaceSize, bump, FaceState::Hot);
    // The hot lift is one highlight, 15, added on top of the edge's 45: red becomes 128 + 60 =
    // 188.
    EXPECT_EQ(OffsetAt(hot, 40, 0, kMidColour).r, 45 + 15);
    EXPECT_EQ(OffsetAt(hot, 40, 12, kMidColour).r, OffsetAt(normal, 40, 12, kMidColour).r + 15);
}

TEST(ShadeButton, DisabledFaceIsWashedOut)
{
    const ShadeEffect effect = Effect(CxShadeButton::kHardBump, 8, 15, 5, QColor(195, 61, 32));
    const QImage normal = CxShadeButton::ShadeFace(kFaceSize, effect, FaceState::Normal);
    const QImage disabled = CxShadeButton::ShadeFace(kFaceSize, effect, FaceState::Disabled);
    // The gap between the strongest and the weakest channel measures how colourful a pixel is: 195
    // - 32 = 163 for the face colour, 0 for any grey.
    auto spread = [](QRgb p) {
        return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
    };
    EXPECT_LT(spread(disabled.pixel(40, 12)), spread(normal.pixel(40, 12)) / 2);
    // Darkening alone would narrow the spread too; a higher green demands that the face also turns
    // paler.
    EXPECT_GT(qGreen(disabled.pixel(40, 12)), qGreen(normal.pixel(40, 12)));
}

TEST(ShadeButton, SetShadeEffectClampsItsParameters)
{
    CxShadeButton button;
    // One value lies above the granularity limit of 255, one below 0 and one above the colouring
    // limit of 100; the type is in range and must pass unchanged.
    button.SetShadeEffect(7, 999, -5, 300, QColor(195, 61, 32));
    const ShadeEffect& e = button.GetShadeEffect();
    EXPECT_EQ(e.shadeType, 7);
    EXPECT_EQ(e.granularity, 255);
    EXPECT_EQ(e.highlight, 0);
    EXPECT_EQ(e.colouring, 100);
    EXPECT_EQ(e.color, QColor(195, 61, 32));
}

TEST(ShadeButton, PaintsItsFaceWithAFrame)
{
    CxShadeButton button;
    const QSize size(90, 28);
    const ShadeEffect effect = Effect(CxShadeButton::kSoftBump, 8, 15, 5, QColor(195, 61, 32));
    button.SetShadeEffect(effect.shadeType, effect.granularity, effect.highlight, effect.colouring,
                          effect.color);
    const QImage image = RenderButton(button, size);
    // The face is made at the button's own size, and the grain has to repeat for the same size and
    // effect, or the single pixels below could not match.
    const QImage face = CxShadeButton::ShadeFace(size, effect, FaceState::Normal);
    // Both probes lie two pixels in from an edge, left and top, so the frame may cover no more
    // than the two outermost pixels.
    EXPECT_EQ(image.pixel(2, 14), face.pixel(2, 14));
    EXPECT_EQ(image.pixel(45, 2), face.pixel(45, 2));
    // darker(300) divides the colour's brightness by 3, so the frame's red is 195 / 3 = 65.
    EXPECT_EQ(image.pixel(0, 14), QColor(195, 61, 32).darker(300).rgb());

    button.SetShadeEffect(CxShadeButton::kMetal, 8, 15, 5, QColor(195, 61, 32));
    // The same button is drawn again at the same size, so a face kept from the first drawing would
    // fail here.
    EXPECT_NE(RenderButton(button, size), image);
}

TEST(ShadeButton, TextFlagsGiveTheLabelColour)
{
    struct Case {
        const char* name;
        // Red is the lowest byte, then green, then blue: 0x4000 has 0x40 = 64 in its second byte
        // and gives (0, 64, 0).
        unsigned flags;
        QColor colour;
    };
    // clang-format off
    const Case cases[] = {
        {"dark green 0x4000", 0x4000,   QColor(0, 64, 0)},
        {"red 0x0000FF",      0x0000FF, QColor(255, 0, 0)},
        {"blue 0xFF0000",     0xFF0000, QColor(0, 0, 255)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxShadeButton button("Reset");
        // No grain and no highlight leave a flat light face, so strong colours in the image come
        // from the label. The frame, near (77, 77, 77), is still about 167 away from the dark
        // green.
        button.SetShadeEffect(CxShadeButton::kNoise, 0, 0, 0, QColor(230, 230, 230));
        button.SetTextFlags(c.flags);
        EXPECT_EQ(button.TextColor(), c.colour);
        const QImage image = RenderButton(button, QSize(90, 28));
        // Smoothed glyph edges mix the label colour with the face, so a near match is accepted
        // instead of an exact one.
        EXPECT_LE(NearestDistance(image, c.colour), 30);
        for (const Case& other : cases)
            if (&other != &c) {
                EXPECT_GT(NearestDistance(image, other.colour), 60) << other.name;
            }
    }
}

TEST(ShadeButton, TheLabelStandsOutOnEverySkinFace)
{
    struct Case {
        const char* name;
        QColor face;
        unsigned textFlags;
        QColor expected;  // the label colour drawn
    };
    // clang-format off
    const Case cases[] = {
        {"dark green on light grey: kept", QColor(0xC8, 0xDE, 0xF7), 0x004000, QColor(0, 0x40, 0)},
        {"dark green on dark blue: white", QColor(0x03, 0x4F, 0xA5), 0x004000, Qt::white},
        {"dark green on dark green: white", QColor(0x26, 0x78, 0x07), 0x004000, Qt::white},
        {"white on white: black",          QColor(0xF0, 0xF0, 0xF0), 0xFFFFFF, Qt::black},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxShadeButton button(QStringLiteral("Run"));
        // Contrast is measured against this plain colour, although the bevel and the grain move
        // single pixels of the face away from it.
        button.SetShadeEffect(CxShadeButton::kHardBump, 8, 15, 5, c.face);
        button.SetTextFlags(c.textFlags);
        EXPECT_EQ(button.LabelColor(), c.expected);
        // This holds for a kept colour as well as for a replaced one: the label falls back to
        // black or white only where the asked colour is too close to the face.
        EXPECT_GE(CxShadeButton::ContrastRatio(button.LabelColor(), c.face),
                  CxShadeButton::kMinLabelContrast);
    }
    // The two ends of the scale: (1 + 0.05) / (0 + 0.05) = 21 for black and white, and 1 for a
    // colour on itself.
    EXPECT_NEAR(CxShadeButton::ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(CxShadeButton::ContrastRatio(kMidColour, kMidColour), 1.0, 1e-9);
}
