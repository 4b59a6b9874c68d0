// tests/document/WaveDispDrawTest.cpp — tests of the waveform pane's drawing: the pane paints into
// a QImage and pixels are probed at positions computed from the pane's own mapping: the empty pane,
// the selection fill of the active and the inactive pane, a marker line, the band of a channel
// excluded from processing, the waveform's peak bars, and the time axis' frame-count labels.
#include "WaveDispFixture.h"

#include "engine/ShellServices.h"

#include <QImage>
#include <QPainter>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 400, kHeight = 200;

QRgb Rgb(COLORREF c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QImage Render(CWaveDisp& pane, bool active = true)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    pane.Draw(painter, active);
    return image;
}

QString Silence(const QString& name, int channels)
{
    return WriteWav(name, MakeSamples(4000, channels, [](int, int) { return 0; }), channels, 8000);
}

// A row of the plot that no grid line, centre line or text crosses.
int QuietRow(const CWaveDisp& pane)
{
    const PaneRect plot = pane.GetPlotRect();
    return plot.top + 3 * plot.Height() / 16;
}

struct ChannelFlags {
    ChannelFlags(bool left, bool right) { g_bLeftOnly = left, g_bRightOnly = right; }
    ~ChannelFlags() { g_bLeftOnly = g_bRightOnly = false; }
};

}  // namespace

TEST(WaveDispDraw, APaneWithoutAWaveIsPlainGrey)
{
    CWaveDisp pane;
    pane.Init(nullptr);
    pane.Layout(kWidth, kHeight);
    const QImage image = Render(pane);
    for (QPoint p :
         {QPoint(2, 2), QPoint(kWidth / 2, kHeight / 2), QPoint(kWidth - 3, kHeight - 3)})
        EXPECT_EQ(image.pixel(p), Rgb(0xC0C0C0)) << p.x() << "," << p.y();

    pane.SetDrawing(false);
    EXPECT_EQ(Render(pane).pixel(kWidth / 2, kHeight / 2), qRgb(255, 0, 255)) << "draws nothing";
}

TEST(WaveDispDraw, TheSelectionIsFilledWithTheHighlightOfTheActivePane)
{
    PaneOnWave wave(Silence(QStringLiteral("sel.wav"), 1), kWidth, kHeight);
    CWaveDisp& pane = wave.pane;
    pane.Painter().SetColors(0x44FFFF, 0xD0FFFF, 0x800000);
    const uint32_t length = pane.GetLength();
    pane.SetSelectionStart(length / 4);
    pane.SetSelectionEnd(length / 2);
    struct Case {
        bool active;
        COLORREF inside, outside;
    };
    for (const Case& c : {Case{true, 0x44FFFF, 0xD0FFFF}, Case{false, 0xC0C0C0, 0x808080}}) {
        SCOPED_TRACE(c.active);
        const QImage image = Render(pane, c.active);
        const int x1 = pane.PositionToX(length / 4), x2 = pane.PositionToX(length / 2);
        const int y = QuietRow(pane);
        EXPECT_EQ(image.pixel((x1 + x2) / 2, y), Rgb(c.inside));
        EXPECT_EQ(image.pixel(x1 + 2, y), Rgb(c.inside));
        EXPECT_EQ(image.pixel(x1, y), qRgb(0, 0, 0)) << "edge line";
        EXPECT_EQ(image.pixel(x1 - 2, y), Rgb(c.outside));
        EXPECT_EQ(image.pixel(x2 + 2, y), Rgb(c.outside));
    }
}

TEST(WaveDispDraw, MarkersInViewAreRedLinesAndOthersAreNotDrawn)
{
    PaneOnWave wave(Silence(QStringLiteral("marker.wav"), 1), kWidth, kHeight);
    CWaveDisp& pane = wave.pane;
    const uint32_t length = pane.GetLength();
    pane.Markers().AddMarker(length / 2);
    pane.Markers().AddMarker(length / 8);
    pane.SetVisibleRange(length / 4, length);
    const QImage image = Render(pane);
    const int y = QuietRow(pane);
    const int x = pane.PositionToX(length / 2);
    EXPECT_EQ(image.pixel(x, y), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(x + 3, y), qRgb(255, 0, 0));
    for (int column = pane.GetPlotRect().left; column < x - 1; ++column)
        ASSERT_NE(image.pixel(column, y), qRgb(255, 0, 0))
            << "the out-of-view marker at " << column;
}

// The "Start=... Stop=..." readout stands at the plot's bottom, where marker flags stand: with a
// marker in view it moves above the flags, so that no flag covers it.
TEST(WaveDispDraw, TheSelectionReadoutStandsClearOfTheMarkerFlags)
{
    PaneOnWave wave(Silence(QStringLiteral("readout.wav"), 1), kWidth, kHeight);
    CWaveDisp& pane = wave.pane;
    const uint32_t length = pane.GetLength();
    pane.SetVisibleRange(0, length);
    pane.SetSelectionStart(length / 4);
    pane.SetSelectionEnd(3 * length / 4);
    pane.Markers().AddMarker(length / 2);  // under the readout's middle
    const QImage image = Render(pane);
    if (const QString folder = qEnvironmentVariable("WAVOR_SHOT_DIR"); !folder.isEmpty())
        image.save(folder + "/marker-and-readout.png");
    const PaneRect plot = pane.GetPlotRect();
    const int x = pane.PositionToX(length / 2);
    const QRgb flag = Rgb(0x0040FF), readout = Rgb(0xFF0000);
    int flagTop = plot.bottom;
    for (int y = plot.top; y < plot.bottom && flagTop == plot.bottom; ++y)
        if (image.pixel(x - 1, y) == flag) flagTop = y;
    ASSERT_LT(flagTop, plot.bottom) << "no flag drawn";
    int shown = 0, inFlagRows = 0;
    for (int y = plot.top; y < plot.bottom; ++y)
        for (int column = plot.left; column < plot.right; ++column)
            if (image.pixel(column, y) == readout) ++(y >= flagTop - 1 ? inFlagRows : shown);
    EXPECT_GT(shown, 0) << "the readout is drawn";
    EXPECT_EQ(inFlagRows, 0) << "readout pixels in the rows of the flags";
}

TEST(WaveDispDraw, TheChannelLeftOutOfProcessingIsShadedGrey)
{
    PaneOnWave wave(Silence(QStringLiteral("band.wav"), 2), kWidth, kHeight);
    CWaveDisp& pane = wave.pane;
    pane.Painter().SetColors(0x44FFFF, 0xD0FFFF, 0x800000);  // the whole file is selected
    struct Case {
        const char* name;
        bool leftOnly, rightOnly;
        COLORREF upper, lower;
    };
    const Case cases[] = {
        {"right only shades the upper (left) channel", false, true, 0x808080, 0x44FFFF},
        {"left only shades the lower channel", true, false, 0x44FFFF, 0x808080},
        {"both channels processed", false, false, 0x44FFFF, 0x44FFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelFlags flags(c.leftOnly, c.rightOnly);
        const QImage image = Render(pane);
        const PaneRect plot = pane.GetPlotRect();
        const int h = plot.Height();
        const int x = (plot.left + plot.right) / 2;
        EXPECT_EQ(image.pixel(x, plot.top + 3 * h / 16), Rgb(c.upper));
        EXPECT_EQ(image.pixel(x, plot.top + 11 * h / 16), Rgb(c.lower));
    }
}

TEST(WaveDispDraw, FullScalePeaksReachTheChannelEdgesInTheWaveformColour)
{
    // Full-scale square wave: from the peak file every value is 32767, drawn as bars of
    // +-H pixels around the centre.
    const QString path =
        WriteWav(QStringLiteral("loud.wav"),
                 MakeSamples(204 * 2048 + 10, 1, [](int i, int) { return i % 2 ? 32767 : -32767; }),
                 1, 8000);
    PaneOnWave wave(path, kWidth, kHeight);
    CWaveDisp& pane = wave.pane;
    pane.Painter().SetColors(0x44FFFF, 0xD0FFFF, 0x800000);
    pane.SetSelectionStart(0);
    pane.SetSelectionEnd(0);
    ASSERT_TRUE(pane.Values().AreValuesReduced());
    const QImage image = Render(pane);
    const PaneRect plot = pane.GetPlotRect();
    const int H = plot.Height() / 2, centre = plot.top + H;
    const int x = (plot.left + plot.right) / 2;
    EXPECT_EQ(image.pixel(x, centre - H + 2), Rgb(0x800000)) << "outer bar near the top";
    EXPECT_EQ(image.pixel(x, centre + H - 2), Rgb(0x800000)) << "outer bar near the bottom";
    EXPECT_EQ(image.pixel(x, centre + 3), qRgb(50, 50, 128 + 50)) << "inner bar, lightened";

    pane.OnZoomSlider(CWaveDisp::kThumbPosition, 50);  // half height
    const QImage half = Render(pane);
    EXPECT_EQ(half.pixel(x, centre - H / 2 + 2), Rgb(0x800000));
    EXPECT_EQ(half.pixel(x, centre - H + 4), Rgb(0xD0FFFF)) << "background above the bar";
}

namespace {

// The columns of the time axis strip that hold ink, as runs [first, last]; glyphs of one label
// are a few pixels apart at most (a "1" stands apart from its neighbours).
std::vector<std::pair<int, int>> InkRuns(const QImage& image, int left, int right, int top,
                                         int bottom)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = left; x <= right; ++x) {
        bool ink = false;
        for (int y = top; y <= bottom && !ink; ++y) ink = qGray(image.pixel(x, y)) < 128;
        if (!ink) continue;
        if (!runs.empty() && x - runs.back().second <= 6)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

}  // namespace

TEST(WaveDispDraw, FrameCountLabelsOfTheTimeAxisAreDrawnWhole)
{
    // The first label, "0", is one digit; the ones between are five or six: each must show all
    // of its digits, not only as many as fit the first label's width.
    constexpr int kWide = 1200;
    const QString path = WriteWav(QStringLiteral("frames.wav"),
                                  MakeSamples(132300, 1, [](int, int) { return 0; }), 1, 44100);
    PaneOnWave wave(path, kWide, kHeight);
    CWaveDisp& pane = wave.pane;
    pane.Painter().SetShowTimeAxis(true);
    pane.Text().SetTimeFormat(0);
    pane.Layout(kWide, kHeight);
    QImage image(kWide, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        pane.Draw(painter, true);
    }
    const PaneRect plot = pane.GetPlotRect();
    const int strip = pane.Painter().GetTimeAxisHeight();
    ASSERT_GT(strip, 4);
    // The plot rectangle takes in the strip along its bottom.
    const auto runs =
        InkRuns(image, plot.left + 2, plot.right - 3, plot.bottom - strip + 1, plot.bottom - 2);
    ASSERT_GE(runs.size(), 4u) << "the first, the last and labels between";
    const int digit = runs.front().second - runs.front().first + 1;  // the ink of "0"
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        const int centre = (runs[i].first + runs[i].second) / 2;
        const QString label = pane.Text().FormatPosition(pane.XToPosition(centre));
        const int width = runs[i].second - runs[i].first + 1;
        EXPECT_GE(width, int((label.size() - 0.5) * digit))
            << label.toStdString() << " at x " << centre;
    }
}
