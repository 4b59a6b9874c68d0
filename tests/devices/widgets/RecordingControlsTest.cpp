// tests/devices/widgets/RecordingControlsTest.cpp — the record window's Recording Control on the
// real alsa-lib simple mixer over the test control plug-in (TestCtlPlugin.c): a fader for each
// capture volume of the chosen recording device's mixer, which sets that capture level; a
// device without such a mixer gets a line saying so instead of faders.
#include "devices/MixerDevice.h"
#include "devices/widgets/MixerFader.h"
#include "devices/widgets/RecordingControls.h"
#include "tests/support/AlsaTestConfig.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// ALSA reads only this configuration: the test plug-in and the control devices given.
void UseAlsaConfig(const QString& controls)
{
    UseTestAlsaConfig(QStringLiteral("ctl_type.wavortest { lib \"%1\" }\n").arg(TEST_CTL_PLUGIN) +
                      controls);
}

// A card's control device "hw:<card>" with a stereo capture volume and playback volumes.
const char* const kCardControl =
    "ctl.hw { @args [ CARD ] @args.CARD { type string default \"0\" }\n"
    "         type wavortest master 2 pcm 2 capture 2 min 0 max 100 }\n";

}  // namespace

TEST(RecordingControls, TheChosenDevicesCaptureVolumesHaveAFaderEach)
{
    UseAlsaConfig(kCardControl);
    RecordingControls window(QStringLiteral("plughw:CARD=Wavor,DEV=0"));
    EXPECT_EQ(window.NoMixerText(), nullptr);
    ASSERT_EQ(window.Faders().size(), 1u) << "the playback volumes have none";
    CMixerFader* fader = window.Faders().front();
    EXPECT_EQ(fader->GetLineName(), "Capture");
    ASSERT_TRUE(fader->isEnabled());

    // The user drags the fader to 70 %: the capture level, as another program reads it.
    fader->setSliderPosition(fader->maximum() - 70);
    fader->triggerAction(QAbstractSlider::SliderMove);
    auto peer = CreateMixerDevice(MixerSide::Capture, QStringLiteral("hw:Wavor"));
    ASSERT_EQ(peer->Open(), IMixerDevice::OpenResult::Ok);
    long levels[2] = {0, 0};
    ASSERT_TRUE(peer->ReadVolume("Capture", levels, 2));
    EXPECT_EQ(levels[0], 70);
    EXPECT_EQ(levels[1], 70);
}

TEST(RecordingControls, WithoutAMixerWithRecordingLevelsTheWindowSaysSo)
{
    struct Case {
        const char* name;
        const char* controls;
        const char* device;
    };
    const Case cases[] = {
        {"no control device at all", "", ""},
        {"the default device's mixer has no capture volume",
         "ctl.default { type wavortest master 2 pcm 2 capture 0 }\n", ""},
        {"a card without a mixer", "", "hw:1,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseAlsaConfig(QString::fromLatin1(c.controls));
        RecordingControls window(QString::fromLatin1(c.device));
        EXPECT_TRUE(window.Faders().empty());
        ASSERT_NE(window.NoMixerText(), nullptr);
        const QString text = window.NoMixerText()->text();
        EXPECT_TRUE(text.contains("has no ALSA mixer with recording levels")) << text.toStdString();
        EXPECT_TRUE(text.contains("Tools > Preferences > Sound Card")) << text.toStdString();
        // The text alone would leave nothing to click: the window has a Close button.
        ASSERT_NE(window.CloseButton(), nullptr);
        window.show();
        window.CloseButton()->click();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(RecordingControls, ACaptureDevicesMixerIsItsCardsControlDevice)
{
    const std::pair<const char*, const char*> cases[] = {
        {"hw:1,0", "hw:1"},
        {"plughw:1", "hw:1"},
        {"hw:CARD=PCH,DEV=0", "hw:PCH"},
        {"sysdefault:CARD=PCH", "hw:PCH"},
        {"dsnoop:CARD=USB,DEV=0", "hw:USB"},
        {"", "default"},
        {"default", "default"},
        {"pulse", "default"},
    };
    for (const auto& [device, control] : cases)
        EXPECT_EQ(RecordingControls::ControlDeviceOf(device), control) << device;
}
