// engine/mpeg/MpaLayer3Lines.cpp — Huffman decoding and requantisation of one granule and
// channel, and the stereo processing of a granule.
#include "MpaHuffman.h"
#include "MpaLayer3.h"
#include "MpaLayer3Tables.h"
#include "MpaTables.h"

#include <algorithm>
#include <cstring>

namespace mpa {

namespace {

// Big-values and count1 regions into values; the number of lines decoded, or -1 when the
// reader ran more than 4 bytes past the channel's end (or met a table the standard does not
// define).
int DecodeValues(BitReader& br, const MpaGranuleInfo& g, int limit, int64_t endBit, int* values)
{
    const int big = std::min(g.bigValues * 2, limit);
    const int ends[3] = {std::min(g.region1Start, big), std::min(g.region2Start, big), big};
    const int64_t hardEnd = endBit + 32;
    int i = 0;
    for (int region = 0; region < 3; ++region) {
        const int select = g.tableSelect[region];
        if (select == 0) {
            for (; i < ends[region]; ++i) values[i] = 0;
            continue;
        }
        const HuffmanLookup& lookup = PairLookup(select);
        if (lookup.Empty()) return -1;
        const int linbits = PairCodeTable(select).linbits;
        // The most bits a pair of this table takes: code word, escapes and signs (at most 47).
        // The word read ahead serves pair after pair while it holds that many, so that the next
        // pair waits for a shift rather than for a load from the stream's position.
        const int pairBits = lookup.MaxLength() + 2 * linbits + 2;
        uint64_t word = 0;
        int valid = 0;  // the bits of word still ahead of the position
        for (; i < ends[region]; i += 2) {
            if (valid < pairBits) {
                word = br.PeekWord();
                valid = 64 - int(br.Position() & 7);
            }
            int used = 0;
            const int v = lookup.DecodeFromWord(word, used);
            int x = v >> 4, y = v & 15;
            if (x == 15 && linbits) {
                x += int((word << used) >> (64 - linbits));
                used += linbits;
            }
            // Signs without branches: a nonzero value takes the next bit as its sign.
            const int nx = x != 0;
            const int sx = int((word << used) >> 63) & nx;
            x = (x ^ -sx) + sx;
            used += nx;
            if (y == 15 && linbits) {
                y += int((word << used) >> (64 - linbits));
                used += linbits;
            }
            const int ny = y != 0;
            const int sy = int((word << used) >> 63) & ny;
            y = (y ^ -sy) + sy;
            used += ny;
            br.Skip(used);
            word <<= used;
            valid -= used;
            values[i] = x;
            values[i + 1] = y;
            if (br.Position() > hardEnd) return -1;
        }
    }
    const HuffmanLookup& quad = QuadLookupA();
    while (i + 4 <= limit && br.Position() < endBit) {
        // One word holds a whole quadruple: code word (at most 6 bits) and up to four signs.
        const uint64_t word = br.PeekWord();
        int used = 4;
        int q = 15 - int(word >> 60);
        if (!g.count1Table) {
            used = 0;
            q = quad.DecodeFromWord(word, used);
        }
        int v[4];
        for (int k = 0; k < 4; ++k) {
            const int nonzero = (q >> (3 - k)) & 1;
            const int sign = int((word << used) >> 63) & nonzero;
            v[k] = (nonzero ^ -sign) + sign;
            used += nonzero;
        }
        br.Skip(used);
        if (br.Position() > endBit) break;  // this quadruple ran past the end: not data
        std::copy(v, v + 4, values + i);
        i += 4;
    }
    while (i > 0 && values[i - 1] == 0) --i;
    return i;
}

// Branch-free: the signs of the values are as good as random.
inline float Requantise(const Layer3Tables& t, int v, float scale)
{
    return t.signedPow43[v + Layer3Tables::kPowMax] * scale;
}

void RequantiseLong(MpaLayer3State& s, const MpaGranuleInfo& g, int ch, const int* values,
                    int count, int gain, int firstBand, int bandEnd)
{
    const Layer3Tables& t = L3Tables();
    const int shift = g.scalefacScale ? 4 : 2;
    float* xr = s.xr[ch];
    for (int b = firstBand; b < bandEnd && s.sfbLong[b] < count; ++b) {
        const int pre = g.preflag ? kPretab[b] : 0;
        const float scale = GainOf(t, gain - shift * (s.scaleLong[ch][b] + pre));
        const int end = std::min<int>(s.sfbLong[b + 1], count);
        for (int i = s.sfbLong[b]; i < end; ++i) xr[i] = Requantise(t, values[i], scale);
        s.longBands[ch] = b;
    }
}

// Short bands from firstBand on, reordered so that the three windows alternate line by line.
int RequantiseShort(MpaLayer3State& s, const MpaGranuleInfo& g, int ch, const int* values,
                    int count, int gain, int firstBand)
{
    const Layer3Tables& t = L3Tables();
    const int shift = g.scalefacScale ? 4 : 2;
    float* xr = s.xr[ch];
    int top = 0;
    for (int b = firstBand; b < 13 && 3 * s.sfbShort[b] < count; ++b) {
        const int start = s.sfbShort[b];
        const int width = s.sfbShort[b + 1] - start;
        for (int w = 0; w < 3; ++w) {
            const float scale =
                GainOf(t, gain - 8 * g.subblockGain[w] - shift * s.scaleShort[ch][b][w]);
            const int src = 3 * start + w * width;
            for (int k = 0; k < width && src + k < count; ++k) {
                const int v = values[src + k];
                if (!v) continue;
                const int dst = 3 * (start + k) + w;
                xr[dst] = Requantise(t, v, scale);
                top = std::max(top, dst + 1);
                s.shortBands[ch][w] = b;
            }
        }
    }
    return top;
}

}  // namespace

bool ReadSpectrum(BitReader& br, MpaLayer3State& s, const MpaGranuleInfo& g, int ch, int64_t endBit,
                  float addedGain)
{
    int values[576];
    const int count = DecodeValues(br, g, s.decodeLimit, endBit, values);
    if (count < 0) return false;
    const int gain = g.globalGain + int(addedGain) - 210;
    float* xr = s.xr[ch];
    s.longBands[ch] = -1;
    s.shortBands[ch][0] = s.shortBands[ch][1] = s.shortBands[ch][2] = -1;
    std::fill(xr, xr + 576, 0.0f);
    if (g.blockType != 2) {
        RequantiseLong(s, g, ch, values, count, gain, 0, 22);
        s.nonzero[ch] = count;
        return true;
    }
    int top = 0;
    int firstShort = 0;
    if (g.mixed) {
        RequantiseLong(s, g, ch, values, count, gain, 0, s.mixedLongBands);
        top = std::min(count, int(s.sfbLong[s.mixedLongBands]));
        firstShort = 3;
    }
    top = std::max(top, RequantiseShort(s, g, ch, values, count, gain, firstShort));
    s.nonzero[ch] = top;
    return true;
}

namespace {

constexpr float kInvSqrt2 = 0.70710678118654752f;

inline void MidSide(float* l, float* r, int i)
{
    const float m = l[i], sd = r[i];
    l[i] = (m + sd) * kInvSqrt2;
    r[i] = (m - sd) * kInvSqrt2;
}

// Intensity position of a band: the ratio pair, or null when the position means "no
// intensity" (the band is then decoded as ordinary stereo).
const float* IntensityRatio(const MpaLayer3State& s, int pos, int isMax)
{
    const Layer3Tables& t = L3Tables();
    if (s.lsf) {
        if (pos == isMax || pos < 0 || pos > 31) return nullptr;
        return t.lsfRatio[s.intensityScale][pos];
    }
    if (pos >= 7 || pos < 0) return nullptr;
    return t.isRatio[pos];
}

void StereoLine(const MpaLayer3State& s, float* l, float* r, int i, const float* ratio)
{
    if (ratio) {
        const float v = l[i];
        l[i] = v * ratio[0];
        r[i] = v * ratio[1];
    } else if (s.msStereo) {
        MidSide(l, r, i);
    }
}

void IntensityLong(MpaLayer3State& s, int n, int firstLine)
{
    float* l = s.xr[0];
    float* r = s.xr[1];
    int b = 0;
    while (b < 22 && s.sfbLong[b] < s.nonzero[1]) ++b;  // first band after the right's data
    if (firstLine > 0) b = std::max(b, s.mixedLongBands);
    for (int i = 0; i < std::min(n, int(s.sfbLong[b])); ++i)
        if (s.msStereo) MidSide(l, r, i);
    for (; b < 22 && s.sfbLong[b] < n; ++b) {
        // Band 21 has no position of its own: it takes band 20's.
        const float* ratio = IntensityRatio(s, s.scaleLong[1][std::min(b, 20)], s.isMaxLong[b]);
        const int end = std::min<int>(s.sfbLong[b + 1], n);
        for (int i = s.sfbLong[b]; i < end; ++i) StereoLine(s, l, r, i, ratio);
    }
}

void IntensityShort(MpaLayer3State& s, const MpaGranuleInfo& g, int n)
{
    float* l = s.xr[0];
    float* r = s.xr[1];
    const int firstBand = g.mixed ? 3 : 0;
    if (g.mixed)  // the long part of a mixed block: ordinary stereo
        for (int i = 0; i < std::min(n, 3 * int(s.sfbShort[3])); ++i)
            if (s.msStereo) MidSide(l, r, i);
    for (int w = 0; w < 3; ++w) {
        const int start = std::max(firstBand, s.shortBands[1][w] + 1);
        for (int b = firstBand; b < 13 && 3 * s.sfbShort[b] < n; ++b) {
            const float* ratio =
                b >= start ? IntensityRatio(s, s.scaleShort[1][std::min(b, 11)][w], s.isMaxShort[b])
                           : nullptr;
            for (int k = s.sfbShort[b]; k < s.sfbShort[b + 1]; ++k) {
                const int i = 3 * k + w;
                if (i < n) StereoLine(s, l, r, i, ratio);
            }
        }
    }
}

}  // namespace

void ProcessStereo(MpaLayer3State& s, int gr)
{
    const int n = std::max(s.nonzero[0], s.nonzero[1]);
    if (s.intensity) {
        const MpaGranuleInfo& g = s.gr[gr][1];
        if (g.blockType == 2)
            IntensityShort(s, g, n);
        else
            IntensityLong(s, n, 0);
    } else {
        for (int i = 0; i < n; ++i) MidSide(s.xr[0], s.xr[1], i);
    }
    s.nonzero[0] = s.nonzero[1] = n;
}

}  // namespace mpa
