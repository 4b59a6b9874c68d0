// tests/document/SpectrogramTest.cpp — tests of the spectrogram mode of a waveform pane: palettes
// at their segment boundaries, the option rules, the row and level mappings on degenerate input,
// the brightest row of a 1 kHz tone across axes and resolution exponents, the channel switches, a
// cancelled computation, the redraw from kept magnitudes and the crosshair read-out.
#include "WaveDispFixture.h"

#include "document/DisplayReader.h"
#include "document/DocumentServices.h"
#include "document/SlidingSampleWindow.h"
#include "document/SpectrogramMath.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "platform/profile/Profile.h"
#include "tests/support/MessageRecorder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace {

constexpr int kSonoRate = 44100;
constexpr int kSonoWidth = 200, kSonoHeight = 120;

// Channel 0 carries leftHz and the other channel rightHz, so a mono file ignores rightHz. The peak
// is 16000, and at 1000 Hz one period takes 44.1 frames. The length is given in frames: 4410 of
// them last a tenth of a second.
QString Tone(const QString& name, double leftHz, double rightHz, int channels, int frames)
{
    return WriteWav(
        name,
        MakeSamples(frames, channels,
                    [&](int i, int c) {
                        const double f = c == 0 ? leftHz : rightHz;
                        return int32_t(std::lround(
                            16000.0 * std::sin(2.0 * std::numbers::pi * f * i / kSonoRate)));
                    }),
        channels, kSonoRate);
}

// Drawing is also what brings a stale spectrogram up to date, so tests call this before they read
// magnitudes. The magenta fill marks pixels that the pane left unpainted; the cancel test relies
// on it.
QImage RenderSpectrogram(CWaveDisp& pane)
{
    QImage image(kSonoWidth, kSonoHeight, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    pane.Draw(painter, true);
    return image;
}

// The decimation goes into the profile first because SetSpectrogramOptions derives the frequency
// limit from it. The 0, 0 range is replaced, since the default-range flag after it is true: at
// decimation 0 the axis runs from 10 to 22050 Hz. The call also leaves the spectrogram stale, so
// the next drawing computes it again.
void ShowSpectrogram(CWaveDisp& pane, bool logFrequency, int fftSize, int d)
{
    WriteProfileInt(kSectionWavor, QStringLiteral("SpectroDecimation"), d);
    pane.SetSpectrogramMode(true);
    pane.Spectrogram().SetSpectrogramOptions(false, logFrequency, 2, fftSize, 0, 0, true, true);
}

// Magnitudes are stored row by row, and consecutive rows lie SpectrogramStride() floats apart,
// which need not equal the width. Neither index is checked, so callers must stay inside the row
// count and the width.
float Magnitude(const CWaveDisp& pane, int row, int column)
{
    return pane.Spectrogram()
        .SpectrogramMagnitudes()[size_t(row) * size_t(pane.Spectrogram().SpectrogramStride()) +
                                 size_t(column)];
}

// The comparison is strict, so equal magnitudes go to the lowest row and a column of zeros gives
// row 0. A result of 0 is therefore no proof that a tone was found.
int BrightestRow(const CWaveDisp& pane, int column)
{
    int best = 0;
    for (int r = 1; r < pane.Spectrogram().SpectrogramRowCount(); ++r)
        if (Magnitude(pane, r, column) > Magnitude(pane, best, column)) best = r;
    return best;
}

// Whether the frequency of `row` is the tone's, within the row spacing there and two bins.
bool RowIsAt(const CWaveDisp& pane, int row, double hz, double binHz)
{
    // On a logarithmic axis the gap above a row is wider than the one below it, so the larger of
    // the two is taken. The neighbours are asked for without a bounds check, even when the row is
    // the first or the last.
    const double f = pane.Spectrogram().SpectrogramRowFrequency(row);
    const double spacing =
        std::max(std::abs(pane.Spectrogram().SpectrogramRowFrequency(row + 1) - f),
                 std::abs(f - pane.Spectrogram().SpectrogramRowFrequency(row - 1)));
    // Two bins are allowed on top of the row gap because the peak may fall between bins. With 2048
    // points at 44100 Hz a bin is 21.5 Hz, which adds 43 Hz.
    return std::abs(f - hz) <= spacing + 2 * binHz;
}

// Columns whose analysis lies wholly inside the wave (the last ones run past its end).
int FullColumns(const CWaveDisp& pane, int framesRead)
{
    // Bytes of wave per column. The division below takes column 0 to start at byte 0, so the
    // result holds for a view that begins at the start of the wave.
    const double step = double(pane.GetVisibleEnd() - pane.GetVisibleStart()) /
                        pane.Spectrogram().SpectrogramWidth();
    // The last byte position at which framesRead frames still fit. For 132300 mono frames and 8192
    // frames read it is frame 124108; at 661.5 frames per column, which is 200 columns over the
    // whole wave, that gives 187 full columns. A wave shorter than the window gives zero or less,
    // and loops over the result do nothing.
    const double lastStart = pane.GetLength() - double(framesRead) * pane.Format().GetBlockAlign();
    return std::min(pane.Spectrogram().SpectrogramWidth(), int(lastStart / step));
}

// Sets the two global switches for one scope. The destructor puts both back to false rather than
// to their former values, so two of these must not be nested.
struct ChannelSwitch {
    ChannelSwitch(bool left, bool right) { g_bLeftOnly = left, g_bRightOnly = right; }
    ~ChannelSwitch() { g_bLeftOnly = g_bRightOnly = false; }
};

// The application's progress dialog, as the pane sees it: Cancel is pressed once the dialog
// has been moved `cancelAfter` times.
class ProgressShell : public DefaultDocumentServices {
public:
    explicit ProgressShell(int cancelAfter) : m_cancelAfter(cancelAfter)
    {
        // Registers the object itself as the services in use, and the destructor clears that
        // again. It has to outlive the drawing it observes, and a second one alive at the same
        // time would replace it.
        SetDocumentServices(this);
    }
    ~ProgressShell() override { SetDocumentServices(nullptr); }
    void OpenProgressDlg(int begin, int end, const QString& text) override
    {
        ++opened;
        range = end - begin;
        openText = text;
    }
    // The position is ignored and calls are counted: with cancelAfter 10 the tenth call raises
    // g_bAbort. Nothing in this class lowers it again, so the test has to.
    void SetProgressDlgPos(int) override
    {
        if (++moves >= m_cancelAfter) g_bAbort = 1;
    }
    void CloseProgressDlg() override { ++closed; }

    int opened = 0, closed = 0, moves = 0, range = 0;
    QString openText;

private:
    int m_cancelAfter;
};

}  // namespace

// clang-format off
struct PaletteEntry { const char* name; int palette, size, entry; COLORREF colour; };
// A COLORREF holds blue in its high byte and red in its low one, so 0xFF0000 is blue and 0x0000FF
// is red. Entries are picked on both sides of the 256-entry segments, where an off-by-one would
// show: rygab jumps from green at 511 to aqua at 512, and again from 767 to 768. Indices outside 0
// to 9 give palette 4.
const PaletteEntry kPaletteEntries[] = {
    {"grayscale starts white",        0,  256,    0, 0xFFFFFF},
    {"grayscale ends black",          0,  256,  255, 0x000000},
    {"white-blue ends blue",          1,  256,  255, 0xFF0000},
    {"white-red ends red",            2,  256,  255, 0x0000FF},
    {"white-green ends green",        3,  256,  255, 0x00FF00},
    {"white-red-blue: red at 256",    4,  512,  256, 0x0000FF},
    {"white-red-blue ends blue",      4,  512,  511, 0xFF0000},
    {"white-green-red: green at 255", 5,  512,  255, 0x00FF00},
    {"white-green-red: red at 256",   5,  512,  256, 0x0000FF},
    {"wrbk: blue at 512",             6,  768,  512, 0xFF0000},
    {"wrbk ends black",               6,  768,  767, 0x000000},
    {"wyrk: yellow at 256",           7,  768,  256, 0x00FFFF},
    {"wyrk ends black",               7,  768,  767, 0x000000},
    {"rygab starts red",              8, 1024,    0, 0x0000FF},
    {"rygab: green at 511",           8, 1024,  511, 0x00FF00},
    {"rygab: aqua at 512",            8, 1024,  512, 0xFFFF00},
    {"rygab: green at 767",           8, 1024,  767, 0x00FF00},
    {"rygab: aqua at 768",            8, 1024,  768, 0xFFFF00},
    {"rygab ends blue",               8, 1024, 1023, 0xFF0000},
    {"black-red-white starts black",  9,  512,    0, 0x000000},
    {"black-red-white: red at 256",   9,  512,  256, 0x0000FF},
    {"black-red-white ends white",    9,  512,  511, 0xFFFFFF},
    {"index 10 is palette 4",        10,  512,  256, 0x0000FF},
    {"index -1 is palette 4",        -1,  512,  511, 0xFF0000},
};
// clang-format on

TEST(SpectrogramPalette, SegmentBoundaries)
{
    for (const PaletteEntry& c : kPaletteEntries) {
        SCOPED_TRACE(c.name);
        const std::vector<COLORREF> palette = SpectrogramPalette(c.palette);
        // The size is asserted first because the entry is then read without a bounds check.
        ASSERT_EQ(int(palette.size()), c.size);
        EXPECT_EQ(palette[size_t(c.entry)], c.colour) << std::hex << palette[size_t(c.entry)];
    }
}

TEST(SpectrogramMapping, DegenerateRangesGiveNoRow)
{
    const int n = 512;
    // kHi <= kLo, on both axes: no row reads the spectrum (and nothing divides by zero into
    // an int conversion).
    for (bool log : {true, false})
        for (auto [lo, hi] :
             {std::pair{5, 5}, std::pair{9, 3}, std::pair{0, 0}, std::pair{0, -4}}) {
            const SpectrogramRows rows = SpectrogramRows::Make(log, lo, hi, 100);
            // -1 is the answer for a row that reads nothing; callers must test for it before they
            // use the index.
            for (int r : {0, 1, 50, 99}) EXPECT_EQ(rows.IndexOf(r, n), -1) << log << lo << hi << r;
        }
    // kLo 0 on a logarithmic axis starts at index 1 (10^0); kHi 1 has no extent in log10.
    EXPECT_EQ(SpectrogramRows::Make(true, 0, 1000, 100).IndexOf(0, n), 1);
    EXPECT_EQ(SpectrogramRows::Make(true, 0, 1, 100).IndexOf(40, n), 1);
    // Rows past the spectrum, and huge indices, read nothing.
    EXPECT_EQ(SpectrogramRows::Make(false, 0, 4 * n, 100).IndexOf(99, n), -1);
    EXPECT_EQ(SpectrogramRows::Make(false, 0, 1 << 30, 2).IndexOf(1, n), -1);
}

TEST(SpectrogramMapping, PackedMagnitudeStaysInsideTheSpectrum)
{
    // The bins of the packed spectrum 1 2 3 4 5 6 7 8 (r0 r4 r1 i1 r2 i2 r3 i3).
    const std::vector<std::complex<float>> bins = {{1, 0}, {3, 4}, {5, 6}, {7, 8}, {2, 0}};
    // An index counts single floats of the packed order, and the magnitude joins the float there
    // with the next one. Index 2 takes 3 and 4 from the same bin and gives 5; index 1 takes 2, the
    // real part of the last bin, and 3, the real part of the second, and gives the root of 13.
    const int n = 8;
    EXPECT_DOUBLE_EQ(PackedMagnitude(bins.data(), n, 2), 5.0);              // 3, 4
    EXPECT_DOUBLE_EQ(PackedMagnitude(bins.data(), n, 0), std::sqrt(5.0));   // 1, 2
    EXPECT_DOUBLE_EQ(PackedMagnitude(bins.data(), n, 1), std::sqrt(13.0));  // 2, 3
    EXPECT_DOUBLE_EQ(PackedMagnitude(bins.data(), n, 3), std::sqrt(41.0));  // 4, 5
    // The last float has no successor, so a zero stands in for it instead of a read past the end.
    // Indices outside 0 to n - 1 give 0.
    EXPECT_DOUBLE_EQ(PackedMagnitude(bins.data(), n, n - 1), 8.0);          // 8 paired with 0
    EXPECT_DOUBLE_EQ(PackedMagnitude(bins.data(), n, n), 0.0);
    EXPECT_DOUBLE_EQ(PackedMagnitude(bins.data(), n, -1), 0.0);
}

// clang-format off
struct LevelCase { const char* name; double m; bool log; int zoom, offset, entry; };
// On the log scale the palette spans 100 dB: a magnitude of 0.1 is -20 dB, 80 dB above the bottom,
// and 0.8 x 256 truncates to 204. Zoom 50 halves that to 102. On the linear scale 1e-4 x 100 x 256
// = 2.56 truncates to 2. An offset of 1000 raises the level of zero to 100, and results are
// clamped to 0 to 255.
const LevelCase kLevels[] = {
    {"0 dB tops the palette",          1.0,  true,  100,    0, 255},
    {"-20 dB a fifth lower",           0.1,  true,  100,    0, 204},
    {"-100 dB at the bottom",          1e-5, true,  100,    0,   0},
    {"zero is not logged",             0.0,  true,  100,    0,   0},
    {"zero takes the offset",          0.0,  true,  100, 1000, 100},
    {"zoom halves the log level",      0.1,  true,   50,    0, 102},
    {"linear scales by zoom x size",   1e-4, false, 100,    0,   2},
    {"linear clamps at the top",       0.5,  false, 100,    0, 255},
    {"negative offset clamps to 0",    1e-4, false, 100, -100,   0},
    {"not a number is level 0",        std::numeric_limits<double>::quiet_NaN(), false, 100, 0, 0},
};
// clang-format on

TEST(SpectrogramMapping, LevelToPaletteEntry)
{
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpectrogramLevel(c.m, c.log, 256, c.zoom, c.offset), c.entry);
    }
    // Dimming takes 50 off a channel that has at least 50 and leaves a smaller one as it is. Red
    // 0x32 is 50 and becomes 0, green 255 becomes 205 (0xCD), and blue 0x31 is 49 and stays.
    EXPECT_EQ(DimSpectrogramColour(0x31FF32), 0x31CD00u);
}

// clang-format off
struct OptionCase {
    const char* name; int d; int palette, fft; double minHz, maxHz; bool def;
    int wantPalette, wantFft; double wantMin, wantMax;
};
// The Nyquist frequency of the 44100 Hz wave is 22050. A negative decimation divides it by a power
// of two, so -2 gives 22050 / 4 = 5512.5, kept as 5512, while a positive one leaves it alone. A
// negative limit is replaced by itself, but a maximum that is not above the minimum resets both
// ends.
const OptionCase kOptions[] = {
    {"chosen range kept",            0,  3,  1024, 100, 5000, false,  3,  1024,  100,  5000},
    {"default range",                0,  3,  1024, 100, 5000, true,   3,  1024,   10, 22050},
    {"max not above min",            0,  3,  1024, 500,  500, false,  3,  1024,   10, 22050},
    {"negative min becomes 10",      0,  3,  1024,  -1, 5000, false,  3,  1024,   10,  5000},
    {"negative max is Nyquist",      0,  3,  1024, 100,   -1, false,  3,  1024,  100, 22050},
    {"decimation -2: 5512 Hz",      -2,  3,  1024, 100, 5000, true,   3,  1024,   10,  5512},
    {"zero padding keeps Nyquist",   3,  3,  1024, 100, 5000, true,   3,  1024,   10, 22050},
    {"FFT size 16 becomes 512",      0,  3,    16,   0,    0, true,   3,   512,   10, 22050},
    {"FFT size 262144 becomes 512",  0,  3,262144,   0,    0, true,   3,   512,   10, 22050},
    {"largest FFT size kept",        0,  3,131072,   0,    0, true,   3,131072,   10, 22050},
    {"palette 10 becomes 4",         0, 10,   512,   0,    0, true,   4,   512,   10, 22050},
    {"palette -1 becomes 4",         0, -1,   512,   0,    0, true,   4,   512,   10, 22050},
};
// clang-format on

TEST(SpectrogramOptions, Table)
{
    // One pane serves the whole table. That works because a row writes the decimation and passes
    // the full set of options, so nothing carries over from the row before.
    PaneOnWave fixture(Tone("options.wav", 1000, 1000, 1, 4410));
    CWaveDisp& pane = fixture.pane;
    for (const OptionCase& c : kOptions) {
        SCOPED_TRACE(c.name);
        WriteProfileInt(kSectionWavor, QStringLiteral("SpectroDecimation"), c.d);
        pane.Spectrogram().SetSpectrogramOptions(true, true, c.palette, c.fft, c.minHz, c.maxHz,
                                                 c.def, true);
        EXPECT_EQ(pane.Spectrogram().GetPaletteIndex(), c.wantPalette);
        // The colour table has to follow the corrected index, not the requested one: asking for
        // palette 10 must leave the 512 colours of palette 4.
        EXPECT_EQ(int(pane.Spectrogram().GetPalette().size()),
                  int(SpectrogramPalette(c.wantPalette).size()));
        EXPECT_EQ(pane.Spectrogram().GetFftSize(), c.wantFft);
        EXPECT_DOUBLE_EQ(pane.Spectrogram().GetMinFrequency(), c.wantMin);
        EXPECT_DOUBLE_EQ(pane.Spectrogram().GetMaxFrequency(), c.wantMax);
        EXPECT_TRUE(pane.Spectrogram().IsSpectrogramStale());
    }
}

TEST(Spectrogram, BrightestRowOfEveryColumnIsTheTone)
{
    // Three seconds, so that the longest window, 2048 x 4 = 8192 frames at decimation -2, still
    // fits in well over half of the columns.
    PaneOnWave fixture(Tone("tone.wav", 1000, 1000, 1, 3 * kSonoRate), kSonoWidth, kSonoHeight);
    CWaveDisp& pane = fixture.pane;
    const int n = 2048;
    for (bool log : {false, true})
        for (int d : {-2, 0, 2}) {
            SCOPED_TRACE(testing::Message() << (log ? "log" : "linear") << " D " << d);
            ShowSpectrogram(pane, log, n, d);
            RenderSpectrogram(pane);
            ASSERT_FALSE(pane.Spectrogram().IsSpectrogramStale());
            const int p = 1 << std::abs(d);
            // Decimation by 4 stretches the analysis over four times as many frames and narrows a
            // bin to 44100 / 8192 = 5.4 Hz. A positive exponent pads with zeros and adds no
            // samples, so the tolerance stays at 21.5 Hz and the frames read stay at n.
            const double binHz = d < 0 ? double(kSonoRate) / (n * p) : double(kSonoRate) / n;
            const int columns = FullColumns(pane, d < 0 ? n * p : n);
            // Keeps the loop below from passing on few or no columns.
            ASSERT_GT(columns, kSonoWidth / 2);
            for (int c = 0; c < columns; ++c)
                ASSERT_TRUE(RowIsAt(pane, BrightestRow(pane, c), 1000.0, binHz))
                    << "column " << c << " row " << BrightestRow(pane, c) << " at "
                    << pane.Spectrogram().SpectrogramRowFrequency(BrightestRow(pane, c)) << " Hz";
        }
}

TEST(Spectrogram, ChannelSwitchesChooseTheAnalysedChannel)
{
    PaneOnWave fixture(Tone("stereo.wav", 1000, 3000, 2, kSonoRate), kSonoWidth, kSonoHeight);
    CWaveDisp& pane = fixture.pane;
    const double binHz = kSonoRate / 1024.0;
    // clang-format off
    struct { bool left, right; double hz; } cases[] = {{false, true, 3000}, {true, false, 1000}};
    // clang-format on
    for (const auto& c : cases) {
        ChannelSwitch channels(c.left, c.right);
        // Setting the options again marks the spectrogram stale, so the second drawing analyses
        // the newly chosen channel instead of reusing the magnitudes of the first.
        ShowSpectrogram(pane, false, 1024, 0);
        RenderSpectrogram(pane);
        for (int column : {10, kSonoWidth / 2})
            EXPECT_TRUE(RowIsAt(pane, BrightestRow(pane, column), c.hz, binHz)) << c.hz;
    }
}

TEST(Spectrogram, CancelKeepsThePartialImage)
{
    PaneOnWave fixture(Tone("cancel.wav", 1000, 1000, 1, kSonoRate), kSonoWidth, kSonoHeight);
    CWaveDisp& pane = fixture.pane;
    ProgressShell shell(10);
    // With no delay the dialog opens at once; a computation this short might otherwise finish
    // before it appears.
    pane.Spectrogram().SetSpectrogramProgressDelay(0);
    ShowSpectrogram(pane, false, 1024, 0);
    const QImage image = RenderSpectrogram(pane);
    EXPECT_EQ(shell.opened, 1);
    EXPECT_EQ(shell.closed, 1);
    EXPECT_EQ(shell.range, 1000);
    EXPECT_EQ(shell.openText, QStringLiteral("Please Wait, calculating Spectrogram"));
    EXPECT_FALSE(pane.Spectrogram().IsSpectrogramStale());  // what was computed counts as computed
    // The flag is global and the shell leaves it raised. Lowered here, it cannot cancel the
    // computation of a later test.
    g_bAbort = 0;
    const int toneRow = BrightestRow(pane, 0);
    // The dialog moves once for a column, so cancelling at the tenth move leaves columns 0 to 9
    // computed and the rest at zero.
    for (int c = 0; c < 10; ++c) EXPECT_GT(Magnitude(pane, toneRow, c), 1e-3f) << c;
    for (int c = 10; c < pane.Spectrogram().SpectrogramWidth(); ++c)
        EXPECT_EQ(Magnitude(pane, toneRow, c), 0.0f) << c;
    // The image is drawn: computed columns show the tone, the rest the colour of level 0.
    const PaneRect plot = pane.GetPlotRect();
    // Row 0 is the lowest frequency and lies on the bottom line of the plot, whose bottom edge is
    // exclusive. Rows count upwards while y grows downwards.
    const int y = plot.bottom - 1 - toneRow;
    EXPECT_NE(image.pixel(plot.left + 2, y), image.pixel(plot.left + 50, y));
    EXPECT_NE(image.pixel(plot.left + 50, y), QColor(Qt::magenta).rgb());
}

TEST(Spectrogram, RedrawsFromKeptMagnitudesWithoutReading)
{
    PaneOnWave fixture(Tone("redraw.wav", 1000, 1000, 1, kSonoRate), kSonoWidth, kSonoHeight);
    CWaveDisp& pane = fixture.pane;
    ShowSpectrogram(pane, false, 1024, 0);
    const QImage before = RenderSpectrogram(pane);
    // A copy, so the comparison after the second drawing is with the old values and not with the
    // same vector.
    const std::vector<float> kept = pane.Spectrogram().SpectrogramMagnitudes();
    ASSERT_TRUE(QFile::remove(fixture.path));  // a recomputation would now fail

    pane.Spectrogram().SetSpectrogramDim(true);
    pane.SetSelectionStart(0);
    // Half the wave is selected, so column 10 lies inside the selection and column 150 outside it.
    // Dimming applies outside.
    pane.SetSelectionEnd(pane.GetLength() / 2);
    const QImage after = RenderSpectrogram(pane);
    EXPECT_FALSE(pane.Spectrogram().IsSpectrogramStale());
    EXPECT_EQ(pane.Spectrogram().SpectrogramMagnitudes(), kept);
    EXPECT_TRUE(TestMessages().Shown().empty());
    const PaneRect plot = pane.GetPlotRect();
    const int y = plot.bottom - 1 - BrightestRow(pane, 150);
    // Qt keeps red in the high colour byte and COLORREF keeps it in the low one, so the channels
    // are swapped before the pixel goes to DimSpectrogramColour.
    const auto ref = [](QRgb c) { return COLORREF(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16); };
    EXPECT_EQ(after.pixel(plot.left + 10, y), before.pixel(plot.left + 10, y));  // selected
    EXPECT_EQ(ref(after.pixel(plot.left + 150, y)),
              DimSpectrogramColour(ref(before.pixel(plot.left + 150, y))));
}

TEST(Spectrogram, ReadoutStaysOnTheImage)
{
    PaneOnWave fixture(Tone("readout.wav", 1000, 1000, 1, kSonoRate), kSonoWidth, kSonoHeight);
    CWaveDisp& pane = fixture.pane;
    ShowSpectrogram(pane, false, 1024, 0);
    RenderSpectrogram(pane);
    const PaneRect plot = pane.GetPlotRect();
    const int toneY = plot.bottom - 1 - BrightestRow(pane, 20);
    pane.Spectrogram().SetCrosshair(plot.left + 20, toneY);
    const QString text = pane.Spectrogram().CrosshairReadoutText();
    ASSERT_TRUE(text.endsWith(QStringLiteral("dB"))) << text.toStdString();
    // The read-out gives the frequency of a row, not of the tone. With at most 120 rows for 22040
    // Hz, neighbouring rows are at least 184 Hz apart, so the nearest can miss 1000 Hz by 90 Hz or
    // more. Text that is no number converts to 0 and fails.
    EXPECT_NEAR(text.section(QStringLiteral("Hz"), 0, 0).toDouble(), 1000.0, 150.0);
    // clang-format off
    struct { int x, y; bool shown; } points[] = {
        {plot.left,      plot.top,        true},
        {plot.right - 1, plot.bottom - 1, true},
        {plot.right,     plot.top + 5,    false},
        {plot.left + 5,  plot.bottom,     false},
        {plot.left + 5,  plot.top - 1,    false},
        {0,              0,               false},
    };
    // clang-format on
    for (const auto& p : points) {
        pane.Spectrogram().SetCrosshair(p.x, p.y);
        // The right and bottom edges are exclusive: right - 1 still gives a text and right does
        // not.
        EXPECT_EQ(!pane.Spectrogram().CrosshairReadoutText().isEmpty(), p.shown)
            << p.x << "," << p.y;
        RenderSpectrogram(pane);  // draws the read-out without touching memory outside the image
    }
}

TEST(Spectrogram, DegenerateRangeOfAPaneDrawsLevelZero)
{
    // At 4000 Hz the Nyquist frequency is 2000, the divisor in the index sums below. The samples
    // are not silent, so magnitudes of zero can only mean that no row read the spectrum.
    const QString path =
        WriteWav(QStringLiteral("slow.wav"),
                 MakeSamples(4000, 1, [](int i, int) { return (i % 7) * 3000; }), 1, 4000);
    PaneOnWave fixture(path, kSonoWidth, kSonoHeight);
    CWaveDisp& pane = fixture.pane;
    // clang-format off
    struct Case { const char* name; double minHz, maxHz; int dAtOptions, dAtComputation; };
    // At decimation -6 the Nyquist frequency drops to 2000 / 64 = 31.25 Hz. The lower limit of 100
    // Hz then maps to 32 x 100 / 31.25 = 102, past the 32 values of the spectrum.
    const Case cases[] = {
        // 32 x 10 / 2000 and 32 x 10.5 / 2000 both truncate to 0: kHi <= kLo.
        {"no extent",             10.0,  10.5, 0,  0},
        // Decimation chosen after the range: every row lies past the spectrum.
        {"rows past the spectrum", 100.0, 200.0, 0, -6},
    };
    // clang-format on
    for (const Case& c : cases)
        for (bool log : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (log ? " log" : " linear"));
            WriteProfileInt(kSectionWavor, QStringLiteral("SpectroDecimation"), c.dAtOptions);
            pane.SetSpectrogramMode(true);
            pane.Spectrogram().SetSpectrogramOptions(false, log, 2, 32, c.minHz, c.maxHz, false,
                                                     true);
            // Makes sure that the narrow range was accepted. Had it been replaced by the default
            // one, the rows would read the spectrum and the case would test nothing.
            ASSERT_DOUBLE_EQ(pane.Spectrogram().GetMaxFrequency(), c.maxHz);
            // Written after the options and before the drawing: the options check the range
            // against 2000 Hz and keep it, and the computation then meets the lower limit.
            WriteProfileInt(kSectionWavor, QStringLiteral("SpectroDecimation"), c.dAtComputation);
            RenderSpectrogram(pane);
            EXPECT_FALSE(pane.Spectrogram().IsSpectrogramStale());
            for (float m : pane.Spectrogram().SpectrogramMagnitudes()) ASSERT_EQ(m, 0.0f);
        }
}

// The spectrogram's columns read overlapping windows through one sliding window: each window
// must hold what a reading of its own at that position gives (zeros past the end), whether it
// overlaps the last one, repeats it, only touches it, lies beyond it or before it, or runs
// past the end of the data.
TEST(Spectrogram, SlidingWindowGivesWhatAFreshReadingGives)
{
    constexpr int kChannels = 2, kFrames = 5000, kWindowFrames = 1024;
    // A sample's value is twice its frame plus its channel, so it is unique in the file and a
    // window that is off by one frame or one channel cannot match.
    const QString path = WriteWav(
        "sliding.wav", MakeSamples(kFrames, kChannels, [](int i, int c) { return i * 2 + c; }),
        kChannels, kSonoRate);
    // Opened just to take on the format of the file, and closed again before the two readers open
    // it for themselves.
    CWaveBuffer shown(4096, 4096);
    ASSERT_EQ(shown.OpenForRead(path, true), 0);
    const int align = shown.GetBlockAlign();
    shown.Close();
    // Two readers, so that seeking for the expected data does not move the position the sliding
    // window reads from.
    CDisplayReader slid(shown), fresh(shown);
    ASSERT_EQ(slid.Open(), 0);
    ASSERT_EQ(fresh.Open(), 0);
    const std::size_t samples = std::size_t(kWindowFrames) * kChannels;
    SlidingSampleWindow window(slid, align, kChannels, samples);
    // With 1024 frames in a window, 700 to 1724 just touches, 1725 to 3000 leaves a gap, and 3000
    // to 2000 goes back with 24 frames shared. The window at 4500 holds 500 frames of data and
    // then zeros, 6000 lies wholly past the end, and 10 returns from there.
    for (int frame : {0, 100, 100, 700, 1724, 1725, 3000, 2000, 4500, 4900, 6000, 10}) {
        SCOPED_TRACE(frame);
        const uint32_t position = uint32_t(frame * align);
        // Zeroed beforehand, so a short read leaves zeros behind the data and a failed seek leaves
        // the whole window zero.
        std::vector<int32_t> want(samples, 0);
        if (fresh.Seek(position)) fresh.Read(want.data(), int(samples));
        const int32_t* got = window.At(position);
        ASSERT_EQ(std::vector<int32_t>(got, got + samples), want);
    }
}
