// shell/ToolbarIcons.cpp — the images are SVG files on a 20 x 20 grid under resources/toolbar/,
// compiled in through toolbar_icons.qrc; one table maps command ids to file names, and each
// image is rendered at the size asked, so dense screens get sharp strokes rather than a scaled
// bitmap.
#include "ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

struct GlyphFile {
    unsigned commandId;
    const char* name;  // file name under ":/toolbar/", without ".svg"
};

// clang-format off
constexpr std::array<GlyphFile, 69> kGlyphFiles{{
    // File
    {57601, "open"}, {32960, "save"}, {57635, "cut"}, {57634, "copy"}, {57637, "paste"},
    {57607, "print"}, {57669, "context-help"}, {32965, "pencil"}, {32905, "normalize"},
    {32827, "gain"},
    // Filter
    {32773, "impulse-noise"}, {32987, "continuous-noise"}, {33060, "crackle"},
    {32868, "harmonic-reject"}, {32799, "dynamic-noise"}, {32775, "low-pass"},
    {32777, "band-pass"}, {32989, "high-pass"}, {32817, "notch"}, {32778, "median"},
    {32993, "averaging"}, {32822, "eq-10-band"}, {32975, "eq-20-band"}, {32985, "eq-30-band"},
    {32873, "paragraphic-eq"}, {32794, "file-conversions"}, {32850, "crossfade"},
    // Play Controls
    {32783, "rewind"}, {32931, "skip-back"}, {32997, "pause"}, {109, "fast-forward"},
    {32932, "go-to-end"}, {108, "record"}, {32782, "stop"}, {32780, "play"},
    {32882, "play-looped"}, {33165, "scrub"}, {32787, "zoom-in"}, {32788, "zoom-out"},
    {106, "zoom-in-x2"}, {32892, "zoom-out-x2"},
    // Channel
    {32947, "both-channels"}, {32945, "left-channel"}, {32946, "right-channel"},
    {32890, "multi-filter"}, {32973, "plug-in"}, {33077, "phono-preamp"},
    {32856, "tune-library"}, {32981, "ez-clean"}, {32968, "ez-impulse-noise"},
    {33063, "ez-enhancer"}, {33159, "ez-forensics"}, {33068, "burn-cd"},
    {33175, "burn-data-disc"},
    // Forensics
    {32901, "brick-wall"}, {32900, "adaptive-filter"}, {32941, "spectral-filter"},
    {32934, "polynomial-filter"}, {32962, "de-clipper"}, {32977, "speech-separation"},
    // Effects
    {32869, "reverb"}, {33000, "echo"}, {32855, "valve-amplifier"}, {32872, "dynamics"},
    {32894, "channel-blender"}, {32907, "multiband-dynamics"}, {32853, "change-speed"},
    {32969, "filter-sweeper"}, {32938, "pitch-and-tempo"},
}};
// clang-format on

constexpr const char* kNeutralName = "neutral";

const GlyphFile* FindGlyphFile(unsigned commandId)
{
    const auto* row =
        std::find_if(kGlyphFiles.begin(), kGlyphFiles.end(),
                     [commandId](const GlyphFile& f) { return f.commandId == commandId; });
    return row == kGlyphFiles.end() ? nullptr : row;
}

}  // namespace

// The glyphs as they were painted in code before the SVG files replaced them; the files were
// made from this drawing and are checked against it.
namespace painted {

constexpr double kGrid = 20.0;

const QColor kInk(32, 32, 40);
const QColor kBlue(28, 84, 168);
const QColor kGreen(30, 130, 60);
const QColor kRed(200, 30, 30);
const QColor kAmber(215, 150, 20);
const QColor kGrey(120, 120, 128);

QPolygonF Points(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

void Stroke(QPainter& p, const QColor& color, double width = 1.5)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void Fill(QPainter& p, const QColor& color)
{
    p.setPen(QPen(color.darker(130), 1.0));
    p.setBrush(color);
}

void Line(QPainter& p, const QColor& color, std::initializer_list<QPointF> points, double w = 1.5)
{
    Stroke(p, color, w);
    p.drawPolyline(Points(points));
}

void Shape(QPainter& p, const QColor& color, std::initializer_list<QPointF> points)
{
    Fill(p, color);
    p.drawPolygon(Points(points));
}

void Label(QPainter& p, const QColor& color, const QString& text, double pointSize = 8.0)
{
    QFont font = p.font();
    font.setPointSizeF(pointSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 0, kGrid, kGrid), Qt::AlignCenter, text);
}

// Frequency-response glyphs: a baseline axis and the curve over it.
void Response(QPainter& p, std::initializer_list<QPointF> curve)
{
    Line(p, kGrey, {{2, 17}, {18, 17}}, 1.0);
    Line(p, kBlue, curve, 1.8);
}

// Vertical bars from the bottom (equalisers, reverb tails, levels).
void Bars(QPainter& p, const QColor& color, std::initializer_list<double> heights)
{
    const double step = 16.0 / static_cast<double>(heights.size());
    double x = 2.0;
    Fill(p, color);
    for (double h : heights) {
        p.drawRect(QRectF(x + 0.5, 18.0 - h, step - 1.2, h));
        x += step;
    }
}

// Play triangle, pointing right (dir 1) or left (dir -1), its tip at x.
void Triangle(QPainter& p, const QColor& color, double x, double dir)
{
    Shape(p, color, {{x, 10}, {x - dir * 7, 4}, {x - dir * 7, 16}});
}

void Magnifier(QPainter& p, const QString& mark)
{
    Stroke(p, kInk, 1.6);
    p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
    p.drawLine(QPointF(11, 11), QPointF(17.5, 17.5));
    Line(p, kBlue, {{5, 7.5}, {10, 7.5}}, 1.5);
    if (mark.contains(QLatin1Char('+'))) Line(p, kBlue, {{7.5, 5}, {7.5, 10}}, 1.5);
    if (mark.contains(QLatin1Char('2'))) {
        QFont font = p.font();
        font.setPointSizeF(6.0);
        p.setFont(font);
        p.setPen(kRed);
        p.drawText(QRectF(12, 0, 8, 8), Qt::AlignCenter, QStringLiteral("2"));
    }
}

void Disc(QPainter& p, const QString& mark)
{
    Fill(p, QColor(200, 205, 215));
    p.drawEllipse(QRectF(2, 2, 16, 16));
    Fill(p, Qt::white);
    p.drawEllipse(QRectF(8, 8, 4, 4));
    if (!mark.isEmpty()) {
        QFont font = p.font();
        font.setPointSizeF(6.5);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kRed);
        p.drawText(QRectF(11, 11, 9, 9), Qt::AlignCenter, mark);
    }
}

void Wave(QPainter& p, const QColor& color)
{
    QPainterPath path(QPointF(2, 10));
    path.cubicTo(QPointF(4, 2), QPointF(6, 2), QPointF(8, 10));
    path.cubicTo(QPointF(10, 18), QPointF(12, 18), QPointF(14, 10));
    path.cubicTo(QPointF(15.5, 5), QPointF(17, 5), QPointF(18, 10));
    Stroke(p, color, 1.6);
    p.drawPath(path);
}

void Folder(QPainter& p)
{
    Shape(p, kAmber, {{2, 6}, {7, 6}, {8, 4}, {13, 4}, {13, 6}, {18, 6}, {18, 16}, {2, 16}});
}

void Disk(QPainter& p)
{
    Fill(p, kBlue);
    p.drawRect(QRectF(3, 3, 14, 14));
    Fill(p, Qt::white);
    p.drawRect(QRectF(6, 3.5, 8, 5));
    Fill(p, QColor(200, 200, 200));
    p.drawRect(QRectF(6, 11, 8, 5.5));
}

void Page(QPainter& p, double x, double y)
{
    Fill(p, Qt::white);
    p.drawRect(QRectF(x, y, 9, 11));
    Line(p, kGrey, {{x + 2, y + 3}, {x + 7, y + 3}}, 1.0);
    Line(p, kGrey, {{x + 2, y + 6}, {x + 7, y + 6}}, 1.0);
}

void Scissors(QPainter& p)
{
    Stroke(p, kInk, 1.5);
    p.drawEllipse(QRectF(3, 12, 5, 5));
    p.drawEllipse(QRectF(12, 12, 5, 5));
    p.drawLine(QPointF(7, 12.5), QPointF(14, 2));
    p.drawLine(QPointF(13, 12.5), QPointF(6, 2));
}

void Clipboard(QPainter& p)
{
    Fill(p, kAmber);
    p.drawRect(QRectF(3, 3, 11, 14));
    Fill(p, kGrey);
    p.drawRect(QRectF(6, 2, 5, 3));
    Page(p, 9, 7);
}

void Printer(QPainter& p)
{
    Page(p, 5.5, 2);
    Fill(p, kGrey);
    p.drawRect(QRectF(2, 9, 16, 7));
    Fill(p, Qt::white);
    p.drawRect(QRectF(5, 14, 10, 4));
}

void Pencil(QPainter& p)
{
    Shape(p, kAmber, {{4, 13}, {13, 4}, {16, 7}, {7, 16}});
    Shape(p, kInk, {{4, 13}, {7, 16}, {3, 17}});
}

void Tube(QPainter& p)
{
    Fill(p, QColor(235, 225, 200));
    p.drawRoundedRect(QRectF(5, 2, 10, 13), 5, 5);
    Line(p, kRed, {{8, 12}, {8, 7}, {12, 7}, {12, 12}}, 1.4);
    Fill(p, kInk);
    p.drawRect(QRectF(6, 15, 8, 3));
}

void Blocks(QPainter& p)
{
    for (double x : {1.5, 7.5, 13.5}) {
        Fill(p, kGreen);
        p.drawRect(QRectF(x, 7, 5, 6));
    }
    Line(p, kInk, {{6.5, 10}, {7.5, 10}}, 1.0);
    Line(p, kInk, {{12.5, 10}, {13.5, 10}}, 1.0);
}

void Note(QPainter& p)
{
    Fill(p, kBlue);
    p.drawEllipse(QRectF(3, 12, 6, 5));
    p.drawEllipse(QRectF(11, 10, 6, 5));
    Line(p, kBlue, {{8.5, 14}, {8.5, 3}, {16.5, 1.5}, {16.5, 12}}, 1.6);
}

void Sparkle(QPainter& p, const QColor& color)
{
    Shape(p, color, {{10, 1}, {12, 8}, {19, 10}, {12, 12}, {10, 19}, {8, 12}, {1, 10}, {8, 8}});
}

void Spikes(QPainter& p, const QColor& color, std::initializer_list<double> xs, double height)
{
    Line(p, kBlue, {{2, 12}, {18, 12}}, 1.2);
    Stroke(p, color, 1.6);
    for (double x : xs) p.drawLine(QPointF(x, 12), QPointF(x, 12 - height));
}

void Plug(QPainter& p)
{
    Fill(p, kGrey);
    p.drawRoundedRect(QRectF(5, 7, 10, 8), 2, 2);
    Line(p, kInk, {{8, 7}, {8, 2}}, 1.6);
    Line(p, kInk, {{12, 7}, {12, 2}}, 1.6);
    Line(p, kInk, {{10, 15}, {10, 19}}, 1.6);
}

void Loop(QPainter& p)
{
    Triangle(p, kGreen, 11, 1);
    Stroke(p, kBlue, 1.4);
    p.drawArc(QRectF(9, 9, 9, 9), 90 * 16, -270 * 16);
}

void HorizontalArrows(QPainter& p)
{
    Line(p, kInk, {{2, 3}, {2, 17}}, 1.4);
    Line(p, kInk, {{18, 3}, {18, 17}}, 1.4);
    Line(p, kBlue, {{4, 10}, {16, 10}}, 1.6);
    Line(p, kBlue, {{7, 7}, {4, 10}, {7, 13}}, 1.6);
    Line(p, kBlue, {{13, 7}, {16, 10}, {13, 13}}, 1.6);
}

void ConversionArrows(QPainter& p)
{
    Line(p, kBlue, {{3, 6}, {16, 6}}, 1.6);
    Line(p, kBlue, {{13, 3}, {16, 6}, {13, 9}}, 1.6);
    Line(p, kGreen, {{17, 14}, {4, 14}}, 1.6);
    Line(p, kGreen, {{7, 11}, {4, 14}, {7, 17}}, 1.6);
}

bool DrawFileGlyph(QPainter& p, unsigned id)
{
    switch (id) {
        case 57601:
            Folder(p);
            return true;
        case 32960:
            Disk(p);
            return true;
        case 57635:
            Scissors(p);
            return true;
        case 57634:
            Page(p, 3, 2);
            Page(p, 8, 7);
            return true;
        case 57637:
            Clipboard(p);
            return true;
        case 57607:
            Printer(p);
            return true;
        case 57669:
            Label(p, kBlue, QStringLiteral("?"), 11.0);
            return true;
        case 32965:
            Pencil(p);
            return true;
        case 32905:
            Bars(p, kGreen, {8, 14, 11, 14});
            Line(p, kRed, {{2, 4}, {18, 4}}, 1.0);
            return true;
        case 32827:
            Shape(p, kGreen, {{2, 17}, {18, 17}, {18, 3}});
            return true;
        default:
            return false;
    }
}

bool DrawFilterGlyph(QPainter& p, unsigned id)
{
    switch (id) {
        case 32773:
            Spikes(p, kRed, {5, 11, 15}, 9);
            return true;
        case 32987:
            Wave(p, kBlue);
            Fill(p, kGrey);
            for (QPointF d : {QPointF(4, 15), QPointF(9, 4), QPointF(13, 16), QPointF(17, 3)})
                p.drawEllipse(d, 0.8, 0.8);
            return true;
        case 33060:
            Spikes(p, kRed, {4, 7, 10, 13, 16}, 4);
            return true;
        case 32868:
            Response(p, {{2, 5},
                         {5, 5},
                         {6, 14},
                         {7, 5},
                         {10, 5},
                         {11, 14},
                         {12, 5},
                         {15, 5},
                         {16, 14},
                         {17, 5}});
            return true;
        case 32799:
            Wave(p, kBlue);
            Line(p, kRed, {{2, 15}, {7, 15}, {7, 5}, {13, 5}, {13, 15}, {18, 15}}, 1.0);
            return true;
        case 32775:
            Response(p, {{2, 5}, {10, 5}, {14, 15}, {18, 16}});
            return true;
        case 32777:
            Response(p, {{2, 16}, {6, 15}, {8, 5}, {12, 5}, {14, 15}, {18, 16}});
            return true;
        case 32989:
            Response(p, {{2, 16}, {6, 15}, {10, 5}, {18, 5}});
            return true;
        case 32817:
            Response(p, {{2, 5}, {8, 5}, {10, 15}, {12, 5}, {18, 5}});
            return true;
        case 32778:
            Line(p, kBlue, {{2, 12}, {5, 12}, {5, 7}, {9, 7}, {9, 13}, {13, 13}, {13, 8}, {18, 8}});
            return true;
        case 32993:
            Wave(p, kGrey);
            Line(p, kBlue, {{2, 11}, {18, 9}}, 2.0);
            return true;
        case 32822:
            Bars(p, kGreen, {6, 10, 13, 9, 5});
            return true;
        case 32975:
            Bars(p, kGreen, {5, 8, 12, 14, 10, 7, 9, 5});
            return true;
        case 32985:
            Bars(p, kGreen, {4, 6, 9, 12, 14, 13, 10, 8, 9, 6, 4});
            return true;
        case 32873:
            Response(p,
                     {{2, 10}, {5, 10}, {7, 4}, {9, 10}, {12, 10}, {14, 15}, {16, 10}, {18, 10}});
            return true;
        case 32794:
            ConversionArrows(p);
            return true;
        case 32850:
            Line(p, kBlue, {{2, 4}, {18, 16}}, 2.0);
            Line(p, kRed, {{2, 16}, {18, 4}}, 2.0);
            return true;
        default:
            return false;
    }
}

bool DrawTransportGlyph(QPainter& p, unsigned id)
{
    switch (id) {
        case 32783:
            Line(p, kInk, {{3, 4}, {3, 16}}, 2.0);
            Triangle(p, kInk, 4, -1);
            Triangle(p, kInk, 11, -1);
            return true;
        case 32931:
            Triangle(p, kInk, 3, -1);
            Triangle(p, kInk, 10, -1);
            return true;
        case 32997:
            Fill(p, kInk);
            p.drawRect(QRectF(5, 4, 3.5, 12));
            p.drawRect(QRectF(11.5, 4, 3.5, 12));
            return true;
        case 109:
            Triangle(p, kInk, 10, 1);
            Triangle(p, kInk, 17, 1);
            return true;
        case 32932:
            Triangle(p, kInk, 9, 1);
            Triangle(p, kInk, 16, 1);
            Line(p, kInk, {{17, 4}, {17, 16}}, 2.0);
            return true;
        case 108:
            Fill(p, kRed);
            p.drawEllipse(QRectF(4, 4, 12, 12));
            return true;
        case 32782:
            Fill(p, kInk);
            p.drawRect(QRectF(4.5, 4.5, 11, 11));
            return true;
        case 32780:
            Shape(p, kGreen, {{5, 3}, {16, 10}, {5, 17}});
            return true;
        case 32882:
            Loop(p);
            return true;
        case 33165:
            Wave(p, kBlue);
            Line(p, kRed, {{4, 17}, {16, 17}}, 1.2);
            Line(p, kRed, {{13, 15}, {16, 17}, {13, 19}}, 1.2);
            return true;
        case 32787:
            Magnifier(p, QStringLiteral("+"));
            return true;
        case 32788:
            Magnifier(p, QStringLiteral("-"));
            return true;
        case 106:
            Magnifier(p, QStringLiteral("+2"));
            return true;
        case 32892:
            Magnifier(p, QStringLiteral("-2"));
            return true;
        default:
            return false;
    }
}

bool DrawChannelGlyph(QPainter& p, unsigned id)
{
    switch (id) {
        case 32947:
            Label(p, kBlue, QStringLiteral("LR"), 7.5);
            return true;
        case 32945:
            Label(p, kBlue, QStringLiteral("L"), 10.0);
            return true;
        case 32946:
            Label(p, kRed, QStringLiteral("R"), 10.0);
            return true;
        case 32890:
            Blocks(p);
            return true;
        case 32973:
            Plug(p);
            return true;
        case 33077:
            Disc(p, QString());
            Line(p, kInk, {{18, 2}, {16, 9}, {12, 11}}, 1.4);
            return true;
        case 32856:
            Note(p);
            return true;
        case 32981:
            Sparkle(p, kGreen);
            return true;
        case 32968:
            Spikes(p, kAmber, {10}, 9);
            return true;
        case 33063:
            Sparkle(p, kAmber);
            return true;
        case 33159:
            Wave(p, kGrey);
            Magnifier(p, QString());
            return true;
        case 33068:
            Disc(p, QString());
            return true;
        case 33175:
            Disc(p, QStringLiteral("D"));
            return true;
        default:
            return false;
    }
}

bool DrawEffectsGlyph(QPainter& p, unsigned id)
{
    switch (id) {
        case 32901:
            Response(p, {{2, 5}, {11, 5}, {11, 16}, {18, 16}});
            return true;
        case 32900:
            Wave(p, kBlue);
            Stroke(p, kGreen, 1.3);
            p.drawArc(QRectF(4, 2, 12, 16), 30 * 16, 120 * 16);
            return true;
        case 32941:
            for (int i = 0; i < 4; ++i) {
                Fill(p, QColor::fromHsv(220 - i * 50, 200, 230));
                p.drawRect(QRectF(2 + i * 4, 3, 4, 14));
            }
            return true;
        case 32934:
            Response(p, {{2, 4}, {6, 12}, {10, 15}, {14, 12}, {18, 4}});
            return true;
        case 32962:
            Line(p, kBlue, {{2, 10}, {4, 4}, {8, 4}, {10, 10}, {12, 16}, {16, 16}, {18, 10}});
            Line(p, kRed, {{2, 4}, {18, 4}}, 0.8);
            Line(p, kRed, {{2, 16}, {18, 16}}, 0.8);
            return true;
        case 32977:
            Wave(p, kGreen);
            Line(p, kInk, {{2, 17}, {18, 17}}, 1.0);
            return true;
        case 32869:
            Bars(p, kBlue, {14, 11, 8, 6, 4, 3, 2});
            return true;
        case 33000:
            Bars(p, kBlue, {14, 0.1, 9, 0.1, 5, 0.1, 3});
            return true;
        case 32855:
            Tube(p);
            return true;
        case 32872:
            Response(p, {{2, 16}, {10, 8}, {18, 6}});
            return true;
        case 32894:
            Stroke(p, kBlue, 1.6);
            p.drawEllipse(QRectF(2, 5, 10, 10));
            Stroke(p, kRed, 1.6);
            p.drawEllipse(QRectF(8, 5, 10, 10));
            return true;
        case 32907:
            Bars(p, kRed, {6, 12, 8});
            return true;
        case 32853:
            Line(p, kBlue, {{8, 10}, {17, 10}}, 1.8);
            Triangle(p, kBlue, 18, 1);
            Line(p, kGrey, {{2, 6}, {7, 6}}, 1.0);
            Line(p, kGrey, {{2, 14}, {7, 14}}, 1.0);
            return true;
        case 32969:
            Response(p, {{2, 12}, {8, 12}, {10, 5}, {12, 12}, {18, 12}});
            Line(p, kRed, {{13, 3}, {17, 3}}, 1.2);
            Line(p, kRed, {{15, 1.5}, {17, 3}, {15, 4.5}}, 1.2);
            return true;
        case 32938:
            HorizontalArrows(p);
            return true;
        default:
            return false;
    }
}

bool DrawGlyph(QPainter& p, unsigned id)
{
    return DrawFileGlyph(p, id) || DrawFilterGlyph(p, id) || DrawTransportGlyph(p, id) ||
           DrawChannelGlyph(p, id) || DrawEffectsGlyph(p, id);
}

void DrawNeutral(QPainter& p)
{
    Stroke(p, kGrey, 1.2);
    p.drawRoundedRect(QRectF(3, 3, 14, 14), 2, 2);
}

}  // namespace painted

QPixmap PaintToolbarGlyph(unsigned commandId, int sizePx)
{
    QPixmap pixmap(sizePx, sizePx);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(sizePx / painted::kGrid, sizePx / painted::kGrid);
    if (!painted::DrawGlyph(p, commandId)) painted::DrawNeutral(p);
    return pixmap;
}

// The images sit in a static library whose resource object nothing else refers to, so the
// linker would drop it; registering it here keeps it in every program that draws a button.
static void RegisterToolbarResources()
{
    Q_INIT_RESOURCE(toolbar_icons);
}

QString ToolbarGlyphResource(unsigned commandId)
{
    [[maybe_unused]] static const bool registered = (RegisterToolbarResources(), true);
    const GlyphFile* row = FindGlyphFile(commandId);
    return QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(row ? row->name : kNeutralName));
}

bool HasToolbarGlyph(unsigned commandId)
{
    return FindGlyphFile(commandId) != nullptr;
}

QPixmap DrawToolbarGlyph(unsigned commandId, int sizePx)
{
    QPixmap pixmap(sizePx, sizePx);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(ToolbarGlyphResource(commandId));
    QPainter p(&pixmap);
    renderer.render(&p, QRectF(0, 0, sizePx, sizePx));
    return pixmap;
}

QIcon ToolbarIcon(unsigned commandId)
{
    QIcon icon;
    icon.addPixmap(DrawToolbarGlyph(commandId, 20));
    icon.addPixmap(DrawToolbarGlyph(commandId, 40));
    return icon;
}
