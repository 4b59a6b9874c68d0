// tests/document/CrossfadeIntoDestinationTest.cpp — the crossfade window's source-into-destination
// run as the document does it: on each kind of wave and curve the destination holds the blend
// worked out here (growing where the source's range runs past its end), the source is only read,
// no undo step is kept and the destination pane shows the new length; in fast edit, which has no
// destination, it does nothing.
#include "EditFixture.h"

#include "document/DocEdits.h"
#include "document/DocumentCommandIds.h"
#include "engine/SampleLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

struct CrossfadeCase {
    const char* name;
    std::array<int, 4> percent;  // source start, stop, destination start, stop
    int curve;                   // 1 linear, 2 fast at the start, 3 fast at the end
    uint32_t sourceFrom, sourceTo, destFrom, destTo;  // frames
};

constexpr uint32_t kDestFrames = 4000;

// clang-format off
const CrossfadeCase kCrossfadeCases[] = {
    {"linear swap",                     {0, 100, 100, 0},  1, 100, 400, 1000, 1300},
    {"fast at the start, over 100 %",   {50, 398, 100, 30}, 2, 0,   700, 2000, 2500},
    {"fast at the end",                 {100, 0, 0, 100},  3, 900, 1000, 10,   110},
    {"past the destination's end",      {60, 20, 80, 40},  1, 0,   900, 3500, 4000},
};
// clang-format on

// The samples of 16- or 24-bit little-endian data.
std::vector<int32_t> SamplesOf(const QByteArray& data, int bits)
{
    const int bytes = bits / 8;
    std::vector<int32_t> out;
    for (int at = 0; at + bytes <= data.size(); at += bytes) {
        uint32_t raw = 0;
        for (int b = bytes - 1; b >= 0; --b) raw = raw << 8 | uint8_t(data[at + b]);
        out.push_back(int32_t(raw << (32 - 8 * bytes)) >> (32 - 8 * bytes));
    }
    return out;
}

// One file's gain `remaining` of `total` destination samples before the end of the ramp.
double RampGain(int curve, double g0, double g1, int64_t remaining, int64_t total)
{
    const double h = double(remaining) / double(total);
    if (curve == 1) return g1 + h * (g0 - g1);
    if (curve == 2) return g1 + std::exp(10.0 * h) / std::exp(10.0) * (g0 - g1);
    return g0 + std::exp(10.0 * (1.0 - h)) / std::exp(10.0) * (g1 - g0);
}

// The destination's samples after the crossfade, worked out from the two files' samples: the work
// runs on 24-bit samples (16-bit ones times 256), truncates each blend toward zero and holds it
// to the program's sample limits; the destination's samples past its end count as silence.
std::vector<int32_t> ExpectedCrossfade(const CrossfadeCase& c, const std::vector<int32_t>& source,
                                       std::vector<int32_t> dest, int channels, int bits)
{
    const int shift = bits == 16 ? 8 : 0;
    const int64_t total = int64_t(c.destTo - c.destFrom) * channels;
    const double low = g_nSampleMin.load(), high = g_nSampleMax.load();
    const size_t end = size_t(c.destFrom + (c.sourceTo - c.sourceFrom)) * size_t(channels);
    dest.resize(std::max(dest.size(), end), 0);
    for (uint32_t f = 0; f < c.sourceTo - c.sourceFrom; ++f) {
        const int64_t remaining = std::max<int64_t>(total - int64_t(f) * channels, 0);
        const double gs =
            RampGain(c.curve, c.percent[0] / 100.0, c.percent[1] / 100.0, remaining, total);
        const double gd =
            RampGain(c.curve, c.percent[2] / 100.0, c.percent[3] / 100.0, remaining, total);
        for (int ch = 0; ch < channels; ++ch) {
            int32_t& d = dest[size_t(c.destFrom + f) * size_t(channels) + size_t(ch)];
            const int32_t s = source[size_t(c.sourceFrom + f) * size_t(channels) + size_t(ch)];
            const double v =
                std::trunc(gd * double(d * (1 << shift)) + gs * double(s * (1 << shift)));
            d = int32_t(std::clamp(v, low, high)) >> shift;
        }
    }
    return dest;
}

}  // namespace

TEST(CrossfadeIntoDestination, TheDestinationHoldsTheBlendAndNoUndoStepIsKept)
{
    for (const WaveKind& kind : kWaveKinds) {
        for (const CrossfadeCase& c : kCrossfadeCases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            EditProgram program;
            const QString path = WriteKindWave(QStringLiteral("source.wav"), kind);
            // The other signal of the same format: the two files differ everywhere.
            const WaveKind other{kind.name, kind.channels, kind.bits, !kind.sine};
            const QString dest = WriteKindWave(QStringLiteral("dest.wav"), other, kDestFrames);
            const QByteArray source = DataBytes(path), before = DataBytes(dest);
            CWavorDoc* doc = program.Open(path);
            ASSERT_NE(doc, nullptr);
            program.shell.fileAnswers = {dest};
            ASSERT_TRUE(program.Run(DocCmd::kOpenDestination));
            const uint32_t block = uint32_t(kind.channels * kind.bits / 8);
            CWaveDisp& from = doc->GetView()->SourcePane();
            from.SetSelectionStart(c.sourceFrom * block);
            from.SetSelectionEnd(c.sourceTo * block);
            CWaveDisp& pane = doc->GetView()->DestPane();
            pane.SetSelectionStart(c.destFrom * block);
            pane.SetSelectionEnd(c.destTo * block);
            TestMessages().Clear();

            EXPECT_TRUE(doc->Edits().CrossfadeIntoDestination(c.percent, c.curve, false));
            EXPECT_TRUE(TestMessages().Texts().empty());
            const QByteArray after = DataBytes(dest);
            EXPECT_TRUE(after.size() ==
                        std::max<qsizetype>(before.size(),
                                            (c.destFrom + c.sourceTo - c.sourceFrom) * block));
            EXPECT_EQ(SamplesOf(after, kind.bits),
                      ExpectedCrossfade(c, SamplesOf(source, kind.bits),
                                        SamplesOf(before, kind.bits), kind.channels, kind.bits));
            EXPECT_EQ(pane.GetLength(), uint32_t(after.size())) << "the pane shows the new length";
            EXPECT_TRUE(DataBytes(path) == source) << "the source is only read";
            EXPECT_EQ(doc->Undo().GetCount(), 0);
        }
    }
}

TEST(CrossfadeIntoDestination, InFastEditThereIsNoDestinationAndNothingHappens)
{
    EditProgram program;
    program.shell.singleFile = true;
    const QString path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[1]);
    const QByteArray original = DataBytes(path);
    CWavorDoc* doc = program.OpenSelecting(path, 100 * 4, 400 * 4);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->GetDestFileName().isEmpty());
    TestMessages().Clear();
    EXPECT_FALSE(doc->Edits().CrossfadeIntoDestination(kCrossfadeCases[0].percent, 1, false));
    EXPECT_TRUE(TestMessages().Texts().empty());
    EXPECT_EQ(doc->Source().Edits().GetEditIndex(), 0) << "nothing queued";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(DataBytes(path) == original);
}
