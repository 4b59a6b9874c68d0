// tests/discs/CdRipPlayTest.cpp — Play Tracks through the real transport and the ALSA device on
// a file sink (no sound card): the track's frames reach the device unchanged.
#include "devices/AlsaDevice.h"
#include "discs/CdAccess.h"
#include "discs/CdRipper.h"
#include "engine/WaveIO.h"
#include "tests/discs/CdImageFixture.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(CdRipPlay, ATrackPlaysItsFramesOnTheDevice)
{
    const QString out = TestFolder() + QStringLiteral("/out.raw");
    WriteTestAlsaConfig(out, TestFolder() + QStringLiteral("/in.raw"));
    CDirectSound device;
    device.SetOutputGuid("testout");
    CWaveIO::Transport().Links().SetSoundDevice(&device);
    const CdImage image = MakeCdImage(TestFolder());
    CdAccessInit();
    TestMessages().Clear();
    {
        CCdRipper ripper;
        EXPECT_TRUE(ripper.PlayTrack(image.cue, 1));
        EXPECT_FALSE(ripper.CancelRequested());
    }
    CWaveIO& transport = CWaveIO::Transport();
    transport.Stop();
    transport.Links().SetSoundDevice(nullptr);
    transport.ReleasePlayBuffer();
    QCoreApplication::processEvents();
    EXPECT_TRUE(TestMessages().Shown().empty());
    EXPECT_TRUE(ReadFileBytes(out).contains(image.TrackBytes(1)));
}

// A Stop while a track plays stays set when the worker ends, so Play Tracks plays no further
// track.
TEST(CdRipPlay, AStopWhileATrackPlaysStaysSet)
{
    WriteTestAlsaConfig(TestFolder() + QStringLiteral("/out.raw"),
                        TestFolder() + QStringLiteral("/in.raw"));
    CDirectSound device;
    device.SetOutputGuid("testout");
    CWaveIO::Transport().Links().SetSoundDevice(&device);
    const CdImage image = MakeCdImage(TestFolder());
    CdAccessInit();
    TestMessages().Clear();
    {
        CCdRipper ripper;
        CCdRipper* playing = &ripper;
        SetCdReadHookForTests([playing](int32_t lsn) {
            if (lsn == 26) playing->RequestCancel();
            return true;
        });
        EXPECT_TRUE(ripper.PlayTrack(image.cue, 1));
        EXPECT_TRUE(ripper.CancelRequested());
        SetCdReadHookForTests({});
    }
    CWaveIO& transport = CWaveIO::Transport();
    transport.Stop();
    transport.Links().SetSoundDevice(nullptr);
    transport.ReleasePlayBuffer();
    QCoreApplication::processEvents();
    EXPECT_TRUE(TestMessages().Shown().empty());
}
