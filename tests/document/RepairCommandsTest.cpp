// tests/document/RepairCommandsTest.cpp — the short repairs of the audio document: Interpolate
// rebuilds a damaged gap of a sine from the samples around it (both channels or one), refuses gaps
// above 10240 bytes; Bleep writes a 440 Hz tone of exactly the selection's length on every sample
// format; each is undone to the original bytes.
#include "EditFixture.h"
#include "document/DocumentCommandIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

namespace {

// One sample format of the test waves. Decode and WriteFormatWave both take it, so a wave is read
// back by the same description it was written with.
struct Format {
    const char* name;
    uint16_t tag;  // 1 integer, 3 float
    int channels;
    int bits;
};

// clang-format off
const Format kFormats[] = {
    {"mono 8-bit",          1, 1, 8},
    {"stereo 16-bit",       1, 2, 16},
    {"stereo 24-bit",       1, 2, 24},
    {"mono 32-bit integer", 1, 1, 32},
    {"stereo 32-bit float", 3, 2, 32},
};
// clang-format on

constexpr int kRate = 44100;

// Sample values in -1 .. 1 of every sample of a data chunk.
std::vector<double> Decode(const QByteArray& data, const Format& f)
{
    // Turns raw bytes back into numbers on one scale, so the tests can compare an 8-bit, a 24-bit
    // and a float file with the same formula. The result stays interleaved, as in the file.
    const int width = f.bits / 8;
    std::vector<double> out;
    // Stops before an incomplete sample at the end, so no read goes past the data.
    for (int at = 0; at + width <= data.size(); at += width) {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData() + at);
        if (f.tag == 3) {
            float v = 0;
            // Copied and not read through a cast pointer, as the bytes need not be aligned for a
            // float.
            std::memcpy(&v, p, 4);
            out.push_back(v);
        } else if (width == 1) {
            // 8-bit WAV samples are unsigned with silence at 128: byte 0 gives -1, 128 gives 0 and
            // 255 gives about 0.992.
            out.push_back((double(p[0]) - 128.0) / 128.0);
        } else {
            int64_t v = 0;
            // Puts the little-endian bytes together as an unsigned number. The sign is handled on
            // the next line.
            for (int b = 0; b < width; ++b) v |= int64_t(p[b]) << (8 * b);
            // A set top bit means a negative value. Three bytes of FF read as 16777215 at 24 bits,
            // and taking off 16777216 leaves -1.
            if (v & (int64_t(1) << (f.bits - 1))) v -= int64_t(1) << f.bits;
            out.push_back(double(v) / double(int64_t(1) << (f.bits - 1)));
        }
    }
    return out;
}

// A wave of `frames` frames whose channel c at frame i is value(i, c) in -1 .. 1.
template <class Value>
QString WriteFormatWave(const QString& name, const Format& f, int frames, Value value)
{
    // Samples are produced frame by frame with the channels inside, the interleaved order a WAV
    // file stores. Float values go in unscaled and integers are scaled to the width of the format.
    WavBuilder builder;
    builder.Format(f.tag, uint16_t(f.channels), kRate, uint16_t(f.bits));
    if (f.tag == 3) {
        std::vector<float> samples;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < f.channels; ++c) samples.push_back(float(value(i, c)));
        builder.FloatSamples(samples);
    } else {
        std::vector<int32_t> samples;
        // The largest positive value, 32767 at 16 bits, so that 1.0 does not overflow. Decode
        // divides by 32768 instead, so a value comes back very slightly smaller.
        const double scale = double(int64_t(1) << (f.bits - 1)) - 1.0;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < f.channels; ++c) {
                const auto v = int32_t(std::lround(value(i, c) * scale));
                // 8-bit samples are stored around 128: 0.4 * 127 rounds to 51 and is stored as
                // 179.
                samples.push_back(f.bits == 8 ? v + 128 : v);
            }
        builder.Samples(samples, f.bits / 8);
    }
    const QString path = TestPath(name);
    builder.WriteTo(path);
    return path;
}

double Sine(double hz, int i, double amplitude = 0.4)
{
    // The phase is 0 at i = 0. The Bleep test relies on this by counting i from the start of the
    // selection.
    return amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate);
}

// Frequency of one channel's samples from its rising zero crossings (interpolated).
double MeasuredHz(const std::vector<double>& samples, int channels, int channel)
{
    // Negative values mark "no crossing yet", which works because a crossing position cannot be
    // below 0.
    double first = -1, last = -1;
    int crossings = 0;
    // Starts at the channel's second frame, because each step looks back one frame.
    for (size_t i = size_t(channel + channels); i < samples.size(); i += size_t(channels)) {
        const double a = samples[i - size_t(channels)], b = samples[i];
        // A sample of exactly 0 counts as the upper side, so a crossing that lands on it is
        // counted once and not twice.
        if (a < 0 && b >= 0) {
            // Places the crossing between the two frames by a straight line. With a = -0.1 at
            // frame 4 and b = 0.3 at frame 5 it lies at 4.25.
            const double at = double(i / size_t(channels)) - 1.0 + (-a) / (b - a);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods: 11 crossings spread over 1000 frames give 10 * 44100 /
    // 1000 = 441 Hz. Fewer than two crossings give 0, which fails a comparison with a real
    // frequency.
    return crossings > 1 ? (crossings - 1) * kRate / (last - first) : 0.0;
}

}  // namespace

// Every sample of the file is checked, so a tone that is a frame too long, too short or shifted
// fails, as does one that spills into a channel it should leave alone.
TEST(RepairCommands, BleepWritesA440HzToneOfExactlyTheSelection)
{
    // -10 dB as a factor of full scale, about 0.316.
    const double level = std::pow(10.0, -10.0 / 20.0);
    for (const Format& f : kFormats) {
        for (bool leftOnly : {false, true}) {
            // Mono has no second channel to keep, so the switch would only repeat the first pass.
            if (leftOnly && f.channels == 1) continue;
            SCOPED_TRACE(std::string(f.name) + (leftOnly ? ", left only" : ""));
            EditProgram program;
            const QString path = WriteFormatWave(QStringLiteral("take.wav"), f, 20000,
                                                 [](int i, int c) { return Sine(97.0 + c, i); });
            const QByteArray original = DataBytes(path);
            // Selections are given in bytes. At stereo 24-bit a frame takes 6, so the selection
            // runs from 1234 * 6 = 7404 to 11241 * 6 = 67446.
            const uint32_t block = uint32_t(f.channels * f.bits / 8);
            const uint32_t first = 1234, frames = 10007;  // an odd length, not whole periods
            CWavorDoc* doc = program.OpenSelecting(path, first * block, (first + frames) * block);
            ASSERT_NE(doc, nullptr);
            // The switch is a global, so every pass sets it, the passes that want it off included.
            g_bLeftOnly = leftOnly;
            TestMessages().Clear();
            program.Run(DocCmd::kBleep);
            EXPECT_TRUE(TestMessages().Shown().empty());
            ASSERT_EQ(doc->Undo().GetCount(), 1);
            EXPECT_EQ(doc->Undo().Step(0)->code, CUndo::kPasteOver);

            const std::vector<double> before = Decode(original, f);
            const std::vector<double> after = Decode(DataBytes(path), f);
            ASSERT_EQ(after.size(), before.size());
            // One 8-bit step is 1 / 128, about 0.0078, so 8-bit files need the wider limit of
            // about one and a half steps.
            const double tolerance = f.bits == 8 ? 0.012 : 0.002;
            const int channels = f.channels;
            for (size_t s = 0; s < after.size(); ++s) {
                const int frame = int(s / size_t(channels)), channel = int(s % size_t(channels));
                const bool toned = frame >= int(first) && frame < int(first + frames) &&
                                   !(leftOnly && channel == 1);
                // The tone is expected to start at phase 0 on the first selected frame, not to run
                // on from the start of the file.
                const double expected = toned ? Sine(440.0, frame - int(first), level) : before[s];
                // A float channel kept under a switch passes the 24-bit sample path.
                const double kept = f.tag == 3 ? 1.2e-7 : 0.0;
                ASSERT_NEAR(after[s], expected, toned ? tolerance : kept)
                    << "frame " << frame << " channel " << channel;
            }
            // Cuts the toned frames out of the interleaved samples. The frequency is measured from
            // them separately, without assuming a level or a phase.
            const std::vector<double> tone(after.begin() + first * channels,
                                           after.begin() + (first + frames) * channels);
            EXPECT_NEAR(MeasuredHz(tone, channels, 0), 440.0, 0.05);

            program.Run(DocCmd::kUndoLastEdit);
            EXPECT_TRUE(DataBytes(path) == original) << "undone";
            EXPECT_EQ(program.TempWaveCount(), 0) << "neither the tone nor the undo copy stays";
        }
    }
}

TEST(RepairCommands, InterpolateRebuildsAGapOfASine)
{
    // Which channels are repaired can be chosen in two ways, by the command itself or by the
    // global left-only switch, and the cases cover both.
    struct Case {
        const char* name;
        int channels;
        unsigned id;
        bool leftOnlySwitch;
        bool repairLeft, repairRight;
    };
    // clang-format off
    const Case cases[] = {
        {"mono",                        1, DocCmd::kInterpolate,      false, true,  false},
        {"stereo, both channels",       2, DocCmd::kInterpolate,      false, true,  true},
        {"stereo, left key",            2, DocCmd::kInterpolateLeft,  false, true,  false},
        {"stereo, right key",           2, DocCmd::kInterpolateRight, false, false, true},
        {"stereo, left-only switch",    2, DocCmd::kInterpolate,      true,  true,  false},
    };
    // clang-format on
    const int gapFirst = 3000, gapFrames = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProgram program;
        const Format f{"16-bit", 1, c.channels, 16};
        // The channels carry different frequencies, 311 and 361 Hz, so a repair that took its
        // samples from the wrong channel would miss.
        const auto clean = [](int i, int ch) { return Sine(311.0 + 50.0 * ch, i); };
        const QString path =
            WriteFormatWave(QStringLiteral("take.wav"), f, 8000, [&](int i, int ch) {
                // The gap is zeroed in both channels whatever the case repairs, so the channel
                // left out must still show its zeros afterwards.
                return i >= gapFirst && i < gapFirst + gapFrames ? 0.0 : clean(i, ch);
            });
        const QByteArray damaged = DataBytes(path);
        // 300 frames make 600 bytes in mono and 1200 in stereo, well inside the size limit tested
        // further down.
        const uint32_t block = uint32_t(2 * c.channels);
        CWavorDoc* doc =
            program.OpenSelecting(path, gapFirst * block, (gapFirst + gapFrames) * block);
        ASSERT_NE(doc, nullptr);
        g_bLeftOnly = c.leftOnlySwitch;
        TestMessages().Clear();
        program.Run(c.id);
        EXPECT_TRUE(TestMessages().Shown().empty());
        ASSERT_EQ(doc->Undo().GetCount(), 1);
        EXPECT_EQ(doc->Undo().Step(0)->code, CUndo::kPasteOver);

        const std::vector<double> before = Decode(damaged, f);
        const std::vector<double> after = Decode(DataBytes(path), f);
        ASSERT_EQ(after.size(), before.size());
        double worst[2] = {0, 0};
        for (size_t s = 0; s < after.size(); ++s) {
            const int frame = int(s / size_t(c.channels)), ch = int(s % size_t(c.channels));
            const bool inGap = frame >= gapFirst && frame < gapFirst + gapFrames;
            const bool repaired = inGap && (ch == 0 ? c.repairLeft : c.repairRight);
            if (!repaired) {
                // The comparison is with the damaged file, not the clean sine: outside the
                // repaired channels even the zeros of the gap must stay.
                ASSERT_EQ(after[s], before[s]) << "frame " << frame << " channel " << ch;
                continue;
            }
            // The repair is measured against the sine that was never written to the file, keeping
            // the largest error of each channel.
            worst[ch] = std::max(worst[ch], std::abs(after[s] - clean(frame, ch)));
        }
        // A pure sine is predicted almost exactly; a flat or faded fill would miss by ~0.4.
        if (c.repairLeft) {
            // Only repaired channels are judged, since the error of the other stays at its
            // starting 0 and would prove nothing.
            EXPECT_LT(worst[0], 0.01);
        }
        if (c.repairRight) {
            EXPECT_LT(worst[1], 0.01);
        }

        // Undo has to bring back the zeroed gap, not the clean sine.
        program.Run(DocCmd::kUndoLastEdit);
        EXPECT_TRUE(DataBytes(path) == damaged) << "undone";
    }
}

TEST(RepairCommands, InterpolateRefusesGapsAbove10240Bytes)
{
    // Both sides of the limit: 10240 bytes are still repaired, one more is refused.
    for (const uint32_t bytes : {10240u, 10241u}) {
        SCOPED_TRACE(bytes);
        EditProgram program;
        const Format f{"8-bit", 1, 1, 8};  // one byte a frame: any length can be selected
        const QString path = WriteFormatWave(QStringLiteral("take.wav"), f, 60000,
                                             [](int i, int) { return Sine(200.0, i); });
        const QByteArray original = DataBytes(path);
        CWavorDoc* doc = program.OpenSelecting(path, 20000, 20000 + bytes);
        ASSERT_NE(doc, nullptr);
        TestMessages().Clear();
        program.Run(DocCmd::kInterpolate);
        if (bytes > 10240) {
            // ASSERT, because the next check reads the first message.
            ASSERT_EQ(TestMessages().Shown().size(), 1u);
            EXPECT_TRUE(TestMessages().Texts().front().startsWith(
                "ERROR: The selected section is too large to interpolate."))
                << TestMessages().Texts().front().toStdString();
            // A refusal leaves no trace: the same bytes and no undo step.
            EXPECT_TRUE(DataBytes(path) == original);
            EXPECT_EQ(doc->Undo().GetCount(), 0);
        } else {
            EXPECT_TRUE(TestMessages().Shown().empty());
            EXPECT_EQ(doc->Undo().GetCount(), 1);
        }
    }
}

TEST(RepairCommands, SilenceAndToneKeepAFloatFileFloat)
{
    EditProgram program;
    const Format f{"float", 3, 2, 32};
    const QString path = WriteFormatWave(QStringLiteral("take.wav"), f, 4000,
                                         [](int i, int c) { return Sine(150.0 + c, i); });
    const QByteArray original = DataBytes(path);
    // Frames take 8 bytes here, so this selects frames 100 to 199.
    CWavorDoc* doc = program.OpenSelecting(path, 800, 1600);
    ASSERT_NE(doc, nullptr);
    EditDialogServices hooks;
    // Stands in for the dialog and accepts with 0.01 seconds. With these answers the silence goes
    // in ahead of the selection and replaces nothing, as the checks below require.
    hooks.insertSilence = [](double& s, int& mode) {
        s = 0.01, mode = 2;
        return true;
    };
    SetEditDialogServices(hooks);
    TestMessages().Clear();
    program.Run(DocCmd::kSilence);
    EXPECT_TRUE(TestMessages().Shown().empty());
    ASSERT_EQ(doc->Undo().GetCount(), 1) << "the silence went in";
    const QByteArray data = DataBytes(path);
    // 0.01 s at 44100 Hz is 441 frames of 8 bytes, so the data grows by 3528 bytes. The whole
    // length is added, which shows that the selected samples were kept.
    ASSERT_EQ(data.size(), original.size() + 441 * 8);
    // A float 0.0 has all bytes zero, so the silence can be compared as bytes.
    EXPECT_TRUE(data.mid(800, 441 * 8) == QByteArray(441 * 8, '\0'));
    EXPECT_TRUE(data.left(800) == original.left(800));
    // Everything from the old byte 800 on has moved up unchanged, which would fail if the file had
    // been converted to another sample format on the way.
    EXPECT_TRUE(data.mid(800 + 441 * 8) == original.mid(800));
    program.Run(DocCmd::kUndoLastEdit);
    EXPECT_TRUE(DataBytes(path) == original);
}
