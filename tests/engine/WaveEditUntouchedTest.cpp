// tests/engine/WaveEditUntouchedTest.cpp — edits limited to one channel of a stereo file (the
// left-only and right-only switches, the one-channel interpolation) change only that channel's
// samples in the range: every other sample keeps its exact bytes in every sample format, 32-bit
// integer and float included, which the 24-bit working form cannot hold.
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaveFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The edited range sits well inside these 2000 frames, so untouched frames remain on both sides of
// it, 0 to 299 and 420 to 1999, to catch an edit that runs past either end.
constexpr int kFrames = 2000;
constexpr int kFirst = 300, kLast = 420;  // the edited frames [kFirst, kLast)

// One table row. start and end are byte offsets into the audio data, not frame numbers, and run
// returns true when the edit reports success.
struct ChannelEdit {
    const char* name;
    int changed;  // the channel that may change: 0 left, 1 right
    std::function<bool(const QString& file, const QString& other, uint32_t start, uint32_t end)>
        run;
};

// Runs `edit` with the switch that keeps `kept` (0 left, 1 right) set.
bool WithSwitch(int kept, const std::function<bool()>& edit)
{
    // A switch names the channel that is processed, so keeping the left one (0) means setting
    // right-only. An edit that may change channel 0 therefore passes 1 here.
    g_bRightOnly = kept == 0;
    g_bLeftOnly = kept == 1;
    const bool done = edit();
    // The switches are globals and the interpolation rows run without them, so they must be off
    // again before the next edit.
    g_bLeftOnly = g_bRightOnly = false;
    return done;
}

bool FadeInPlace(const QString& file, uint32_t start, uint32_t end)
{
    CWaveBuffer buffer(4096, 4096);
    if (buffer.OpenForRead(file, true) != 0) return false;
    const bool done = CWaveUtils().ApplyFade(buffer, QString(), start, end, 0.25, 1.0, 1);
    buffer.Close();
    return done;
}

const ChannelEdit kEdits[] = {
    {"fade, left only", 0,
     [](const QString& f, const QString&, uint32_t s, uint32_t e) {
         return WithSwitch(1, [&] { return FadeInPlace(f, s, e); });
     }},
    {"fade, right only", 1,
     [](const QString& f, const QString&, uint32_t s, uint32_t e) {
         return WithSwitch(0, [&] { return FadeInPlace(f, s, e); });
     }},
    {"paste (mix 100/0), left only", 0,
     [](const QString& f, const QString& o, uint32_t s, uint32_t e) {
         // The source range 0 to e - s takes in the whole clip, which the test writes with as many
         // frames as the edited range has.
         return WithSwitch(
             1, [&] { return CWaveUtils().MixIntoFile(o, f, 0, e - s, s, e, 100, 0) == 1; });
     }},
    {"mix 50/50, right only", 1,
     [](const QString& f, const QString& o, uint32_t s, uint32_t e) {
         return WithSwitch(
             0, [&] { return CWaveUtils().MixIntoFile(o, f, 0, e - s, s, e, 50, 50) == 1; });
     }},
    {"interpolate the left channel", 0,
     [](const QString& f, const QString&, uint32_t s, uint32_t e) {
         // The last argument picks the channel, 1 for left and 2 for right, so no switch is
         // needed.
         return CWaveUtils().InterpolateRange(f, s, e, 5, 1) == 1;
     }},
    {"interpolate the right channel", 1,
     [](const QString& f, const QString&, uint32_t s, uint32_t e) {
         return CWaveUtils().InterpolateRange(f, s, e, 5, 2) == 1;
     }},
};

}  // namespace

TEST(OneChannelEdits, EverySampleOutsideTheEditedChannelKeepsItsBytes)
{
    for (const SampleFormat& format : kSampleFormats) {
        if (format.channels != 2) continue;
        for (const ChannelEdit& edit : kEdits) {
            SCOPED_TRACE(std::string(format.name) + ", " + edit.name);
            const QString file = TestFolder() + "/take.wav", other = TestFolder() + "/clip.wav";
            ASSERT_TRUE(WriteNoiseWave(file, format, kFrames, WaveLayout::Plain, 11));
            ASSERT_TRUE(WriteNoiseWave(other, format, kLast - kFirst, WaveLayout::Plain, 12));
            const QByteArray before = DataBytes(file);
            const int frame = format.FrameBytes(), sample = format.BytesPerSample();
            // In 16-bit stereo a frame has 4 bytes, so frames 300 to 420 become bytes 1200 to
            // 1680.
            ASSERT_TRUE(edit.run(file, other, uint32_t(kFirst * frame), uint32_t(kLast * frame)));
            const QByteArray after = DataBytes(file);
            // mid() past the end gives fewer bytes without an error, so equal lengths are settled
            // before samples are compared.
            ASSERT_EQ(after.size(), before.size());
            int changed = 0;
            for (int f = 0; f < kFrames; ++f) {
                for (int c = 0; c < 2; ++c) {
                    const int at = f * frame + c * sample;
                    const bool same = after.mid(at, sample) == before.mid(at, sample);
                    if (f >= kFirst && f < kLast && c == edit.changed) {
                        changed += same ? 0 : 1;
                        continue;
                    }
                    ASSERT_TRUE(same) << "frame " << f << ", channel " << c;
                }
            }
            // More than 60 of the 120 samples must differ, so an edit that reports success but
            // does nothing fails. Not all are required, as a sample may come out with its old
            // value.
            EXPECT_GT(changed, (kLast - kFirst) / 2) << "the edited channel did change";
        }
    }
}
