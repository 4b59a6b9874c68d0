// tests/shell/SpectrogramSettingsTest.cpp — a stored spectrogram setting as the running program's
// readers take it: the wave view's spectrogram pane, the printed page's information line and the
// Spectrogram preferences page all see one transform length, the stored one when it is a power of
// two from 32 to 131072 and the default otherwise.
#include "document/WavorDoc.h"
#include "document/WaveViewPrint.h"
#include "document/WavorView.h"
#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "platform/ui/UiChildFrame.h"
#include "shell/MainFrame.h"
#include "shell/SpectroPrefs.h"
#include "shell/WavorApp.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

QString WriteTone(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    std::vector<int32_t> samples(4410);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i % 100) * 200 - 10000;
    WavBuilder().Format(1, 1, 44100, 16).Samples(samples, 1).WriteTo(path);
    return path;
}

CWavorView* ActiveView(CWavorApp& app)
{
    UiChildFrame* child = app.GetMainFrame()->ActiveChildFrame();
    return child ? dynamic_cast<CWavorView*>(child->ActiveView()) : nullptr;
}

// The transform length the printed spectrogram line names.
int PrintedFftSize(CWavorView& view)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(TestFolder() + QStringLiteral("/spectrogram.pdf"));
    view.Print().PrintTo(printer);
    const QStringList lines = view.Print().LastPrint().infoLines;
    if (lines.size() != 1 || !lines[0].startsWith(QStringLiteral("Spectrogram: "))) return -1;
    return lines[0].mid(13).section(QLatin1Char(' '), 0, 0).toInt();
}

}  // namespace

TEST(SpectrogramSettings, EveryReaderTakesOneTransformLength)
{
    WriteProfileInt(kSectionWavor, "PrintInfoFlags", 5);  // information and the second pane
    std::unique_ptr<CWavorApp> app = StartTestApplication();
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(app->OpenConverted(WriteTone(TestFolder() + QStringLiteral("/music/tone.wav"))), 0);
    QCoreApplication::processEvents();
    CWavorView* view = ActiveView(*app);
    ASSERT_NE(view, nullptr);
    view->GetDocument()->OnViewSpectrogram();
    ASSERT_TRUE(view->IsSpectrogramMode());
    // clang-format off
    const struct { int stored; int size; } cases[] = {
        {1000,   512},     // no power of two
        {0,      512},
        {262144, 512},     // above the longest
        {2048,   2048},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // As a profile holding it is loaded at start; the view takes the change it is told of
        // when the event loop runs.
        WriteProfileInt(kSectionWavor, "SpectroFFTSize", c.stored);
        app->m_Globals.Load();
        QCoreApplication::processEvents();

        EXPECT_EQ(view->DestPane().Spectrogram().GetFftSize(), c.size);
        EXPECT_EQ(PrintedFftSize(*view), c.size);
        const SpectroPrefsValues shown = CSpectroPrefs::Read(*app);
        EXPECT_NE(shown.fftItem, -1) << "the page shows the size as one of its items";
        EXPECT_EQ(CSpectroPrefs::FftSizeOfItem(shown.fftItem), c.size);
    }
    EndTestApplication(app);
}
