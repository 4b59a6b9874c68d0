// tests/devices/widgets/MixerFaderTest.cpp — the mixer faders and the output volume window, each
// case run twice: on the in-memory mixer, and on the real alsa-lib simple mixer over our test
// control plug-in (TestCtlPlugin.c) loaded as control device "default".
#include "FakeMixerDevice.h"
#include "devices/AlsaMixer.h"
#include "devices/widgets/AudioControls.h"
#include "devices/widgets/MixerFader.h"
#include "platform/profile/Profile.h"
#include "platform/ui/SubclassControl.h"
#include "platform/ui/ToolWindow.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/EventWait.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

// What the card offers: channel counts of "Master" and "PCM" (0 leaves it out), raw range.
struct MixerFaderCard {
    int master = 2;
    int pcm = 2;
    long min = 0, max = 100;
};

// The parameter names the backend. A test calls Install first, because the faders and the helper
// handles all get their device from whatever is installed at that moment. Set and Get go through
// handles of their own, so they see the state of the mixer and not what a fader believes it to be.
class MixerTest : public testing::TestWithParam<const char*> {
protected:
    // The conversion to a string compares the text; two plain character pointers would compare
    // addresses.
    bool Alsa() const { return std::string(GetParam()) == "alsa"; }

    void TearDown() override { SetMixerDeviceFactory({}); }

    // Installs the card (none: no control device) on the backend under test.
    void Install(std::optional<MixerFaderCard> card)
    {
        // Set and Get need the minimum of this card later; without a card the default values stand
        // in.
        m_card = card.value_or(MixerFaderCard{});
        if (!Alsa()) {
            std::vector<std::pair<QString, FakeMixerElement>> elements;
            if (card) {
                // Both channels start at the raw minimum, which Get reports as 0.
                FakeMixerElement e{card->master, card->min, card->max, {card->min, card->min}};
                elements.push_back({"Master", e});
                // The element was copied into the list, so changing the channel count here does
                // not touch "Master".
                if (card->pcm > 0) {
                    e.channels = card->pcm;
                    elements.push_back({"PCM", e});
                }
            }
            FakeMixerDevice::Configure(elements);
            SetMixerDeviceFactory([] { return std::make_unique<FakeMixerDevice>(); });
            return;
        }
        QString text = QStringLiteral("ctl_type.wavortest { lib \"%1\" }\n").arg(TEST_CTL_PLUGIN);
        // Without a card only the plug-in type is defined and no default control device, so
        // opening the mixer finds none.
        if (card)
            text +=
                QStringLiteral("ctl.default { type wavortest master %1 pcm %2 min %3 max %4 }\n")
                    .arg(card->master)
                    .arg(card->pcm)
                    .arg(card->min)
                    .arg(card->max);
        UseTestAlsaConfig(text);
        // An empty factory takes the in-memory mixer out of use, so that devices come from
        // alsa-lib again.
        SetMixerDeviceFactory({});
    }

    // A second handle on the same mixer, as another program would hold.
    std::unique_ptr<IMixerDevice> Peer()
    {
        auto peer = CreateMixerDevice();
        EXPECT_EQ(peer->Open(), IMixerDevice::OpenResult::Ok);
        return peer;
    }
    // Values relative to the minimum, through another handle.
    void Set(const QString& element, long l, long r)
    {
        auto peer = Peer();
        // With a minimum of 10, levels 60 and 30 are written as 70 and 40. On a mono element only
        // the first value is passed on.
        const long raw[2] = {m_card.min + l, m_card.min + r};
        ASSERT_TRUE(peer->WriteVolume(element, raw, peer->VolumeChannels(element)));
    }
    std::pair<long, long> Get(const QString& element)
    {
        auto peer = Peer();
        // Preset to the minimum, so the missing second channel of a mono element reads as 0.
        long raw[2] = {m_card.min, m_card.min};
        EXPECT_TRUE(peer->ReadVolume(element, raw, peer->VolumeChannels(element)));
        return {raw[0] - m_card.min, raw[1] - m_card.min};
    }

    MixerFaderCard m_card;
};

// The user drags the thumb to a trackbar position.
void Drag(CMixerFader& fader, int position)
{
    fader.setSliderPosition(position);
    // The explicit action reaches the fader even when the thumb is already at that position, in
    // which case setting the position alone would signal nothing.
    fader.triggerAction(QAbstractSlider::SliderMove);
}

TEST_P(MixerTest, MainShowsTheLouderChannelAndKeepsTheRatio)
{
    // A raw range of 10 to 110 must appear as 0 to 100 on the fader, so a forgotten minimum would
    // show up in the values below.
    Install(MixerFaderCard{2, 2, 10, 110});
    Set("Master", 60, 30);
    CMixerFader main(Qt::Vertical);
    ASSERT_EQ(main.Init(kMixerDstSpeakers, kMixerNoSource, kMixerControlVolume, CMixerFader::kMain),
              1);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_EQ(main.maximum(), 100);
    EXPECT_EQ(main.value(), 100 - 60);  // vertical: the top is the maximum
    EXPECT_TRUE(main.invertedAppearance());
    EXPECT_EQ(main.GetControlName(), "Master Playback Volume");
    EXPECT_EQ(main.GetLineName(), "Master");
    // Position 60 on the reversed scale is level 40. The louder channel goes from 60 to 40, and
    // the other follows in proportion: 30 x 40 / 60 = 20.
    Drag(main, 100 - 40);
    EXPECT_EQ(Get("Master"), std::make_pair(40L, 20L));
}

TEST_P(MixerTest, BalanceKeepsTheLouderSideAtTheCommonLevel)
{
    Install(MixerFaderCard{2, 2, 0, 100});
    // clang-format off
    const struct { const char* name; int position; long l, r; } cases[] = {
        {"centre",    50, 60, 60},
        {"left end",   0, 60,  0},
        {"right end", 100, 0, 60},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The drag of the previous case changed both channels, so each case starts again from 60
        // and 30. The louder level, 60, is kept in all three results; only the other side is
        // lowered or raised.
        Set("Master", 60, 30);
        CMixerFader balance(Qt::Horizontal);
        ASSERT_EQ(balance.Init(kMixerDstSpeakers, kMixerNoSource, kMixerControlVolume,
                               CMixerFader::kBalance),
                  1);
        EXPECT_EQ(balance.value(), 25);  // (-0.5 + 1) x 100 x 0.5
        Drag(balance, c.position);
        EXPECT_EQ(Get("Master"), std::make_pair(c.l, c.r));
    }
}

TEST_P(MixerTest, FollowsAChangeMadeThroughAnotherHandle)
{
    Install(MixerFaderCard{2, 2, 0, 100});
    Set("Master", 20, 20);
    CMixerFader left(Qt::Horizontal), right(Qt::Horizontal);
    ASSERT_EQ(left.Init(kMixerDstSpeakers, kMixerNoSource, kMixerControlVolume, CMixerFader::kLeft),
              1);
    ASSERT_EQ(
        right.Init(kMixerDstSpeakers, kMixerNoSource, kMixerControlVolume, CMixerFader::kRight), 1);
    // The faders are not touched here, so they can reach 70 and 45 only by being notified. The two
    // values differ, which would reveal swapped channels.
    Set("Master", 70, 45);
    EXPECT_TRUE(WaitUntil([&] { return left.value() == 70 && right.value() == 45; }, 5000))
        << left.value() << " " << right.value();
}

// The balance needs a stereo "Master", and the wave fader needs "PCM". A range with min = max
// leaves nothing to move, so all three are disabled, just as without a device.
TEST_P(MixerTest, WindowBindingsOnTheCards)
{
    // clang-format off
    const struct { const char* name; std::optional<MixerFaderCard> card; bool main, wave, balance; } cases[] = {
        {"stereo",           MixerFaderCard{2, 2, 0, 100},  true,  true,  true},
        {"mono master",      MixerFaderCard{1, 2, 0, 100},  true,  true,  false},
        {"no PCM",           MixerFaderCard{2, 0, 5, 60},   true,  false, true},
        {"min = max",        MixerFaderCard{2, 2, 40, 40},  false, false, false},
        {"no control device", std::nullopt,       false, false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.card);
        TestMessages().Clear();
        AudioControls window;
        EXPECT_EQ(window.MainFader()->isEnabled(), c.main);
        EXPECT_EQ(window.WaveFader()->isEnabled(), c.wave);
        EXPECT_EQ(window.BalanceFader()->isEnabled(), c.balance);
        EXPECT_EQ(window.BalanceFader()->IsOpen(), c.balance);
        // A missing device or element disables the faders silently; no message box may appear.
        EXPECT_TRUE(TestMessages().Texts().empty());
        EXPECT_EQ(FindControl(&window, AudioControls::kMainId), window.MainFader());
        EXPECT_EQ(FindControl(&window, AudioControls::kWaveId), window.WaveFader());
        EXPECT_EQ(FindControl(&window, AudioControls::kBalanceId), window.BalanceFader());
        EXPECT_EQ(window.WaveFader()->GetControlName(),
                  c.wave ? "PCM Playback Volume" : "");  // empty while unbound
    }
}

TEST_P(MixerTest, MonoMasterStillMovesMainAndWave)
{
    Install(MixerFaderCard{1, 2, 0, 100});
    // The second value is dropped because "Master" has one channel here.
    Set("Master", 50, 0);
    AudioControls window;
    EXPECT_EQ(window.MainFader()->value(), 50);
    Drag(*window.MainFader(), 100 - 80);
    EXPECT_EQ(Get("Master").first, 80);
    Drag(*window.WaveFader(), 100 - 30);
    // "PCM" starts with both channels at the minimum, where there is no ratio to keep; both go to
    // 30.
    EXPECT_EQ(Get("PCM"), std::make_pair(30L, 30L));
}

TEST_P(MixerTest, TicksEveryTwentyAndThreeOnTheBalance)
{
    Install(MixerFaderCard{2, 2, 0, 100});
    AudioControls window;
    EXPECT_EQ(window.MainFader()->Tics(), (std::vector<int>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(window.WaveFader()->Tics(), (std::vector<int>{0, 20, 40, 60, 80, 100}));
    // The balance marks only its two ends and the centre.
    EXPECT_EQ(window.BalanceFader()->Tics(), (std::vector<int>{0, 50, 100}));
}

INSTANTIATE_TEST_SUITE_P(Backends, MixerTest, testing::Values("fake", "alsa"));

// The window's life: the close box records it as closed, Escape and the command leave it open.
class VolumeWindowTest : public MixerTest {};

int LastState()
{
    // The default of -1 tells a state that was never recorded from closed (0) and open (1).
    return GetProfileInt("OutputVolumeCtls", "LastState", -1);
}

AudioControls* ToggleWindow()
{
    ToggleToolWindow(g_pVolumeControl, [] { return new AudioControls(nullptr); });
    // The global pointer is null once the window has closed, so the result tells whether the
    // command opened or closed it.
    return g_pVolumeControl;
}

TEST_P(VolumeWindowTest, CloseBoxEscapeAndTheToggleCommand)
{
    Install(MixerFaderCard{2, 2, 0, 100});
    // The command twice: opens, then closes (still recorded as open).
    ASSERT_NE(ToggleWindow(), nullptr);
    EXPECT_EQ(LastState(), 1);
    EXPECT_EQ(ToggleWindow(), nullptr);
    EXPECT_EQ(LastState(), 1);
    // Escape closes it and leaves it recorded as open.
    AudioControls* window = ToggleWindow();
    ASSERT_NE(window, nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The event is delivered before the call returns, so the pointer can be checked at once. The
    // window must not be used after this.
    QApplication::sendEvent(window, &escape);
    EXPECT_EQ(g_pVolumeControl, nullptr);
    EXPECT_EQ(LastState(), 1);
    // The close box (a close event from the window system) records it as closed.
    window = ToggleWindow();
    ASSERT_NE(window, nullptr);
    QCloseEvent closeBox;
    // The event goes to the native window, not to the widget, because that is the way a click on
    // the close box arrives; this is what sets it apart from Escape and the command.
    QApplication::sendEvent(window->windowHandle(), &closeBox);
    EXPECT_EQ(g_pVolumeControl, nullptr);
    EXPECT_EQ(LastState(), 0);
    QApplication::processEvents();
}

// A derived fixture is a suite of its own, so it needs its own list of backends.
INSTANTIATE_TEST_SUITE_P(Backends, VolumeWindowTest, testing::Values("fake", "alsa"));

}  // namespace
