// tests/analysis/AnalyserTraceTest.cpp — trace files: the layout of a small save, a round trip,
// and files that must load nothing and leave the shown trace as it was.
#include "analysis/AnalyserWindow.h"

#include "AnalysisFixtures.h"
#include "engine/SampleLimits.h"
#include "platform/controls/FreqPlot.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Checks how the analyser window saves and loads trace files, using real files in the test folder.
// The fixture sets the global full scale, applies a 64-point FFT and then feeds one 64-frame
// block, so the plot holds 32 bins with the tone, 4 cycles in 64 samples, on bin 4. One test saves
// that plot, inspects the text and loads it back. The other builds files by hand with TraceText
// and Points and compares the shown trace before and after loading them.
struct TraceFixture {
    TraceFixture()
    {
        g_nFullScale = kNarrowFullScale;
        window.FftSizeList()->setCurrentIndex(0);  // 64 points: 32 bins
        window.ApplyAnalysisSettings();
        const auto tone = Sine(1e6, 4 / 64.0);
        window.TakeBlock(StereoBlock(64, tone, tone), BlockFormat(2));
    }
    CSpectrum window;
};

QString Path(const char* name)
{
    return TestFolder() + "/" + name;
}

// True only when the file opens and takes the whole text. The QFile closes on return, so a later
// load by path sees the written bytes.
bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The settings argument is only a switch: non-empty text writes the Settings block, empty text
// drops it and leaves size unused. Tags with a space, such as FFT Size, are not well-formed XML,
// so a strict XML parser cannot read these files.
QByteArray TraceText(const QByteArray& version, const QByteArray& size, const QByteArray& settings,
                     const QByteArray& data)
{
    return "<?xml version=\"1.0\"?>\r\n<OVSpectrum spVersion=\"" + version +
           "\" ProgramVersion=\"6.5\">\r\n" +
           (settings.isEmpty() ? QByteArray()
                               : "<Settings>\r\n<FFT Size>" + size +
                                     "</FFT Size>\r\n<Decimation>1</Decimation>\r\n<Sample "
                                     "Rate>44100</Sample Rate>\r\n</Settings>\r\n") +
           data + "</OVSpectrum>\r\n";
}

// Values follow from the index, so a check can tell which point it reads: point 11 has Freq 111
// and Amp -11.
QByteArray Points(int count, bool withFreq = true)
{
    QByteArray data = "<Data>\r\n";
    for (int i = 0; i < count; ++i) {
        data += "<Point Band=\"" + QByteArray::number(i) + "\">\r\n";
        if (withFreq) data += "<Freq>" + QByteArray::number(100 + i) + "</Freq>\r\n";
        data += "<Amp>" + QByteArray::number(-i) + "</Amp>\r\n</Point>\r\n";
    }
    return data + "</Data>\r\n";
}

}  // namespace

TEST(SpectrumTrace, SmallSaveHasTheExactLayoutAndLoadsBack)
{
    TraceFixture f;
    ASSERT_EQ(f.window.Plot()->PointCount(), 32);
    const QString path = Path("small.spt");
    ASSERT_TRUE(f.window.SaveTraceTo(path, false));
    const QByteArray text = ReadFileBytes(path);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>")) << text.left(80).toStdString();
    for (const char* piece : {"<OVSpectrum spVersion=\"1.0\" ProgramVersion=\"6.5\">", "<Settings>",
                              "<FFT Size>64</FFT Size>", "<Decimation>1</Decimation>",
                              "<Sample Rate>44100</Sample Rate>", "<Data>", "<Point Band=\"0\">",
                              "<Point Band=\"31\">", "</OVSpectrum>"})
        EXPECT_TRUE(text.contains(piece)) << piece;
    // Bands count from 0, so 32 bins end at band 31.
    EXPECT_FALSE(text.contains("<Point Band=\"32\">"));
    EXPECT_EQ(text.count("<Freq>"), 32);
    // Point 4 carries the tone: "%g" of the plot's values.
    const QString point4 =
        QString("<Freq>%1</Freq>").arg(QString::asprintf("%g", f.window.Plot()->PointFrequency(4)));
    EXPECT_TRUE(text.contains(point4.toUtf8())) << point4.toStdString();

    ASSERT_TRUE(f.window.LoadTraceFrom(path)) << text.left(600).toStdString();
    ASSERT_EQ(f.window.TraceCount(), 32);
    for (int i = 0; i < 32; ++i) {
        // "%g" keeps six significant digits, so a frequency can come back off by 5e-6 of itself;
        // the tolerance is twice that, with a fixed floor below 1 Hz.
        EXPECT_NEAR(f.window.TraceX()[size_t(i)], f.window.Plot()->PointFrequency(i),
                    1e-5 * std::max(1.0, f.window.Plot()->PointFrequency(i)));
        EXPECT_NEAR(f.window.TraceY()[size_t(i)], f.window.Plot()->PointValue(i), 1e-4);
    }
    f.window.RemoveTrace();
    EXPECT_EQ(f.window.TraceCount(), 0);
}

TEST(SpectrumTrace, BadFilesLeaveTheShownTraceAsItWas)
{
    struct Case {
        const char* name;
        QByteArray text;
        bool loads;
        int count;
    };
    // clang-format off
    const Case cases[] = {
        {"spVersion 1.1",  TraceText("1.1", "64", "s", Points(10)),       false, 0},
        {"FFT Size 32",    TraceText("1.0", "32", "s", Points(10)),       false, 0},
        {"no Settings",    TraceText("1.0", "64", "",  Points(10)),       false, 0},
        {"no Data",        TraceText("1.0", "64", "s", QByteArray()),     false, 0},
        {"not XML",        QByteArray("\x01\x02garbage<<<"),              false, 0},
        {"extra Points",   TraceText("1.0", "64", "s", Points(70)),       true,  64},
        {"missing Freq",   TraceText("1.0", "64", "s", Points(5, false)), true,  5},
    };
    // clang-format on
    TraceFixture f;
    const QString good = Path("good.spt");
    // Twelve points match no other count here: the refused files hold 10 or none, the accepted
    // ones give 64 or 5.
    ASSERT_TRUE(WriteText(good, TraceText("1.0", "128", "s", Points(12))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloaded for each case, because an accepted file replaces the trace that the next case
        // starts from.
        ASSERT_TRUE(f.window.LoadTraceFrom(good));
        ASSERT_EQ(f.window.TraceCount(), 12);
        const QString bad = Path("bad.spt");
        ASSERT_TRUE(WriteText(bad, c.text));
        EXPECT_EQ(f.window.LoadTraceFrom(bad), c.loads);
        if (!c.loads) {
            EXPECT_EQ(f.window.TraceCount(), 12);
            // Index 11 exists only in the good file, whose frequency there is 100 + 11.
            EXPECT_EQ(f.window.TraceX()[11], 111.0);
            continue;
        }
        // 70 points under an FFT size of 64 are cut at 64, the size itself, not at the 32 bins a
        // save of that size writes.
        EXPECT_EQ(f.window.TraceCount(), c.count);
        // The last kept point shows that the cut drops the tail: Y[63] is -63.
        EXPECT_EQ(f.window.TraceY()[size_t(c.count - 1)], -(c.count - 1));
        if (c.count == 5) {
            EXPECT_EQ(f.window.TraceX()[0], 0.0) << "missing Freq reads 0";
        }
    }
}
