// tests/shell/MakeWavesCommandTest.cpp — the generator and volume commands through the started
// program: Make Waves opens its window from the menu command, and the wave made from the
// user's choices opens as a document; Volume Control opens and closes the volume window.
#include "shell/MainFrame.h"
#include "shell/WavorApp.h"
#include "shell/WavorCommandIds.h"

#include "devices/widgets/AudioControls.h"
#include "dialogs/edit/MkWavesDlg.h"
#include "document/WavorDoc.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveGenerator.h"
#include "platform/profile/Profile.h"
#include "platform/ui/SubclassControl.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <algorithm>

namespace {

// Every test runs against its own started application, held in m_app from SetUp until TearDown
// hands it to EndTestApplication. m_temp is the folder where the tests look for generated waves.
class GeneratorCommands : public testing::Test {
protected:
    void SetUp() override
    {
        m_temp = TestFolder() + "/temp";
        QDir().mkpath(m_temp);
        m_app = StartTestApplication();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(m_app, nullptr);
        // Drops whatever was recorded during the start, so a later check for no messages covers
        // only what the test itself did.
        TestMessages().Clear();
    }
    void TearDown() override
    {
        EndTestApplication(m_app);
        TestMessages().Clear();
    }
    std::unique_ptr<CWavorApp> m_app;
    QString m_temp;
};

// The samples of a wave as the program reads them (24-bit scale).
std::vector<int32_t> Samples(const QString& path)
{
    CWaveBuffer reader(4096, 4096);
    EXPECT_EQ(reader.OpenForRead(path, true), 0);
    // The sample count is data bytes divided by bytes per sample: 12000 / 3 = 4000 for the wave
    // made below. A failed open doesn't stop this helper, because EXPECT is not fatal, so the max
    // with 1 keeps a sample size of 0 from dividing by zero.
    std::vector<int32_t> samples(reader.GetDataLength() /
                                 uint32_t(std::max(reader.GetBytesPerSample(), 1)));
    if (!samples.empty()) reader.ReadSamplesTo(samples.data(), int(samples.size()));
    return samples;
}

TEST_F(GeneratorCommands, MakeWavesOpensTheGeneratedWaveAsADocument)
{
    CMainFrame* frame = m_app->GetMainFrame();
    QAction* item = frame->CommandAction(AppCmd::kMakeWaves);
    ASSERT_NE(item, nullptr);
    bool seen = false;
    // The handler has to be registered before the trigger, since the dialog is expected to open
    // and finish inside that call. The flag proves that the handler really ran.
    WhenModal<CMkWaves>([&seen](CMkWaves& dialog) {
        seen = true;
        dialog.FrequencyEdit()->setText("100");
        dialog.AmplitudeEdit()->setText("-6");
        dialog.LengthEdit()->setText("0.5");
        dialog.SampleRateList()->setCurrentText("8000Hz");
        dialog.ResolutionList()->setCurrentText("24 Bits");
        dialog.Waveforms()->button(1)->click();       // square: every sample at +A or -A
        dialog.ChannelButtons()->button(0)->click();  // mono
        // Clicked last, once all choices are entered. The static cast is unchecked, so control 1
        // must exist and be a button.
        static_cast<QAbstractButton*>(FindControl(&dialog, 1))->click();
    });
    item->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(TestMessages().Texts().empty());

    const QList<UiDocument*> documents = m_app->Documents();
    ASSERT_EQ(documents.size(), 1);
    auto* doc = dynamic_cast<CWavorDoc*>(documents.first());
    ASSERT_NE(doc, nullptr);
    const QString path = doc->PathName();
    EXPECT_TRUE(path.startsWith(m_temp + "/")) << path.toStdString();
    EXPECT_EQ(doc->Source().GetDataLength(), 4000u * 3u);  // 0.5 s at 8000 Hz, mono, 24 bits
    EXPECT_EQ(doc->Source().GetBytesPerSample(), 3);

    const std::vector<int32_t> samples = Samples(path);
    ASSERT_EQ(samples.size(), 4000u);
    // Taking the expected peak from the generator's own conversion gives the test the same
    // rounding. At -6 dB it is about half of full scale, and a square wave reaches it on both
    // sides, hence the exact peak and -peak.
    const int32_t peak = CWaveGenerator::ToSample(CWaveGenerator::PeakForDb(-6.0));
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), peak);
    EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -peak);
}

TEST_F(GeneratorCommands, CancelOpensNothing)
{
    WhenModal<CMkWaves>([](CMkWaves& dialog) { dialog.reject(); });
    m_app->GetMainFrame()->TriggerCommand(AppCmd::kMakeWaves);
    EXPECT_TRUE(m_app->Documents().isEmpty());
    // Counts files only, not subfolders; a file already in the folder before the test would fail
    // this too.
    EXPECT_TRUE(QDir(m_temp).entryList(QDir::Files).isEmpty());
}

TEST_F(GeneratorCommands, VolumeControlOpensAndClosesTheVolumeWindow)
{
    CMainFrame* frame = m_app->GetMainFrame();
    ASSERT_EQ(g_pVolumeControl, nullptr);
    EXPECT_TRUE(frame->TriggerCommand(AppCmd::kVolumeControl));
    ASSERT_NE(g_pVolumeControl, nullptr);
    EXPECT_TRUE(g_pVolumeControl->isVisible());
    EXPECT_EQ(g_pVolumeControl->windowTitle(), "Volume Control");
    EXPECT_TRUE(frame->CommandAction(AppCmd::kVolumeControl)->isChecked());
    // The same command acts as a toggle: the second call closes the window.
    frame->TriggerCommand(AppCmd::kVolumeControl);
    // Objects released with deleteLater go only when their deferred delete event is delivered, and
    // no event loop runs here to do it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Either outcome counts as closed: the pointer is reset, or the window remains but is hidden.
    // Null is tested first.
    EXPECT_TRUE(!g_pVolumeControl || !g_pVolumeControl->isVisible());
    EXPECT_FALSE(frame->CommandAction(AppCmd::kVolumeControl)->isChecked());
    // The command closes it as Escape does: the next start reopens it.
    EXPECT_EQ(GetProfileInt("OutputVolumeCtls", "LastState", 0), 1);
}

}  // namespace
