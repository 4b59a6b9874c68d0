// tests/dialogs/chain/FilterGraphLiveTest.cpp — the multi-filter window's live side: the log names
// and their numbered base, voice-activation markers appended to a log's peak file shifted by that
// log's own length (at most 100), header- only logs removed; and Live Preview over the real program
// and ALSA's null device through the file plug-ins: the record window opens in feed-through, the
// chain's result is logged and played, the input is logged, a second run appends and keeps the
// first run's markers, the flashback ring is made for the run, replays after a skip back and is
// freed after it, a document open on a log shows what a run appended (in its pane that shows the
// log, active or not), and a log with a saved fast-edit session refuses the run.
#include "FilterGraphWindow.h"

#include "devices/AlsaDevice.h"
#include "dialogs/chain/FilterGraph.h"
#include "dialogs/chain/LiveLogs.h"
#include "dialogs/record/RecordDlg.h"
#include "document/WaveDisp.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/PeakFile.h"
#include "engine/RunGlobals.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveIO.h"
#include "filters/chain/Flashback.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "shell/MainFrame.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"
#include "tests/support/WaveData16.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kLiveAmplitude = 16000;

// A 16-bit stereo wave of `frames` frames of a steady value.
void WriteLogWave(const QString& path, int frames)
{
    WavBuilder()
        .Format(1, 2, 44100, 16)
        .Samples(std::vector<int32_t>(size_t(frames) * 2, 1000), 2)
        .WriteTo(path);
}

WAVEMARKER LiveMarker(int32_t position, const char* label)
{
    WAVEMARKER m;
    m.position = position;
    std::strncpy(m.label, label, kWaveMarkerLabelChars - 1);
    return m;
}

std::vector<WAVEMARKER> PeakMarkers(const QString& path)
{
    std::array<WAVEMARKER, kMaxWaveMarkers> table{};
    int count = 0;
    CPeakFile peaks;
    if (!peaks.ReadMarkers(path, table.data(), &count)) return {};
    return {table.begin(), table.begin() + std::clamp(count, 0, kMaxWaveMarkers)};
}

}  // namespace

TEST(LiveLogs, NamesComeFromTheBaseAndATakenBaseMovesToAFreeNumberedOne)
{
    const QString dir = TestFolder() + "/names";
    QDir().mkpath(dir);
    EXPECT_EQ(LiveLogs::InputLogPath(dir + "/LiveLog.wav"), dir + "/LiveLog.input.wav");
    EXPECT_EQ(LiveLogs::OutputLogPath(dir + "/LiveLog.wav"), dir + "/LiveLog.output.wav");
    EXPECT_EQ(LiveLogs::OutputLogPath(dir + "/take"), dir + "/take.output.wav");
    EXPECT_EQ(LiveLogs::DisplayName(dir + "/LiveLog.input.wav"), "LiveLog.input.wav");

    EXPECT_EQ(LiveLogs::FreeBase(dir + "/LiveLog.wav"), dir + "/LiveLog.wav");
    WriteFileBytes(dir + "/LiveLog.input.wav", "x");
    WriteFileBytes(dir + "/LiveLog1.output.wav", "x");
    const QString moved = LiveLogs::FreeBase(dir + "/LiveLog.wav");
    EXPECT_EQ(moved, dir + "/LiveLog2.wav");
    EXPECT_FALSE(QFileInfo::exists(LiveLogs::InputLogPath(moved)));
    EXPECT_FALSE(QFileInfo::exists(LiveLogs::OutputLogPath(moved)));
}

TEST(LiveLogs, MarkersAreShiftedByTheLogsNotedLengthAndTheTableStopsAtOneHundred)
{
    const QString path = TestFolder() + "/marked.wav";
    WriteLogWave(path, 44100);
    const uint32_t noted = wavefile::DataLength(path);
    ASSERT_EQ(noted, 44100u * 4);
    ASSERT_EQ(wavefile::DataLength(TestFolder() + "/missing.wav"), 0u);

    // The first run's markers go into a log without a peak file.
    const std::array<WAVEMARKER, 2> first{LiveMarker(0, "one"), LiveMarker(400, "two")};
    ASSERT_TRUE(LiveLogs::AppendMarkers(path, 0, first.data(), 2));
    // A second run appended audio; its markers count from the length noted at its start.
    WriteLogWave(path, 2 * 44100);
    const std::array<WAVEMARKER, 1> second{LiveMarker(8, "three")};
    ASSERT_TRUE(LiveLogs::AppendMarkers(path, noted, second.data(), 1));
    const std::vector<WAVEMARKER> held = PeakMarkers(path);
    ASSERT_EQ(held.size(), 3u);
    const std::array<std::pair<int32_t, const char*>, 3> want{
        {{0, "one"}, {400, "two"}, {int32_t(noted) + 8, "three"}}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(held[i].position, want[i].first) << i;
        EXPECT_STREQ(held[i].label, want[i].second) << i;
    }

    // 3 held + 110 new: only the first 97 new ones fit.
    std::vector<WAVEMARKER> many;
    for (int i = 0; i < 110; ++i) many.push_back(LiveMarker(i, "vox"));
    ASSERT_TRUE(LiveLogs::AppendMarkers(path, 100, many.data(), int(many.size())));
    const std::vector<WAVEMARKER> full = PeakMarkers(path);
    ASSERT_EQ(full.size(), size_t(kMaxWaveMarkers));
    EXPECT_EQ(full.back().position, 100 + 96);

    EXPECT_FALSE(LiveLogs::AppendMarkers(TestFolder() + "/missing.wav", 0, first.data(), 2));
}

TEST(LiveLogs, OnlyAHeaderOnlyLogIsRemoved)
{
    const QString header = TestFolder() + "/header.wav";
    const QString audio = TestFolder() + "/audio.wav";
    WriteLogWave(header, 0);
    WriteLogWave(audio, 100);
    LiveLogs::RemoveIfHeaderOnly(header);
    LiveLogs::RemoveIfHeaderOnly(audio);
    LiveLogs::RemoveIfHeaderOnly(TestFolder() + "/never.wav");
    EXPECT_FALSE(QFileInfo::exists(header));
    EXPECT_TRUE(QFileInfo::exists(audio));
}

TEST(FilterGraphLive, TheLogBaseIsChosenAnewAndARunLeavesNoHeaderOnlyLogUnlessItWasLogged)
{
    const QString dir = TestFolder() + "/window logs";
    QDir().mkpath(dir);
    WriteProfileString("FilterGraph", "LogPath", dir + "/Base.wav");
    auto* window = new CFilterGraph;
    ASSERT_TRUE(window->InitDialog());
    EXPECT_EQ(window->LogBase(), dir + "/Base.wav");

    // The present base again is refused; another is taken, stored and shown.
    TestMessages().Answer({Msg::IdOk});
    const size_t shown = TestMessages().Texts().size();
    window->SetLogBase(dir + "/./Base.wav");
    ASSERT_EQ(TestMessages().Texts().size(), shown + 1);
    EXPECT_TRUE(TestMessages().Texts().back().contains("cannot be the same"));
    window->SetLogBase(dir + "/Other.wav");
    EXPECT_EQ(window->LogBase(), dir + "/Other.wav");
    EXPECT_EQ(GetProfileString("FilterGraph", "LogPath", ""), dir + "/Other.wav");
    EXPECT_EQ(window->OutputLogEdit()->text(), "Other.output.wav");

    // Header-only logs go after a run unless their switch was on.
    const QString inLog = dir + "/Other.input.wav", outLog = dir + "/Other.output.wav";
    const auto writeHeaders = [&] {
        WriteLogWave(inLog, 0);
        WriteLogWave(outLog, 0);
    };
    writeHeaders();
    window->Run();
    EXPECT_FALSE(QFileInfo::exists(inLog));
    EXPECT_FALSE(QFileInfo::exists(outLog));
    writeHeaders();
    window->LogOutputBox()->setChecked(true);
    window->Run();
    EXPECT_FALSE(QFileInfo::exists(inLog));
    EXPECT_TRUE(QFileInfo::exists(outLog));
    window->LogOutputBox()->setChecked(false);
    window->close();
    SettleDeletes();
}

TEST(FilterGraphLive, InputOpensTheRecordWindowBesideItAndClosingTheWindowClosesIt)
{
    auto* window = new CFilterGraph;
    ASSERT_TRUE(window->InitDialog());
    window->show();
    window->OpenNodeWindow(0);
    CRecordDlg* recorder = g_pRecordDlg;
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->isVisible());
    EXPECT_EQ(recorder->frameGeometry().top(), window->frameGeometry().top());
    window->OpenNodeWindow(0);  // shown again, not a second one
    EXPECT_EQ(g_pRecordDlg, recorder);
    window->close();
    SettleDeletes();
    EXPECT_EQ(g_pRecordDlg, nullptr);
}

TEST(FilterGraphLive, LivePreviewLogsAndPlaysTheChainAndASecondRunAppendsToItsLogs)
{
    WriteTestAlsaConfig(TestFolder() + "/out.raw", TestFolder() + "/in.raw");
    // Ten seconds of a 1 kHz tone, 16-bit stereo, as the captured input.
    WriteToneCaptureInput(TestFolder() + "/in.raw", kLiveAmplitude, 10);
    const QString logDir = TestFolder() + "/logs";
    QDir().mkpath(logDir);
    WriteFileBytes(logDir + "/Live.input.wav", "old");  // a log of an earlier session
    WriteProfileString("FilterGraph", "LogPath", logDir + "/Live.wav");
    WriteProfileInt("FilterGraph", "UseFlashback", 1);
    WriteProfileInt(kSectionWavor, "VoxMode", 1);
    WriteProfileInt(kSectionWavor, "VoxLevel", -40);
    auto app = StartTestApplication();
    ASSERT_NE(app, nullptr);
    CDirectSound device;
    device.SetOutputGuid("testout");
    device.SetInputGuid("testin");
    CWaveIO& transport = CWaveIO::Transport();
    transport.Links().SetSoundDevice(&device);

    auto* window = new CFilterGraph(app->GetMainFrame());
    ASSERT_TRUE(window->InitDialog());
    window->show();
    // The earlier session's log moved the base on, and the new base is stored.
    EXPECT_EQ(window->LogBase(), logDir + "/Live1.wav");
    EXPECT_EQ(GetProfileString("FilterGraph", "LogPath", ""), logDir + "/Live1.wav");
    EXPECT_EQ(window->InputLogEdit()->text(), "Live1.input.wav");
    EXPECT_EQ(window->OutputLogEdit()->text(), "Live1.output.wav");
    EXPECT_TRUE(window->FlashbackBox()->isChecked());

    const int node = window->Chain().InsertType(0);  // File Conversion at -6 dB
    window->Chain().Node(node).filter->SetParams({-60, -60, 0, 3, 0, 0, 0, 0, 0, 0, 0});
    window->LogInputBox()->setChecked(true);
    window->LogOutputBox()->setChecked(true);
    window->VoxBox()->setChecked(true);
    const QString inLog = logDir + "/Live1.input.wav";
    const QString outLog = logDir + "/Live1.output.wav";

    // Each run ends with the record window's Stop once more blocks are in the output log. In
    // the first, "<< Skip back" is pressed on the way: the replay starts, lagging the live
    // input by no more than what the ring holds.
    int64_t flashbackCapacity = -1;
    bool replaying = false;
    double delay = -1, storedSeconds = -1;
    int memory = -1;
    const auto runOnce = [&](qint64 wanted, bool skip) {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, window, [&, skip] {
            if (!g_pRecordDlg || QFileInfo(outLog).size() < wanted) return;
            auto* f = dynamic_cast<CFlashback*>(transport.GetFlashback());
            if (f) flashbackCapacity = f->GetCapacity();
            if (skip && f && !replaying) {
                storedSeconds = double(f->GetStored()) / (2 * 44100);
                window->SkipBackButton()->click();
                replaying = f->IsActive();
                delay = window->DelayEdit()->text().toDouble();
                memory = window->MemoryBar()->value();
                return;  // a few more blocks come from the ring
            }
            watch.stop();
            g_pRecordDlg->StopButton()->click();
        });
        watch.start(20);
        QTimer::singleShot(30000, window, [] {
            if (g_pRecordDlg) g_pRecordDlg->StopButton()->click();
        });
        window->LivePreviewButton()->click();
    };
    runOnce(44 + 8 * 4096 * 2, true);
    ASSERT_NE(g_pRecordDlg, nullptr);  // opened in feed-through for the run
    EXPECT_EQ(g_bRunActive, 0);
    EXPECT_EQ(flashbackCapacity, int64_t(2) * 44100 * CFilterGraph::kFlashbackSeconds);
    EXPECT_TRUE(replaying);
    EXPECT_GT(delay, 0.0);
    EXPECT_LE(delay, std::min(storedSeconds, double(CFilterGraph::kSkipSeconds)) + 0.001);
    EXPECT_GE(memory, 0);
    EXPECT_LT(memory, CFilterGraph::kFlashbackSeconds);
    auto* flashback = dynamic_cast<CFlashback*>(transport.GetFlashback());
    ASSERT_NE(flashback, nullptr);
    EXPECT_EQ(flashback->GetCapacity(), 0);  // freed after the run
    const std::vector<int16_t> made = WaveData16(outLog);
    ASSERT_GE(made.size(), size_t(8 * 4096));
    int peak = 0;
    for (const int16_t s : made) peak = std::max(peak, std::abs(int(s)));
    EXPECT_NEAR(peak, kLiveAmplitude * 0.501, 5);
    EXPECT_GT(wavefile::DataLength(inLog), 0u);
    EXPECT_GT(QFileInfo(TestFolder() + "/out.raw").size(), 0);
    const uint32_t firstLength = wavefile::DataLength(outLog);
    const std::vector<WAVEMARKER> firstMarkers = PeakMarkers(outLog);
    ASSERT_FALSE(firstMarkers.empty());  // the tone opens the trigger at once
    EXPECT_LT(uint32_t(firstMarkers.front().position), firstLength);

    // The output log open as an ordinary document: after the second run its window shows the
    // log with what that run appended.
    auto* shownDoc = dynamic_cast<CWavorDoc*>(app->OpenDocumentFile(outLog));
    ASSERT_NE(shownDoc, nullptr);
    ASSERT_FALSE(shownDoc->IsSingleFileMode());
    ASSERT_FALSE(shownDoc->Views().isEmpty());
    auto* shownView = dynamic_cast<CWavorView*>(shownDoc->Views().first());
    ASSERT_NE(shownView, nullptr);
    ASSERT_TRUE(shownView->IsSourcePaneActive());
    CWaveDisp& shownPane = shownView->SourcePane();
    ASSERT_EQ(shownPane.GetLength(), firstLength);
    // The log's pane need not be the active one: every pane that shows it reloads.
    shownView->SetSourcePaneActive(false);

    runOnce(QFileInfo(outLog).size() + 8 * 4096 * 2, false);
    EXPECT_GT(wavefile::DataLength(outLog), firstLength);  // appended
    EXPECT_EQ(shownPane.GetLength(), wavefile::DataLength(outLog));
    EXPECT_EQ(shownDoc->Source().GetDataLength(), wavefile::DataLength(outLog));
    shownDoc->OnCloseDocument();
    const std::vector<WAVEMARKER> markers = PeakMarkers(outLog);
    // The steady tone keeps the trigger open, so the second run may add no marker; the first
    // run's stay, and any new one lies after the first run's audio.
    ASSERT_GE(markers.size(), firstMarkers.size());
    EXPECT_EQ(markers.front().position, firstMarkers.front().position);
    for (size_t i = firstMarkers.size(); i < markers.size(); ++i)
        EXPECT_GE(uint32_t(markers[i].position), firstLength) << i;

    // A saved fast-edit session of a log refuses the next live run and closes the record window.
    const uint32_t loggedLength = wavefile::DataLength(outLog);
    WriteFileBytes(logDir + "/Live1.output.ses", "session");
    TestMessages().Answer({Msg::IdOk});
    const size_t shown = TestMessages().Texts().size();
    window->LivePreviewButton()->click();
    SettleDeletes();
    ASSERT_EQ(TestMessages().Texts().size(), shown + 1);
    EXPECT_TRUE(TestMessages().Texts().back().contains("session file (.ses)"));
    EXPECT_EQ(g_pRecordDlg, nullptr);
    EXPECT_TRUE(transport.IsStopped());
    EXPECT_EQ(wavefile::DataLength(outLog), loggedLength);
    EXPECT_EQ(flashback->GetCapacity(), 0);

    // So does a log open in a fast-edit document (string 471, with the log's path).
    QFile::remove(logDir + "/Live1.output.ses");
    app->SetSingleFileMode(true);
    auto* logDoc = dynamic_cast<CWavorDoc*>(app->OpenDocumentFile(outLog));
    app->SetSingleFileMode(false);
    ASSERT_NE(logDoc, nullptr);
    ASSERT_TRUE(logDoc->IsSingleFileMode());
    TestMessages().Answer({Msg::IdOk});
    window->LivePreviewButton()->click();
    SettleDeletes();
    ASSERT_EQ(TestMessages().Texts().size(), shown + 2);
    EXPECT_EQ(TestMessages().Texts().back(), LoadStringId(kStringGraphLogInFastEdit).arg(outLog));
    EXPECT_EQ(g_pRecordDlg, nullptr);
    EXPECT_TRUE(transport.IsStopped());
    EXPECT_EQ(wavefile::DataLength(outLog), loggedLength);
    logDoc->OnCloseDocument();

    window->close();
    SettleDeletes();
    transport.Takes().SetInputFileName(QString());
    transport.Takes().SetOutputFileName(QString());
    transport.Stop();
    transport.Links().SetSoundDevice(nullptr);
    transport.ReleasePlayBuffer();
    EndTestApplication(app);
}
