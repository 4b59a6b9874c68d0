// tests/analysis/AnalysisLiveTest.cpp — the analyser window, the XY display and a level meter sink
// beside the real transport playing a WAV into ALSA's null device (through the file plug-in),
// without the application's frame: all three are open while the blocks come, each is closed by
// each of its ways during playback, and the playback then runs to its end with no sink left.
// Also built in the ThreadSanitizer tree: the device thread's blocks meet the windows here.
#include "analysis/AnalyserWindow.h"
#include "analysis/XYDisplay.h"

#include "AnalysisFixtures.h"
#include "devices/AlsaDevice.h"
#include "devices/AlsaPcm.h"
#include "engine/SampleLimits.h"
#include "engine/WaveIO.h"
#include "platform/controls/FreqPlot.h"
#include "platform/profile/Profile.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int kLiveToneAmplitude = 16000;  // 16-bit; the sinks see it as 24-bit (× 256)
constexpr int kLiveToneBin = 23;           // 1 kHz at 44100 / 1024 Hz per bin

// The level meter's side of the transport as the meter bar takes it (GUI thread only): what
// it was given, and whether anything came after it was uninstalled.
class LiveMeterProbe final : public CMeterSink {
public:
    void Reset() override { ++m_calls; }
    void SetLevels(int left, int right, int, int) override
    {
        ++m_calls;
        m_maxLeft = std::max(m_maxLeft, left);
        m_maxRight = std::max(m_maxRight, right);
    }
    void Repaint() override { ++m_calls; }

    int Calls() const { return m_calls; }
    int MaxLeft() const { return m_maxLeft; }
    int MaxRight() const { return m_maxRight; }

private:
    int m_calls = 0;
    int m_maxLeft = 0, m_maxRight = 0;
};

void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

// The ways a window closes: its Close button, Escape, the caption's close box, and (the
// analyser only) the frame's toggle command, which closes it without saving.
struct LiveClosePath {
    const char* name;
    std::function<void(QDialog*)> close;
};

void ClickClose(QDialog* window)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text().remove(u'&') == QLatin1String("Close")) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no Close button";
}

void PressEscape(QDialog* window)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
}

const LiveClosePath kLiveClosePaths[] = {
    {"Close button", ClickClose},
    {"Escape", PressEscape},
    {"caption box", [](QDialog* w) { w->close(); }},
    {"toggle command",
     [](QDialog* w) {
         if (auto* spectrum = dynamic_cast<CSpectrum*>(w))
             spectrum->CloseWithoutSaving();
         else
             w->close();  // the XY display's toggle closes it as its close box does
     }},
};

class AnalysisLive : public testing::Test {
protected:
    void SetUp() override
    {
        g_nFullScale = kNarrowFullScale;
        // Plain colours: Qt converts a skin's 8-bit background for painting on its own worker
        // pool, whose hand-over ThreadSanitizer cannot see (Qt is not instrumented), and the
        // skin has nothing to do with the transport's threads (the window tests paint it).
        WriteProfileInt("Wavor", "DefaultColors", 1);
        WriteTestAlsaConfig(TestFolder() + "/out.raw", TestFolder() + "/in.raw");
        m_device.SetOutputGuid("testout");
        CWaveIO::Transport().Links().SetSoundDevice(&m_device);
        // Twenty seconds of a 1 kHz tone, stereo 16-bit, the same on both channels.
        std::vector<int32_t> samples(size_t(2 * 20 * 44100));
        for (size_t i = 0; i < samples.size() / 2; ++i)
            samples[2 * i] = samples[2 * i + 1] = int32_t(
                std::lround(kLiveToneAmplitude * std::sin(2 * M_PI * 1000.0 * double(i) / 44100)));
        m_wave = TestFolder() + "/tone.wav";
        ASSERT_TRUE(WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).WriteTo(m_wave));
    }

    void TearDown() override
    {
        CWaveIO& transport = CWaveIO::Transport();
        transport.Meters().SetMeterSink(nullptr);
        transport.Stop();
        PumpUntil([&] { return transport.IsStopped(); });
        transport.Links().SetSoundDevice(nullptr);
        transport.ReleasePlayBuffer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Starts the tone again when the null device, faster than real time, has played it out.
    void KeepPlaying()
    {
        CWaveIO& transport = CWaveIO::Transport();
        if (transport.IsPlayingOrRecording()) return;
        ASSERT_EQ(transport.PlayFile(m_wave, 0, 0, nullptr, false, 0), TransportResult::Done);
    }

    // Pumps while playing until done() holds.
    bool PlayUntil(const std::function<bool()>& done)
    {
        return PumpUntil(
            [&] {
                KeepPlaying();
                return done();
            },
            30000);
    }

    // Closes the window by the path while the transport plays; it is gone once the events ran
    // and nothing reaches it afterwards (a block still queued for it finds no sink).
    template <class Window>
    void CloseDuringPlayback(QPointer<Window>& window, Window*& global, const LiveClosePath& path)
    {
        KeepPlaying();
        ASSERT_TRUE(CWaveIO::Transport().IsPlayingOrRecording()) << "closed during playback";
        path.close(window.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "deleted once closed";
        EXPECT_EQ(global, nullptr);
        PumpFor(200);  // blocks keep coming to a transport whose sink is gone
    }

    // Opened as the frame opens them: deleted once closed, known through their global.
    static CSpectrum* OpenSpectrum()
    {
        g_pSpectrum = new CSpectrum;
        g_pSpectrum->setAttribute(Qt::WA_DeleteOnClose);
        if (!g_pSpectrum->Engine().m_bShowPeak) g_pSpectrum->RunCommand(CSpectrum::kShowPeak);
        g_pSpectrum->show();
        return g_pSpectrum;
    }
    static CXYDisplay* OpenXYDisplay()
    {
        g_pXYDisplay = new CXYDisplay;
        g_pXYDisplay->setAttribute(Qt::WA_DeleteOnClose);
        g_pXYDisplay->SetAverageType(CXYDisplay::kLong);
        g_pXYDisplay->show();
        return g_pXYDisplay;
    }

    CDirectSound m_device;
    QString m_wave;
};

TEST_F(AnalysisLive, AllThreeOpenDuringPlaybackEachClosedByEveryPath)
{
    CWaveIO& transport = CWaveIO::Transport();
    for (const LiveClosePath& path : kLiveClosePaths) {
        SCOPED_TRACE(path.name);
        QPointer<CSpectrum> spectrum = OpenSpectrum();
        QPointer<CXYDisplay> xy = OpenXYDisplay();
        LiveMeterProbe meter;
        transport.Meters().SetMeterSink(&meter);

        // Each shows the tone: the analyser's peak on its bin, the XY display L = R, the meter
        // the tone's peak (24-bit).
        EXPECT_TRUE(PlayUntil([&] { return spectrum->Plot()->PeakPoint() == kLiveToneBin; }))
            << spectrum->Plot()->PeakPoint();
        EXPECT_TRUE(PlayUntil([&] { return xy->AverageCount() > 2; }));
        EXPECT_NEAR(xy->ShownAngle() * 180 / M_PI, 45.0, 0.5) << "L = R";
        EXPECT_TRUE(PlayUntil([&] { return meter.MaxLeft() > kLiveToneAmplitude * 256 * 9 / 10; }));
        EXPECT_LE(meter.MaxLeft(), kLiveToneAmplitude * 256);
        EXPECT_EQ(meter.MaxLeft(), meter.MaxRight());

        CloseDuringPlayback(spectrum, g_pSpectrum, path);
        CloseDuringPlayback(xy, g_pXYDisplay, path);
        KeepPlaying();
        ASSERT_TRUE(transport.IsPlayingOrRecording());
        transport.Meters().SetMeterSink(nullptr);
        const int calls = meter.Calls();

        // The playback runs to its end with no sink installed.
        EXPECT_TRUE(PumpUntil([&] { return transport.IsStopped(); }, 60000));
        PumpFor(100);
        EXPECT_EQ(meter.Calls(), calls) << "nothing reached the meter once it was uninstalled";
    }
}

}  // namespace
