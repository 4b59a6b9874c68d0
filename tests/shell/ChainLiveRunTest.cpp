// tests/shell/ChainLiveRunTest.cpp — the multi-filter chain run live: with the record window in
// feed-through, a multi-filter run takes the open chain over the captured input as a single
// filter's run does, on the real transport and ALSA's null device through the file plug-ins:
// the chain's result plays and goes into the output log until the record window's Stop.
#include "TestApplication.h"
#include "devices/AlsaDevice.h"
#include "dialogs/record/RecordDlg.h"
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveIO.h"
#include "filters/chain/FilterChain.h"
#include "filters/framework/FilterBlockLoop.h"
#include "shell/FrameRunDriver.h"
#include "shell/MainFrame.h"
#include "shell/WavorCommandIds.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/WavBuilder.h"
#include "tests/support/WaveData16.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kChainLiveAmplitude = 16000;

}  // namespace

TEST(ChainLiveRun, TheChainFiltersTheCapturedInputUntilTheRecordWindowStops)
{
    WriteTestAlsaConfig(TestFolder() + "/out.raw", TestFolder() + "/in.raw");
    // Ten seconds of a 1 kHz tone, 16-bit stereo, as the captured input.
    WriteToneCaptureInput(TestFolder() + "/in.raw", kChainLiveAmplitude, 10);
    auto app = StartTestApplication();
    ASSERT_NE(app, nullptr);
    CDirectSound device;
    device.SetOutputGuid("testout");
    device.SetInputGuid("testin");
    CWaveIO& transport = CWaveIO::Transport();
    transport.Links().SetSoundDevice(&device);

    // A chain of one File Conversion node at -6 dB: the tone comes out at about half.
    CFilterChain chain;
    const int node = chain.InsertType(0);
    chain.Node(node).filter->SetParams({-60, -60, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    SetActiveFilterChain(&chain);
    const QString outLog = TestFolder() + "/live out.wav";
    transport.Takes().SetInputFileName(TestFolder() + "/live in.wav");
    transport.Takes().SetOutputFileName(outLog);
    transport.Takes().EnableOutputRecording(true);
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_TRUE(frame->TriggerCommand(AppCmd::kRecordFile));
    CRecordDlg* recorder = g_pRecordDlg;
    ASSERT_NE(recorder, nullptr);
    recorder->SetFeedThruMode(true, nullptr);
    recorder->RecordToFile(QString());
    ASSERT_EQ(transport.GetState(), CWaveIO::State::PlayingWhileRecording);

    // The record window's Stop ends the run once some blocks are in the output log.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, recorder, [&] {
        if (QFileInfo(outLog).size() < 44 + 8 * 4096 * 2) return;
        watch.stop();
        recorder->StopButton()->click();
    });
    watch.start(20);
    QTimer::singleShot(20000, recorder, [recorder] { recorder->StopButton()->click(); });
    EXPECT_EQ(frame->Runs().RunFilter(FilterType::kMultiFilter, nullptr, nullptr, false), 1);
    watch.stop();

    EXPECT_EQ(g_bRunActive, 0);
    // The chain's width over the stereo input, as its node was told.
    EXPECT_EQ(chain.Node(node).filter->RunContext().channelMode, ChannelMode::kStereo);
    EXPECT_TRUE(transport.IsStopped());
    EXPECT_EQ(transport.GetLiveMode(), 0);
    const std::vector<int16_t> made = WaveData16(outLog);
    ASSERT_GE(made.size(), size_t(8 * 4096));
    int peak = 0;
    for (const int16_t s : made) peak = std::max(peak, std::abs(int(s)));
    EXPECT_NEAR(peak, kChainLiveAmplitude * 0.501, 5);
    EXPECT_GT(QFileInfo(TestFolder() + "/out.raw").size(), 0);  // and it played

    SetActiveFilterChain(nullptr);
    recorder->CloseButton()->click();
    transport.Takes().EnableOutputRecording(false);
    transport.Takes().SetInputFileName(QString());
    transport.Takes().SetOutputFileName(QString());
    transport.Stop();
    transport.Links().SetSoundDevice(nullptr);
    transport.ReleasePlayBuffer();
    EndTestApplication(app);
}
