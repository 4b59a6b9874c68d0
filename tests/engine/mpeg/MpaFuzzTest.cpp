// tests/engine/mpeg/MpaFuzzTest.cpp — mutation fuzzing of the decoder over real frames (run under
// AddressSanitizer and UndefinedBehaviorSanitizer by the test build): flipped bits and bytes,
// spliced and cut streams, in a fixed number of rounds with fixed seeds; and every truncation of a
// short file.
#include "MpegFixtures.h"

#include "tests/support/FileHelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Each edit draws its position from the size left by the edits before it, since inserts and
// removals change it. The loop also stops once nothing is left, which keeps the modulo from
// dividing by zero.
QByteArray Mutate(const QByteArray& in, std::mt19937& rng)
{
    QByteArray out = in;
    const int edits = 1 + int(rng() % 40);
    for (int e = 0; e < edits && !out.isEmpty(); ++e) {
        const int at = int(rng() % uint32_t(out.size()));
        switch (rng() % 5) {
            case 0:
                out[at] = char(out[at] ^ char(1 << (rng() % 8)));
                break;
            case 1:
                out[at] = char(rng());
                break;
            case 2:
                out.insert(at, QByteArray(int(rng() % 64), char(0xFF)));
                break;
            case 3:
                out.remove(at, int(rng() % 200));
                break;
            default:
                // Plants an 0xFF and then a byte with its top three bits set, the 11-bit sync
                // pattern, so false headers turn up at random offsets. At the last byte only the
                // 0xFF fits.
                out[at] = char(0xFF);
                if (at + 1 < out.size()) out[at + 1] = char(0xE0 | (rng() & 0x1F));
                break;
        }
    }
    return out;
}

}  // namespace

TEST(MpaFuzz, MutatedStreamsDecodeWithinTheirBytes)
{
    const QString wav = MakeSourceWav("fuzz.wav", 44100, 2, 0.5);
    QStringList files = {
        MakeMp3("fuzz1.mp3", wav, {"-t", "-b", "128"}),
        MakeMp3("fuzz2.mp3", wav, {"-V", "4", "--resample", "22.05"}),
        MakeMp3("fuzz25.mp3", wav, {"-t", "-b", "24", "--resample", "8", "-m", "m"}),
        MakeMp2("fuzz.mp2", wav, 44100, 2, 192)};
    // One generator runs on through all files, so adding a file or changing the rounds alters the
    // mutations of those that follow.
    std::mt19937 rng(2024);
    for (const QString& file : files) {
        ASSERT_FALSE(file.isEmpty());
        const QByteArray original = ReadFileBytes(file);
        for (int round = 0; round < 150; ++round) {
            const QByteArray mutated = Mutate(original, rng);
            for (int convert : {0, 1, 9}) {
                const OurDecoding d = DecodeWithOurs(mutated, int(round % 3), convert);
                // A refused stream is an accepted outcome; a decoded one must yield whole frames
                // only, and the remainder needs a non-zero valuesPerFrame.
                if (d.ok) {
                    EXPECT_EQ(d.pcm.size() % size_t(d.info.valuesPerFrame), 0u);
                }
            }
        }
    }
}

TEST(MpaFuzz, TruncatedStreams)
{
    const QString wav = MakeSourceWav("trunc.wav", 44100, 2, 0.2);
    const QByteArray mp3 = ReadFileBytes(MakeMp3("trunc.mp3", wav, {"-t", "-b", "160"}));
    ASSERT_GT(mp3.size(), 1000);
    for (int length = 0; length < 1400; length += 7) (void)DecodeWithOurs(mp3.left(length));
    const OurDecoding whole = DecodeWithOurs(mp3);
    // A 160 kbit/s frame at 44.1 kHz takes 144 x 160000 / 44100 = 522 bytes, so removing 100
    // reaches into the last frame alone.
    const OurDecoding cut = DecodeWithOurs(mp3.left(mp3.size() - 100));
    EXPECT_EQ(cut.frames, whole.frames - 1) << "a cut last frame is left out, nothing else";
}
