// tests/engine/mpeg/MpaTablesTest.cpp — tests of the decoder's tables: the Huffman code tables are
// complete prefix codes and their lookup tables decode every code word; the synthesis window, band
// tables, bit rates, Layer II allocation choice and the formula tables hold the standard's values.
#include "engine/mpeg/MpaHuffman.h"
#include "engine/mpeg/MpaLayer3Tables.h"
#include "engine/mpeg/MpaTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace mpa;

namespace {

struct CodeWord {
    uint32_t code;
    int length;
};

std::vector<CodeWord> Words(const CodeTable& t, int count)
{
    std::vector<CodeWord> words;
    for (int i = 0; i < count; ++i) words.push_back({t.codes[i], t.lengths[i]});
    return words;
}

void ExpectCompletePrefixCode(const std::vector<CodeWord>& words, const std::string& name)
{
    double kraft = 0;
    for (const CodeWord& w : words) {
        EXPECT_LT(w.code, 1u << w.length) << name;
        kraft += std::ldexp(1.0, -w.length);
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0) << name << ": code lengths do not fill the code space";
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = 0; j < words.size(); ++j) {
            if (i == j || words[i].length > words[j].length) continue;
            const uint32_t prefix = words[j].code >> (words[j].length - words[i].length);
            EXPECT_FALSE(prefix == words[i].code)
                << name << ": word " << i << " prefixes word " << j;
        }
}

// Writes the code words MSB first into bytes.
void Put(std::vector<uint8_t>& bytes, int64_t& bit, uint32_t code, int length)
{
    for (int i = length - 1; i >= 0; --i, ++bit) {
        if (size_t(bit / 8) >= bytes.size()) bytes.push_back(0);
        if ((code >> i) & 1) bytes[size_t(bit / 8)] |= uint8_t(0x80 >> (bit % 8));
    }
}

}  // namespace

TEST(MpaTables, HuffmanTablesAreCompletePrefixCodes)
{
    for (int select = 1; select < 32; ++select) {
        const CodeTable& t = PairCodeTable(select);
        if (select == 4 || select == 14) {
            EXPECT_EQ(t.codes, nullptr);
            continue;
        }
        ExpectCompletePrefixCode(Words(t, t.size * t.size), "table " + std::to_string(select));
    }
    ExpectCompletePrefixCode(Words(QuadCodeTableA(), 16), "count1 table A");
}

TEST(MpaTables, EscapeTablesCarryTheStandardsLinbits)
{
    const int linbits[16] = {1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
    for (int select = 16; select < 32; ++select) {
        EXPECT_EQ(PairCodeTable(select).linbits, linbits[select - 16]) << select;
        EXPECT_EQ(PairCodeTable(select).size, 16);
    }
    EXPECT_EQ(PairCodeTable(15).linbits, 0);
}

TEST(MpaTables, LookupTablesDecodeEveryCodeWord)
{
    for (int select : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 24}) {
        const CodeTable& t = PairCodeTable(select);
        std::vector<uint8_t> bytes;
        int64_t bit = 0;
        const int count = t.size * t.size;
        for (int v = count - 1; v >= 0; --v) Put(bytes, bit, t.codes[v], t.lengths[v]);
        BitReader br(bytes.data(), int(bytes.size()));
        for (int v = count - 1; v >= 0; --v) {
            const int got = PairLookup(select).Decode(br);
            ASSERT_EQ(got, ((v / t.size) << 4) | (v % t.size))
                << "table " << select << " value " << v;
        }
        EXPECT_EQ(br.Position(), bit);
    }
    std::vector<uint8_t> bytes;
    int64_t bit = 0;
    for (int v = 0; v < 16; ++v)
        Put(bytes, bit, QuadCodeTableA().codes[v], QuadCodeTableA().lengths[v]);
    BitReader br(bytes.data(), int(bytes.size()));
    for (int v = 0; v < 16; ++v) EXPECT_EQ(QuadLookupA().Decode(br), v);
}

TEST(MpaTables, SynthesisWindowHoldsTheStandardsCoefficients)
{
    struct Case {
        int i;
        double d;
    };
    const Case cases[] = {{0, 0.0},           {1, -0.000015259},   {31, -0.000396729},
                          {64, 0.003250122},  {86, -0.000030518},  {128, 0.031082153},
                          {192, 0.100311279}, {224, -0.572036743}, {255, -1.144287109},
                          {256, 1.144989014}, {257, 1.144287109},  {320, 0.100311279},
                          {448, 0.003250122}, {511, 0.000015259}};
    for (const Case& c : cases) EXPECT_NEAR(SynthesisWindow(c.i), c.d, 1e-9) << "D[" << c.i << "]";
    // Away from multiples of 64 the window is odd about 256.
    for (int i = 1; i < 256; ++i)
        if (i % 64) {
            EXPECT_EQ(SynthesisWindow(512 - i), -SynthesisWindow(i)) << i;
        }
}

TEST(MpaTables, ScaleFactorBandsRiseToTheGranuleEnd)
{
    for (int row = 0; row < 3; ++row)
        for (int rate = 0; rate < 3; ++rate) {
            const int16_t* l = SfbLong(row, rate);
            const int16_t* s = SfbShort(row, rate);
            EXPECT_EQ(l[0], 0);
            EXPECT_EQ(l[22], 576);
            EXPECT_EQ(s[13], 192);
            for (int b = 0; b < 22; ++b) EXPECT_LT(l[b], l[b + 1]);
            for (int b = 0; b < 13; ++b) EXPECT_LT(s[b], s[b + 1]);
        }
    const int16_t* eight = SfbLong(2, 2);
    EXPECT_EQ(std::vector<int>(eight + 17, eight + 23),
              (std::vector<int>{566, 568, 570, 572, 574, 576}));
    EXPECT_EQ(SfbLong(0, 0)[21], 418);  // 44.1 kHz: the band that starts at 16 kHz
    EXPECT_EQ(kPretab[17], 3);
}

TEST(MpaTables, BitRatesAndSampleRates)
{
    EXPECT_EQ(BitrateKbps(1, 1, 9), 128);   // MPEG-1 Layer III
    EXPECT_EQ(BitrateKbps(1, 2, 14), 384);  // MPEG-1 Layer II
    EXPECT_EQ(BitrateKbps(1, 3, 14), 448);  // MPEG-1 Layer I
    EXPECT_EQ(BitrateKbps(0, 1, 8), 64);    // MPEG-2 Layer III
    EXPECT_EQ(BitrateKbps(0, 3, 14), 256);  // MPEG-2 Layer I
    EXPECT_EQ(BitrateKbps(1, 1, 15), 0);
    EXPECT_EQ(SampleRate(1, 0, false), 44100);
    EXPECT_EQ(SampleRate(0, 2, false), 16000);
    EXPECT_EQ(SampleRate(0, 2, true), 8000);
    EXPECT_EQ(SampleRate(1, 3, false), 0);
}

TEST(MpaTables, Layer2AllocationTableChoice)
{
    struct Case {
        const char* name;
        int rateIndex, mode, bitrateIndex, table;
    };
    const Case cases[] = {
        {"stereo 44.1 kHz 192k", 0, 0, 10, 1}, {"stereo 48 kHz 192k", 1, 0, 10, 0},
        {"mono 32 kHz 48k", 2, 3, 2, 3},       {"stereo 44.1 kHz 32k", 0, 0, 1, -1},
        {"joint 44.1 kHz 64k", 0, 1, 4, 2},    {"mono 44.1 kHz 384k", 0, 3, 14, -1},
        {"free format 48 kHz", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        MpaFrameHeader h;
        h.sync = 1;
        h.id = 1;
        h.layer = 2;
        h.sampleRateIndex = c.rateIndex;
        h.mode = c.mode;
        h.bitrateIndex = c.bitrateIndex;
        EXPECT_EQ(Layer2TableFor(h), c.table) << c.name;
    }
    const int subbands[5] = {27, 30, 8, 12, 30};
    for (int t = 0; t < 5; ++t) EXPECT_EQ(Layer2Table(t).subbands, subbands[t]);
    // Table b: subbands 0-2 take 4-bit allocations up to 65535 levels, 23-29 2-bit ones.
    EXPECT_EQ(Layer2Table(1).bits[0], 4);
    EXPECT_EQ(kQuantClasses[Layer2Table(1).classes[0][15]].levels, 65535);
    EXPECT_EQ(Layer2Table(1).bits[29], 2);
    EXPECT_EQ(kQuantClasses[Layer2Table(1).classes[29][3]].levels, 65535);
    EXPECT_EQ(kQuantClasses[Layer2Table(4).classes[29][3]].levels, 9);
}

TEST(MpaTables, Layer3FormulaTables)
{
    const Layer3Tables& t = L3Tables();
    EXPECT_FLOAT_EQ(t.pow43[8], 16.0f);
    EXPECT_FLOAT_EQ(t.pow43[27], 81.0f);
    EXPECT_FLOAT_EQ(GainOf(t, 0), 32768.0f);
    EXPECT_FLOAT_EQ(GainOf(t, -4), 16384.0f);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(t.cs[i] * t.cs[i] + t.ca[i] * t.ca[i], 1.0, 1e-6);
    EXPECT_NEAR(t.ca[0] / t.cs[0], -0.6, 1e-6);
    EXPECT_FLOAT_EQ(t.isRatio[0][0], 0.0f);
    EXPECT_FLOAT_EQ(t.isRatio[0][1], 1.0f);
    EXPECT_NEAR(t.isRatio[3][0], 0.5, 1e-6);
    EXPECT_NEAR(t.window[0][17], std::sin(M_PI / 36 * 17.5), 1e-6);
    EXPECT_FLOAT_EQ(t.window[1][20], 1.0f);
    EXPECT_FLOAT_EQ(t.window[1][33], 0.0f);
    EXPECT_FLOAT_EQ(t.window[3][2], 0.0f);
}
