// tests/engine/mpeg/MpaIntensityStereoTest.cpp — layer III intensity stereo against mpg123. No
// encoder here writes intensity stereo, so the test writes the streams itself: joint-stereo MPEG-1
// and MPEG-2 frames (long blocks, no reservoir) with the intensity bit of the mode extension set,
// whose right channel carries coded lines only in its lowest bands and intensity positions as scale
// factors above them. Each stream is decoded by our decoder and by mpg123 and compared by SNR.
#include "MpegFixtures.h"

#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kIntensityMinSnrDb = 80.0;
constexpr int kLines = 576;
constexpr int kLongBands = 21;  // bands that carry a scale factor

// The two stream kinds written here, both joint stereo with long blocks and no reservoir.
struct StreamFormat {
    bool lsf;  // MPEG-2 (one granule, its own scale factor coding) or MPEG-1
    int rateIndex, bitrateIndex, frameBytes, sideInfoBytes;
    std::array<int, 23> bandEdges;  // long bands, in lines
    int Granules() const { return lsf ? 1 : 2; }
};
// MPEG-1, 48 kHz, 320 kbit/s: 144 x 320000 / 48000 bytes, no padding.
constexpr StreamFormat kMpeg1 = {
    false, 1, 14, 960, 32, {0,  4,  8,   12,  16,  20,  24,  30,  36,  42,  50, 60,
                            72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576}};
// MPEG-2, 24 kHz, 160 kbit/s: 72 x 160000 / 24000 bytes.
constexpr StreamFormat kMpeg2 = {
    true, 1, 14, 480, 17, {0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
                           114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576}};

// Scale factor coding: MPEG-1 scalefac_compress 13 gives 3 bits in every band; the MPEG-2 values
// give 3 bits in each of the first three band groups (6 + 5 + 5 + 5 bands for the left channel,
// 7 + 7 + 7 for the right one, whose scale factors are intensity positions), with the
// intensity scale in the right channel's lowest bit.
constexpr int kMpeg1ScaleCompress = 13;
constexpr int kMpeg2LeftScaleCompress = (3 * 5 + 3) << 4 | 3 << 2;   // slen 3, 3, 3, 0
constexpr int kMpeg2RightScaleCompress = (3 * 36 + 3 * 6 + 3) << 1;  // slen 3, 3, 3, 0; scale 0

// Most significant bit first, as the stream is read.
class BitWriter {
public:
    void Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_bit == 0) m_bytes.push_back(0);
            if ((value >> i) & 1u) m_bytes.back() |= uint8_t(0x80u >> m_bit);
            m_bit = (m_bit + 1) & 7;
            ++m_count;
        }
    }
    int Count() const { return m_count; }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    int m_bit = 0;
    int m_count = 0;
};

// One channel of one granule: quantised lines (each -1, 0 or 1) and 21 scale factors.
struct GranuleChannel {
    std::array<int, kLines> lines{};
    std::array<int, kLongBands> scale{};
    int globalGain = 190;
};

// Pairs of values in 0..1 through Huffman table 1, each non-zero value followed by its sign.
void PutPairs(BitWriter& w, const GranuleChannel& g, int pairs)
{
    for (int p = 0; p < pairs; ++p) {
        const int x = g.lines[size_t(2 * p)], y = g.lines[size_t(2 * p + 1)];
        const int ax = std::abs(x), ay = std::abs(y);
        if (ax == 0 && ay == 0)
            w.Put(1, 1);
        else if (ax == 1 && ay == 0)
            w.Put(1, 2);
        else if (ax == 0 && ay == 1)
            w.Put(1, 3);
        else
            w.Put(0, 3);
        if (ax) w.Put(x < 0, 1);
        if (ay) w.Put(y < 0, 1);
    }
}

// Lines above the last non-zero pair are left to the zero region.
int BigValuePairs(const GranuleChannel& g)
{
    int last = -1;
    for (int i = 0; i < kLines; ++i)
        if (g.lines[size_t(i)] != 0) last = i;
    return (last + 2) / 2;
}

// part2 (scale factors, 3 bits each; an MPEG-2 left channel sends none for its fourth band
// group, bands 16 to 20) and part3 (Huffman) of one granule channel; their length in bits.
int PutMainData(BitWriter& w, const StreamFormat& f, const GranuleChannel& g, int ch)
{
    const int before = w.Count();
    const int sentBands = f.lsf ? (ch == 0 ? 16 : 21) : kLongBands;
    for (int b = 0; b < sentBands; ++b) w.Put(uint32_t(g.scale[size_t(b)]), 3);
    PutPairs(w, g, BigValuePairs(g));
    return w.Count() - before;
}

void PutSideInfo(BitWriter& w, const StreamFormat& f, const GranuleChannel& g, int ch,
                 int part23Bits)
{
    w.Put(uint32_t(part23Bits), 12);
    w.Put(uint32_t(BigValuePairs(g)), 9);
    w.Put(uint32_t(g.globalGain), 8);
    if (f.lsf)
        w.Put(ch == 0 ? kMpeg2LeftScaleCompress : kMpeg2RightScaleCompress, 9);
    else
        w.Put(kMpeg1ScaleCompress, 4);
    w.Put(0, 1);                              // no window switching: long blocks
    for (int r = 0; r < 3; ++r) w.Put(1, 5);  // table 1 in all three regions
    w.Put(7, 4);                              // region0_count
    w.Put(7, 3);                              // region1_count
    if (!f.lsf) w.Put(0, 1);                  // preflag
    w.Put(0, 1);                              // scalefac_scale
    w.Put(0, 1);                              // count1 table A (no count1 values are coded)
}

using Frame = std::array<std::array<GranuleChannel, 2>, 2>;  // [granule][channel]

std::vector<uint8_t> WriteFrame(const StreamFormat& f, const Frame& frame)
{
    BitWriter main;
    std::array<std::array<int, 2>, 2> lengths{};
    for (int gr = 0; gr < f.Granules(); ++gr)
        for (int ch = 0; ch < 2; ++ch)
            lengths[size_t(gr)][size_t(ch)] =
                PutMainData(main, f, frame[size_t(gr)][size_t(ch)], ch);
    BitWriter w;
    w.Put(0xFFF, 12);
    w.Put(f.lsf ? 0 : 1, 1);  // MPEG-2 or MPEG-1
    w.Put(1, 2);              // Layer III
    w.Put(1, 1);              // no CRC
    w.Put(uint32_t(f.bitrateIndex), 4);
    w.Put(uint32_t(f.rateIndex), 2);
    w.Put(0, 1);  // no padding
    w.Put(0, 1);  // private
    w.Put(1, 2);  // joint stereo
    w.Put(1, 2);  // mode extension: intensity stereo on, mid/side off
    w.Put(0, 4);  // copyright, original, emphasis
    if (f.lsf) {
        w.Put(0, 8);  // main_data_begin: no reservoir
        w.Put(0, 2);  // private bits
    } else {
        w.Put(0, 9);
        w.Put(0, 3);
        w.Put(0, 8);  // scfsi: every granule sends its scale factors
    }
    for (int gr = 0; gr < f.Granules(); ++gr)
        for (int ch = 0; ch < 2; ++ch)
            PutSideInfo(w, f, frame[size_t(gr)][size_t(ch)], ch, lengths[size_t(gr)][size_t(ch)]);
    std::vector<uint8_t> bytes = w.Bytes();
    EXPECT_EQ(int(bytes.size()), 4 + f.sideInfoBytes);
    EXPECT_LE(int(main.Bytes().size()), f.frameBytes - 4 - f.sideInfoBytes);
    bytes.insert(bytes.end(), main.Bytes().begin(), main.Bytes().end());
    bytes.resize(size_t(f.frameBytes), 0);
    return bytes;
}

struct IntensityCase {
    const char* name;
    int rightTopBand;            // the right channel codes lines only in bands below this one
    std::vector<int> positions;  // intensity positions of the bands from rightTopBand on, cycled
};

// Left: random lines -1..1 up to band 20 with small scale factors; right: random lines in its
// low bands, and intensity positions as its scale factors above them.
Frame MakeFrame(const StreamFormat& f, const IntensityCase& c, std::mt19937& random)
{
    std::uniform_int_distribution<int> value(-1, 1), scale(0, 3);
    Frame frame;
    for (int gr = 0; gr < f.Granules(); ++gr) {
        GranuleChannel& left = frame[size_t(gr)][0];
        GranuleChannel& right = frame[size_t(gr)][1];
        for (int i = 0; i < f.bandEdges[20]; ++i) left.lines[size_t(i)] = value(random);
        for (int b = 0; b < kLongBands; ++b) left.scale[size_t(b)] = scale(random);
        const int rightLines = f.bandEdges[size_t(c.rightTopBand)];
        for (int i = 0; i < rightLines; ++i) right.lines[size_t(i)] = value(random);
        if (rightLines > 0)
            right.lines[size_t(rightLines - 1)] = 1;  // the band's top line is coded
        for (int b = 0; b < kLongBands; ++b)
            right.scale[size_t(b)] =
                b < c.rightTopBand ? scale(random)
                                   : c.positions[size_t(b - c.rightTopBand) % c.positions.size()];
    }
    return frame;
}

QString WriteStream(const QString& name, const StreamFormat& f, const IntensityCase& c, int frames)
{
    std::mt19937 random(1234);
    QByteArray bytes;
    for (int n = 0; n < frames; ++n) {
        const std::vector<uint8_t> frame = WriteFrame(f, MakeFrame(f, c, random));
        bytes.append(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
    }
    const QString path = TestFolder() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

double ChannelRms(const std::vector<int16_t>& pcm, int channel)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = size_t(channel); i < pcm.size(); i += 2, ++n) sum += double(pcm[i]) * pcm[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// Our decoding of each case's stream against mpg123's.
void ExpectMatchesMpg123(const StreamFormat& f, const IntensityCase* cases, size_t count)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("mpg123").isEmpty()) << "mpg123 must be on PATH";
    constexpr int kFrames = 40;
    for (size_t i = 0; i < count; ++i) {
        const IntensityCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString mp3 =
            WriteStream(QString("intensity_%1_%2.mp3").arg(f.lsf ? 2 : 1).arg(i), f, c, kFrames);
        ASSERT_FALSE(mp3.isEmpty());
        const OurDecoding ours = DecodeWithOurs(ReadFileBytes(mp3));
        ASSERT_TRUE(ours.ok);
        EXPECT_EQ(ours.frames, kFrames);
        EXPECT_EQ(ours.skippedBytes, 0);
        ASSERT_EQ(ours.info.channels, 2);
        const std::vector<int16_t> reference = DecodeWithMpg123(mp3);
        ASSERT_FALSE(reference.empty());
        const std::vector<int16_t> pcm = ours.Samples16();
        EXPECT_EQ(pcm.size(), reference.size());
        // Both channels sound: the right one mostly from the left's lines and its positions.
        EXPECT_GT(ChannelRms(pcm, 0), 300.0);
        EXPECT_GT(ChannelRms(pcm, 1), 300.0);
        const double snr = SnrDb(pcm, reference, 2);
        EXPECT_GT(snr, kIntensityMinSnrDb);
        testing::Test::RecordProperty(c.name, QString::number(snr, 'f', 1).toStdString());
    }
}

}  // namespace

TEST(MpaIntensityStereo, Mpeg1LongBlocksMatchMpg123)
{
    // Positions 0..6 set the balance; 7 leaves the band as plain stereo.
    // clang-format off
    const IntensityCase cases[] = {
        {"every position above band 3",   3, {0, 1, 2, 3, 4, 5, 6}},
        {"position 7 keeps plain stereo", 5, {3, 7, 1, 7, 6}},
        {"no coded right lines at all",   0, {6, 0, 3}},
    };
    // clang-format on
    ExpectMatchesMpg123(kMpeg1, cases, std::size(cases));
}

TEST(MpaIntensityStereo, Mpeg2LongBlocksMatchMpg123)
{
    // Positions 0..6 attenuate one side by steps of the intensity scale; 7 (the largest value
    // of a 3-bit scale factor) leaves the band as plain stereo.
    // clang-format off
    const IntensityCase cases[] = {
        {"every position above band 4",   4, {0, 1, 2, 3, 4, 5, 6}},
        {"position 7 keeps plain stereo", 2, {5, 7, 2, 7}},
        {"no coded right lines at all",   0, {1, 4, 0}},
    };
    // clang-format on
    ExpectMatchesMpg123(kMpeg2, cases, std::size(cases));
}
