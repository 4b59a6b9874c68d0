// tests/shell/AnalysisWindowsTest.cpp — the level meter, the spectrum analyser and the XY display
// beside the real transport playing a WAV into ALSA's null device (through the file plug-in):
// each window is opened by its command and closed by every path while the blocks keep coming;
// the analyser also follows the output of a filter run live from the record window. The windows
// that only show things (these two and the time display) leave the main window's play and file
// keys working while they are active, through Qt's own shortcut matching.
#include "shell/AnalysisWindows.h"

#include "TestApplication.h"
#include "analysis/AnalyserWindow.h"
#include "analysis/XYDisplay.h"
#include "devices/AlsaDevice.h"
#include "devices/AlsaPcm.h"
#include "dialogs/record/RecordDlg.h"
#include "engine/WaveIO.h"
#include "platform/controls/FreqPlot.h"
#include "shell/FrameRunDriver.h"
#include "shell/MainFrame.h"
#include "shell/VuMeter.h"
#include "shell/WavorCommandIds.h"
#include "tests/shell/FiredCommands.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/LiveRunProbe.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/WavBuilder.h"

#include "document/DisplayInfo.h"
#include "document/DocumentCommandIds.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

void Pump(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class AnalysisLive : public testing::Test {
protected:
    void SetUp() override
    {
        WriteTestAlsaConfig(TestFolder() + "/out.raw", TestFolder() + "/in.raw");
        m_app = StartTestApplication();
        ASSERT_NE(m_app, nullptr);
        m_device.SetOutputGuid("testout");
        CWaveIO::Transport().Links().SetSoundDevice(&m_device);
        // A minute of a 1 kHz tone, stereo 16-bit (the null device takes it faster than real
        // time, so it is long enough to keep playing while the windows open and close).
        std::vector<int32_t> samples(size_t(2 * 60 * 44100));
        for (size_t i = 0; i < samples.size() / 2; ++i)
            samples[2 * i] = samples[2 * i + 1] =
                int32_t(16000 * std::sin(2 * M_PI * 1000.0 * i / 44100));
        m_wave = TestFolder() + "/tone.wav";
        ASSERT_TRUE(WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).WriteTo(m_wave));
    }

    void TearDown() override
    {
        CWaveIO& transport = CWaveIO::Transport();
        transport.Stop();
        WaitUntil([&] { return transport.IsStopped(); });
        transport.Links().SetSoundDevice(nullptr);
        transport.ReleasePlayBuffer();
        EndTestApplication(m_app);
    }

    void Play()
    {
        CWaveIO& transport = CWaveIO::Transport();
        if (transport.IsPlayingOrRecording()) return;
        ASSERT_EQ(transport.PlayFile(m_wave, 0, 0, nullptr, false, 0), TransportResult::Done);
    }

    CMainFrame* Frame() { return m_app->GetMainFrame(); }

    std::unique_ptr<CWavorApp> m_app;
    CDirectSound m_device;
    QString m_wave;
};

struct ClosePath {
    const char* name;
    std::function<void(QDialog*, CMainFrame*, unsigned command)> close;
};

const ClosePath kClosePaths[] = {
    {"Close button",
     [](QDialog* w, CMainFrame*, unsigned) {
         for (QPushButton* b : w->findChildren<QPushButton*>())
             if (b->text().remove(u'&') == "Close") b->click();
     }},
    {"Escape",
     [](QDialog* w, CMainFrame*, unsigned) {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(w, &press);
     }},
    {"caption box", [](QDialog* w, CMainFrame*, unsigned) { w->close(); }},
    {"toggle command", [](QDialog*, CMainFrame* f, unsigned c) { f->TriggerCommand(c); }},
};

TEST_F(AnalysisLive, MeterFollowsPlaybackAndEndsWithTheFrame)
{
    Play();
    ASSERT_NE(g_pVuMeter, nullptr);
    EXPECT_TRUE(WaitUntil([] { return g_pVuMeter->MaxLeft() > 16000 * 256 * 9 / 10; }));
    EXPECT_LE(g_pVuMeter->MaxLeft(), 16000 * 256);
    Frame()->TriggerCommand(AppCmd::kMeterBar);  // hidden: still fed, nothing breaks
    EXPECT_FALSE(Frame()->MeterBarHost()->isVisible());
    Pump(200);
    Frame()->TriggerCommand(AppCmd::kMeterBar);
    // The frame goes while the transport plays (TearDown): the meter uninstalls itself.
}

TEST_F(AnalysisLive, SpectrumClosedByEveryPathDuringPlayback)
{
    for (const ClosePath& path : kClosePaths) {
        SCOPED_TRACE(path.name);
        ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kSpectrum));
        ASSERT_NE(g_pSpectrum, nullptr);
        CSpectrum* window = g_pSpectrum;
        if (!window->Engine().m_bShowPeak) window->RunCommand(CSpectrum::kShowPeak);
        Play();
        // The peak settles on the 1 kHz bin (44100 / 1024 Hz per bin).
        EXPECT_TRUE(WaitUntil([&] {
            Play();  // the null device plays faster than real time: start again when it ends
            return window->Plot()->PeakPoint() == 23;
        })) << window->Plot()->PeakPoint();
        Play();
        EXPECT_TRUE(CWaveIO::Transport().IsPlayingOrRecording()) << "closed during playback";
        path.close(window, Frame(), AppCmd::kSpectrum);
        EXPECT_EQ(g_pSpectrum, nullptr);
        Pump(300);  // blocks keep coming to a transport whose sink is gone
    }
}

TEST_F(AnalysisLive, XYDisplayClosedByEveryPathDuringPlayback)
{
    for (const ClosePath& path : kClosePaths) {
        SCOPED_TRACE(path.name);
        ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kXYDisplay));
        ASSERT_NE(g_pXYDisplay, nullptr);
        CXYDisplay* window = g_pXYDisplay;
        window->SetAverageType(CXYDisplay::kLong);
        Play();
        EXPECT_TRUE(WaitUntil([&] {
            Play();
            return window->AverageCount() > 2;
        }));
        EXPECT_NEAR(window->ShownAngle() * 180 / M_PI, 45.0, 0.5) << "L = R";
        Play();
        EXPECT_TRUE(CWaveIO::Transport().IsPlayingOrRecording()) << "closed during playback";
        path.close(window, Frame(), AppCmd::kXYDisplay);
        EXPECT_EQ(g_pXYDisplay, nullptr);
        Pump(300);
    }
}

// Space typed in the analyser, whose display-mode list has the focus, plays the open file (it
// does not open the list) and stops it again.
TEST_F(AnalysisLive, SpaceInTheAnalyserPlaysAndStops)
{
    ASSERT_NE(m_app->OpenDocumentFile(m_wave), nullptr);
    ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kSpectrum));
    CSpectrum* window = g_pSpectrum;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ActivateWindow(window));
    window->DisplayModeList()->setFocus();
    CWaveIO& transport = CWaveIO::Transport();
    ASSERT_TRUE(transport.IsStopped());

    QTest::keyClick(window->DisplayModeList(), Qt::Key_Space);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list opened";
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_TRUE(transport.IsPlayingOrRecording());
    EXPECT_EQ(QApplication::activeWindow(), window);

    QTest::keyClick(window->DisplayModeList(), Qt::Key_Space);
    EXPECT_TRUE(WaitUntil([&] { return transport.IsStopped(); }));
}

QWidget* TimeDisplay()
{
    return g_pDisplayInfo;
}
QWidget* XYDisplay()
{
    return g_pXYDisplay;
}
QWidget* Analyser()
{
    return g_pSpectrum;
}

struct LentKeyCase {
    const char* name;
    unsigned window;  // the command that opens it
    QWidget* (*opened)();
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    unsigned command;  // the main window's command the key runs
};
// clang-format off
const LentKeyCase kLentKeys[] = {
    {"Time Display, Space",  AppCmd::kTimeDisplay, TimeDisplay, Qt::Key_Space,  Qt::NoModifier,      DocCmd::kPlayStopKey},
    {"Time Display, Ctrl+O", AppCmd::kTimeDisplay, TimeDisplay, Qt::Key_O,      Qt::ControlModifier, AppCmd::kFileOpen},
    {"Time Display, Enter",  AppCmd::kTimeDisplay, TimeDisplay, Qt::Key_Return, Qt::NoModifier,      DocCmd::kPauseKey},
    {"XY Display, Space",    AppCmd::kXYDisplay,   XYDisplay,   Qt::Key_Space,  Qt::NoModifier,      DocCmd::kPlayStopKey},
    {"XY Display, Ctrl+O",   AppCmd::kXYDisplay,   XYDisplay,   Qt::Key_O,      Qt::ControlModifier, AppCmd::kFileOpen},
    {"Analyser, Ctrl+O",     AppCmd::kSpectrum,    Analyser,    Qt::Key_O,      Qt::ControlModifier, AppCmd::kFileOpen},
};
// clang-format on

TEST_F(AnalysisLive, DisplayWindowsLendTheMainWindowsPlayAndFileKeys)
{
    ASSERT_NE(m_app->OpenDocumentFile(m_wave), nullptr);
    for (const LentKeyCase& c : kLentKeys) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Frame()->TriggerCommand(c.window));
        QWidget* window = c.opened();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ActivateWindow(window));
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        if (c.command == AppCmd::kFileOpen)
            WhenModal<QDialog>([](QDialog& chooser) { chooser.reject(); });
        {
            FiredCommands fired(Frame());
            QTest::keyClick(focus, c.key, c.modifiers);
            EXPECT_EQ(fired.ids, std::vector<unsigned>{c.command});
        }
        CWaveIO::Transport().Stop();
        WaitUntil([] { return CWaveIO::Transport().IsStopped(); });
        Frame()->TriggerCommand(c.window);  // closes it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The analyser's frequency fields keep the keys they edit with: Home moves in the field, Enter
// commits the typed value; neither reaches the main window.
TEST_F(AnalysisLive, TheAnalysersFieldsKeepTheirOwnKeys)
{
    ASSERT_NE(m_app->OpenDocumentFile(m_wave), nullptr);
    ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kSpectrum));
    CSpectrum* window = g_pSpectrum;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ActivateWindow(window));
    QLineEdit* start = window->StartEdit();
    start->setFocus();
    FiredCommands fired(Frame());
    QTest::keyClick(start, Qt::Key_End);
    QTest::keyClick(start, Qt::Key_Home);
    EXPECT_EQ(start->cursorPosition(), 0);
    QTest::keyClick(start, Qt::Key_Return);
    QTest::keyClick(start, Qt::Key_Space);
    EXPECT_TRUE(fired.ids.empty()) << "first: " << fired.ids.front();
    EXPECT_TRUE(CWaveIO::Transport().IsStopped());
}

TEST_F(AnalysisLive, SpectrumFollowsAFilterRunLiveFromTheRecordWindow)
{
    // Ten seconds of a 1 kHz tone, 16-bit stereo, as the captured input.
    WriteToneCaptureInput(TestFolder() + "/in.raw", 16000, 10);
    m_device.SetInputGuid("testin");
    ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kSpectrum));
    CSpectrum* spectrum = g_pSpectrum;
    ASSERT_NE(spectrum, nullptr);
    if (!spectrum->Engine().m_bShowPeak) spectrum->RunCommand(CSpectrum::kShowPeak);

    CWaveIO& transport = CWaveIO::Transport();
    transport.Takes().SetInputFileName(TestFolder() + "/live in.wav");
    ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kRecordFile));
    CRecordDlg* recorder = g_pRecordDlg;
    ASSERT_NE(recorder, nullptr);
    recorder->SetFeedThruMode(true, nullptr);
    recorder->RecordToFile(QString());
    ASSERT_EQ(transport.GetState(), CWaveIO::State::PlayingWhileRecording);

    // The run lasts until the analyser shows the tone's bin as its peak (or a deadline passes).
    bool peaked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, recorder, [&] {
        if (spectrum->Plot()->PeakPoint() != 23) return;  // 1 kHz at 44100 / 1024 Hz per bin
        peaked = true;
        watch.stop();
        recorder->StopButton()->click();
    });
    watch.start(20);
    QTimer::singleShot(20000, recorder, [recorder] { recorder->StopButton()->click(); });
    CLiveHalfFilter filter(0, {});
    EXPECT_EQ(Frame()->Runs().RunFilter(CLiveHalfFilter::kTypeId, &filter, nullptr, false), 1);
    EXPECT_TRUE(peaked) << spectrum->Plot()->PeakPoint();
    EXPECT_GT(filter.Blocks(), 0);
    EXPECT_TRUE(transport.IsStopped());
    EXPECT_EQ(transport.GetLiveMode(), 0);
    recorder->CloseButton()->click();
    transport.Takes().SetInputFileName(QString());
}

}  // namespace
