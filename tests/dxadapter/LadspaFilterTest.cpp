// tests/dxadapter/LadspaFilterTest.cpp — installed LADSPA plug-ins as filters of the graph:
// transparent at unity gain in every sample format, equal to the SDK's own host, effect tails
// that end, runs that start clean after a stop, and names that never reach outside the path.
#include "GraphRunner.h"
#include "dxadapter/StdStreamingParams.h"
#include "dxadapter/ladspa/LadspaObject.h"
#include "dxadapter/ladspa/SampleConvert.h"
#include "tests/dxadapter/EngineFactory.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

ComPtr<TLadspaObject> Plugin(const char* name)
{
    return ComPtr<TLadspaObject>::Adopt(TLadspaObject::Create(name));
}

// Noise in the layout's own bytes, `frames` long.
std::vector<uint8_t> Noise(const SampleLayout& layout, int frames, float amplitude = 0.5f)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    std::vector<float> channel(static_cast<size_t>(frames));
    std::vector<uint8_t> bytes(static_cast<size_t>(frames * layout.BlockAlign()));
    for (int c = 0; c < layout.channels; ++c) {
        for (float& v : channel) v = uniform(random);
        FromFloat(layout, channel.data(), frames, c, bytes.data());
    }
    return bytes;
}

}  // namespace

TEST(LadspaFilter, UnityGainAmplifierReturnsEveryFormatSampleExactly)
{
    struct Case {
        int tag, bits;
    };
    for (const Case& c : {Case{1, 8}, Case{1, 16}, Case{1, 24}, Case{3, 32}}) {
        SCOPED_TRACE(c.bits);
        SampleLayout layout{c.bits, c.tag == 3, 2};
        auto format = StreamingFormat(c.tag, c.bits, 2);
        const auto input = Noise(layout, 23'493);
        auto amp = Plugin("ladspa:amp.so:amp_mono");  // one instance per channel, gain 1
        ASSERT_TRUE(amp);
        const GraphRun run = RunThroughGraph(&amp->Filter(), format.Get(), input);
        ASSERT_TRUE(run.connected);
        EXPECT_EQ(run.bytes, input);
        EXPECT_EQ(run.endOfStreams, 1);
    }
}

TEST(LadspaFilter, AStereoOnlyPluginRefusesMono)
{
    auto amp = Plugin("ladspa:amp.so:amp_stereo");
    ASSERT_TRUE(amp);
    auto mono = StreamingFormat(1, 16, 1);
    EXPECT_FALSE(RunThroughGraph(&amp->Filter(), mono.Get(), {}).connected);
    auto stereo = StreamingFormat(1, 16, 2);
    const auto input = Noise({16, false, 2}, 5000);
    EXPECT_EQ(RunThroughGraph(&amp->Filter(), stereo.Get(), input).bytes, input);
}

TEST(LadspaFilter, NamesOutsideThePathOrOfAnotherShapeAreNotOffered)
{
    for (const char* name : {"ladspa:../amp.so:amp_mono", "ladspa:/usr/lib/ladspa/amp.so:amp_mono",
                             "ladspa:amp.so:no_such_label", "ladspa:missing.so:amp_mono",
                             "amp.so:amp_mono", "ladspa:amp.so:", "ladspa:sine.so:sine_faaa"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Plugin(name));
    }
}

TEST(LadspaFilter, DelayTailIsTheLastTenthOfASecondAndRunsAfterAStopStartClean)
{
    auto delay = Plugin("ladspa:delay.so:delay_5s");
    ASSERT_TRUE(delay);
    auto& values = delay->Filter().Runner().Values();
    ASSERT_EQ(values.size(), 2u);
    values[0] = 0.1f;  // seconds
    values[1] = 1.0f;  // fully wet
    SampleLayout layout{16, false, 2};
    auto format = StreamingFormat(1, 16, 2);
    const auto input = Noise(layout, 44100);
    const GraphRun run = RunThroughGraph(&delay->Filter(), format.Get(), input, 2);
    const size_t delayBytes = 4410 * 4;
    const size_t one = input.size() + delayBytes;
    ASSERT_EQ(run.bytes.size(), 2 * one);
    // Delayed by 0.1 s: silence first, then the input; the tail is its last 0.1 s.
    EXPECT_TRUE(std::all_of(run.bytes.begin(), run.bytes.begin() + long(delayBytes),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(input.begin(), input.end(), run.bytes.begin() + long(delayBytes)));
    // The second run, after a stop, is the same as the first: nothing carried over.
    EXPECT_TRUE(std::equal(run.bytes.begin(), run.bytes.begin() + long(one),
                           run.bytes.begin() + long(one)));
}

TEST(LadspaFilter, MatchesTheSdkHostOnTheSameFile)
{
    // A 16-bit mono sine through amp_mono at gain 0.5, by the SDK's applyplugin and by us.
    const QString dir = TestFolder();
    const QString in = dir + "/in.wav", out = dir + "/out.wav";
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-b", "16", "-c", "1", in, "synth",
                                        "1", "sine", "997", "vol", "0.8"}),
              0);
    ASSERT_EQ(
        QProcess::execute("applyplugin", {in, out, "/usr/lib/ladspa/amp.so", "amp_mono", "0.5"}),
        0);
    auto readData = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        const int at = all.indexOf("data");
        return std::vector<uint8_t>(all.begin() + at + 8, all.end());
    };
    const auto input = readData(in);
    const auto expected = readData(out);
    auto amp = Plugin("ladspa:amp.so:amp_mono");
    amp->Filter().Runner().Values()[0] = 0.5f;
    auto format = StreamingFormat(1, 16, 1);
    const GraphRun run = RunThroughGraph(&amp->Filter(), format.Get(), input);
    ASSERT_EQ(run.bytes.size(), expected.size());
    for (size_t i = 0; i + 1 < expected.size(); i += 2) {
        const int a = int16_t(run.bytes[i] | run.bytes[i + 1] << 8);
        const int b = int16_t(expected[i] | expected[i + 1] << 8);
        ASSERT_LE(std::abs(a - b), 1) << "sample " << i / 2;
    }
}

TEST(SampleConvert, FloatToIntegerRoundsTiesToEvenAndSaturates)
{
    // (value, 16-bit result): ties go to the even neighbour; beyond full scale and NaN saturate.
    const std::vector<std::pair<float, int16_t>> cases = {{0.5f / 32768, 0},
                                                          {1.5f / 32768, 2},
                                                          {-0.5f / 32768, 0},
                                                          {-1.5f / 32768, -2},
                                                          {2.5f / 32768, 2},
                                                          {0.4999f / 32768, 0},
                                                          {32767.4f / 32768, 32767},
                                                          {1.0f, 32767},
                                                          {7.0f, 32767},
                                                          {-1.0f, -32768},
                                                          {-7.0f, -32768},
                                                          {std::nanf(""), -32768},
                                                          {1e30f, 32767},
                                                          {-32767.5f / 32768, -32768}};
    SampleLayout layout;
    layout.channels = 1;
    for (const auto& [value, expected] : cases) {
        uint8_t bytes[2];
        FromFloat(layout, &value, 1, 0, bytes);
        EXPECT_EQ(int16_t(uint16_t(bytes[0] | bytes[1] << 8)), expected) << value;
    }
}
