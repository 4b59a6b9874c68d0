// engine/mpeg/MpaTables.cpp — fixed tables of the MPEG audio standards.
#include "MpaTables.h"

namespace mpa {

namespace {

// kbit/s: [MPEG-1 I, II, III, MPEG-2 I, II/III][index]
constexpr int16_t kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};

constexpr int16_t kSfbLong[9][23] = {
    {0,  4,  8,   12,  16,  20,  24,  30,  36,  44,  52, 62,
     74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
    {0,  4,  8,   12,  16,  20,  24,  30,  36,  42,  50, 60,
     72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
    {0,  4,   8,   12,  16,  20,  24,  30,  36,  44,  54, 66,
     82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
    {0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
     116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
     114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
    {0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
     116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
     116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0,   6,   12,  18,  24,  30,  36,  44,  54,  66,  80, 96,
     116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0,   12,  24,  36,  48,  60,  72,  88,  108, 132, 160, 192,
     232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
};

// Boundaries within one short window of 192 lines, 14 for 13 bands; three such windows fill the
// 576 lines of a long block. The row order is that of kSfbLong.
constexpr int16_t kSfbShort[9][14] = {
    {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192},
    {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192},
    {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192},
    {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192},
};

// Levels per allocation value 1..15 of each subband group (0: value unused).
constexpr int kL2a0[16] = {0,   3,    7,    15,   31,   63,    127,   255,
                           511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
constexpr int kL2a1[16] = {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535};
// Eight values are enough for a 3-bit allocation field; entries 8 to 15 are zero-filled and cannot
// be reached by such a field.
constexpr int kL2a2[16] = {0, 3, 5, 7, 9, 15, 31, 65535};
constexpr int kL2a3[16] = {0, 3, 5, 65535};
constexpr int kL2c0[16] = {0,   3,   5,    9,    15,   31,   63,    127,
                           255, 511, 1023, 2047, 4095, 8191, 16383, 32767};
constexpr int kL2c1[16] = {0, 3, 5, 9, 15, 31, 63, 127};
constexpr int kLsf0[16] = {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383};
constexpr int kLsf1[16] = {0, 3, 5, 9, 15, 31, 63, 127};
constexpr int kLsf2[16] = {0, 3, 5, 9};

// A run of neighbouring subbands that share one allocation rule. It starts where the previous
// group ends, so the groups of a table must be listed with rising end values.
struct Group {
    int end;  // first subband after the group
    // Width of the allocation field, which bounds the values that can index levels: 2 bits reach 0
    // to 3.
    int bits;
    const int* levels;
};

// Finds the class by its level count. A count absent from kQuantClasses would come out as class 0,
// the 3-level class, so each nonzero entry in the level lists above must also appear there.
constexpr int ClassOf(int levels)
{
    for (int c = 0; c < 17; ++c)
        if (kQuantClasses[c].levels == levels) return c;
    return 0;
}

// Spreads the groups out to one entry per subband, so that a decoder can index by subband
// directly. With kGroupsD, subbands 0 and 1 get 4 bits and the kL2c0 classes, subbands 2 to 11 get
// 3 bits and the kL2c1 classes.
template <int N>
constexpr AllocTable MakeTable(const Group (&groups)[N])
{
    AllocTable t{};
    t.subbands = groups[N - 1].end;
    // The group index only moves forward, and it cannot pass the last group because sb stays below
    // that group's end.
    int g = 0;
    for (int sb = 0; sb < t.subbands; ++sb) {
        while (sb >= groups[g].end) ++g;
        t.bits[sb] = uint8_t(groups[g].bits);
        // Allocation 0 keeps the zero from the initialiser, and unused values are given 0 too.
        // Since 0 is also the number of the 3-level class, "no samples" must be recognised from
        // the allocation value and not from the class.
        for (int a = 1; a < 16; ++a)
            t.classes[sb][a] = uint8_t(groups[g].levels[a] ? ClassOf(groups[g].levels[a]) : 0);
    }
    return t;
}

}  // namespace

// Grouped classes pack three samples into one code: 3 levels give 27 combinations in 5 bits, 5
// give 125 in 7 bits, 9 give 729 in 10 bits. The others have 2^bits - 1 levels per sample.
// AllocTable stores positions in this array, so reordering it changes what the stored classes
// mean.
const QuantClass kQuantClasses[17] = {
    {3, 5, true},       {5, 7, true},      {7, 3, false},      {9, 10, true},
    {15, 4, false},     {31, 5, false},    {63, 6, false},     {127, 7, false},
    {255, 8, false},    {511, 9, false},   {1023, 10, false},  {2047, 11, false},
    {4095, 12, false},  {8191, 13, false}, {16383, 14, false}, {32767, 15, false},
    {65535, 16, false},
};

namespace {
constexpr Group kGroupsA[] = {{3, 4, kL2a0}, {11, 4, kL2a1}, {23, 3, kL2a2}, {27, 2, kL2a3}};
// Same as kGroupsA except that the last group runs to subband 30 instead of 27, which adds three
// 2-bit fields: 94 allocation bits per channel against 88.
constexpr Group kGroupsB[] = {{3, 4, kL2a0}, {11, 4, kL2a1}, {23, 3, kL2a2}, {30, 2, kL2a3}};
constexpr Group kGroupsC[] = {{2, 4, kL2c0}, {8, 3, kL2c1}};
constexpr Group kGroupsD[] = {{2, 4, kL2c0}, {12, 3, kL2c1}};
constexpr Group kGroupsLsf[] = {{4, 4, kLsf0}, {11, 3, kLsf1}, {30, 2, kLsf2}};
// The positions are the numbers that Layer2TableFor returns: 0 to 3 for A to D, 4 for the
// low-sampling-frequency table.
const AllocTable kAllocTables[5] = {MakeTable(kGroupsA), MakeTable(kGroupsB), MakeTable(kGroupsC),
                                    MakeTable(kGroupsD), MakeTable(kGroupsLsf)};
}  // namespace

int BitrateKbps(int id, int layer, int index)
{
    // Layer code 0 has to be refused here: with id 1 it would compute row 3, which belongs to
    // MPEG-2.
    if (layer < 1 || layer > 3 || index < 0 || index > 15) return 0;
    const int row = id ? 3 - layer : (layer == 3 ? 3 : 4);
    return kBitrates[row][index];
}

int SampleRate(int id, int index, bool mpeg25)
{
    static constexpr int kRates[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};
    if (index < 0 || index > 2) return 0;
    const int rate = kRates[id ? 1 : 0][index];
    // The halving applies to whichever row was picked, so MPEG 2.5 needs id 0: index 0 then gives
    // 22050 / 2 = 11025.
    return mpeg25 ? rate / 2 : rate;
}

const int16_t* SfbLong(int row, int rateIndex)
{
    // Row 1 with rate index 1 reads table row 4. Neither argument is checked; a rate index of 3
    // would land on the first rate of the next row, so reserved indices must be rejected
    // beforehand.
    return kSfbLong[row * 3 + rateIndex];
}
const int16_t* SfbShort(int row, int rateIndex)
{
    return kSfbShort[row * 3 + rateIndex];
}

// One entry per long band, matching the 22 bands of kSfbLong.
const uint8_t kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

// The jumps in sign at 64, 128 and 192 (-208 to 213, for instance) belong to the standard's window
// and must not be smoothed out.
const int32_t kSynthesisWindowHalf[257] = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,
    -3,     -4,     -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,
    -13,    -14,    -16,    -17,    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,
    -41,    -45,    -49,    -53,    -58,    -63,    -68,    -73,    -79,    -85,    -91,    -97,
    -104,   -111,   -117,   -125,   -132,   -139,   -147,   -154,   -161,   -169,   -176,   -183,
    -190,   -196,   -202,   -208,   213,    218,    222,    225,    227,    228,    228,    227,
    224,    221,    215,    208,    200,    189,    177,    163,    146,    127,    106,    83,
    57,     29,     -2,     -36,    -72,    -111,   -153,   -197,   -244,   -294,   -347,   -401,
    -459,   -519,   -581,   -645,   -711,   -779,   -848,   -919,   -991,   -1064,  -1137,  -1210,
    -1283,  -1356,  -1428,  -1498,  -1567,  -1634,  -1698,  -1759,  -1817,  -1870,  -1919,  -1962,
    -2001,  -2032,  -2057,  -2075,  -2085,  -2087,  -2080,  -2063,  2037,   2000,   1952,   1893,
    1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,    794,    605,    402,    185,
    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,  -3004,  -3351,
    -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,
    -7910,  -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,
    -9966,  -9935,  -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,
    6574,   5959,   5288,   4561,   3776,   2935,   2037,   1082,   70,     -998,   -2122,  -3300,
    -4533,  -5818,  -7154,  -8540,  -9975,  -11455, -12980, -14548, -16155, -17799, -19478, -21189,
    -22929, -24694, -26482, -28289, -30112, -31947, -33791, -35640, -37489, -39336, -41176, -43006,
    -44821, -46617, -48390, -50137, -51853, -53534, -55178, -56778, -58333, -59838, -61289, -62684,
    -64019, -65290, -66494, -67629, -68692, -69679, -70590, -71420, -72169, -72835, -73415, -73908,
    -74313, -74630, -74856, -74992, 75038,
};

double SynthesisWindow(int i)
{
    // The prototype filter is symmetric about 256; the standard's window carries a sign that
    // changes every 64 coefficients, so mirrored pairs differ in sign except at multiples of 64.
    if (i <= 256) return kSynthesisWindowHalf[i] / 65536.0;
    const int m = 512 - i;
    const double v = kSynthesisWindowHalf[m] / 65536.0;
    // For i = 257 the mirror is 255, and -74992 turns into about +1.1443; for i = 320 the mirror
    // is 192 and 6574 keeps its sign.
    return (i % 64 == 0) ? v : -v;
}

// Takes 0 to 4 without a check, so the -1 from Layer2TableFor must be handled before calling this.
const AllocTable& Layer2Table(int which)
{
    return kAllocTables[which];
}

int Layer2TableFor(const MpaFrameHeader& h)
{
    // Decided before the range checks, so for MPEG-2 the bit-rate and sample-rate indices are not
    // examined.
    if (!h.id) return 4;
    // Keeps the lookup inside the 15 by 6 array; a sample-rate index of 3 would otherwise slip
    // from the two-channel columns into the single-channel ones.
    if (h.sampleRateIndex > 2 || h.bitrateIndex > 14) return -1;
    constexpr int A = 0, B = 1, C = 2, D = 3, X = -1;
    // [bit-rate index][two-channel 44.1, 48, 32, single channel 44.1, 48, 32]
    static constexpr int kChoice[15][6] = {
        {B, A, B, B, A, B}, {X, X, X, C, C, D}, {X, X, X, C, C, D}, {X, X, X, A, A, A},
        {C, C, D, A, A, A}, {X, X, X, A, A, A}, {C, C, D, B, A, B}, {A, A, A, B, A, B},
        {A, A, A, B, A, B}, {A, A, A, B, A, B}, {B, A, B, B, A, B}, {B, A, B, X, X, X},
        {B, A, B, X, X, X}, {B, A, B, X, X, X}, {B, A, B, X, X, X},
    };
    // Mode 3 is single channel and uses the right-hand three columns. At bit-rate index 2 (48
    // kbit/s) and 32 kHz that is column 5, table D; two channels at the same rates give -1.
    return kChoice[h.bitrateIndex][(h.mode == 3 ? 3 : 0) + h.sampleRateIndex];
}

}  // namespace mpa
