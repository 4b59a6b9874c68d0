// engine/mpeg/MpaLayer3Hybrid.cpp — antialias butterflies and the hybrid filterbank (IMDCT,
// windowing, overlap-add, frequency inversion) of one granule and channel.
#include "MpaLayer3.h"
#include "MpaLayer3Tables.h"

#include <algorithm>
#include <cstring>

namespace mpa {

namespace {

// Butterflies at the subband boundaries 1..boundaries; returns the lines they may reach.
int Antialias(float* xr, int boundaries, int nonzero)
{
    const Layer3Tables& t = L3Tables();
    for (int sb = 1; sb <= boundaries; ++sb) {
        float* lo = xr + 18 * sb - 1;
        float* hi = xr + 18 * sb;
        for (int i = 0; i < 8; ++i) {
            // Both lines are read before either is written, because each result needs the two old
            // values.
            const float a = lo[-i], b = hi[i];
            lo[-i] = a * t.cs[i] - b * t.ca[i];
            hi[i] = b * t.cs[i] + a * t.ca[i];
        }
    }
    // The butterflies spread data up to 8 lines past the last boundary: with 20 nonzero lines and
    // 2 boundaries, lines up to 43 may be set, so 44 is returned and a third subband gets
    // transformed.
    return boundaries ? std::max(nonzero, std::min(576, 18 * boundaries + 8)) : nonzero;
}

void Imdct36(const float* x, const float* win, float* overlap, float* out)
{
    const Layer3Tables& t = L3Tables();
    // Over the padded rows: each output's sum is the same; the two extra ones stay unused.
    constexpr int kRow = Layer3Tables::kImdct36Row;
    alignas(16) float u[kRow] = {};
    for (int k = 0; k < 18; ++k) {
        const float xk = x[k];
        const float* m = t.imdct36[k];
        for (int j = 0; j < kRow; ++j) u[j] += m[j] * xk;
    }
    float y[36];
    // Only 18 of the 36 outputs are summed; the rest follow by symmetry, odd in the first half and
    // even in the second.
    for (int i = 0; i < 9; ++i) {
        y[i] = u[i];
        y[17 - i] = -u[i];
        y[18 + i] = u[9 + i];
        y[35 - i] = u[9 + i];
    }
    // The old overlap must be added before the second half replaces it for the next granule.
    for (int i = 0; i < 18; ++i) {
        out[i] = overlap[i] + y[i] * win[i];
        overlap[i] = y[18 + i] * win[18 + i];
    }
}

void ImdctShort(const float* x, float* overlap, float* out)
{
    const Layer3Tables& t = L3Tables();
    const float* win = t.window[2];
    float buf[36] = {};
    for (int w = 0; w < 3; ++w) {
        float u[6] = {};
        for (int k = 0; k < 6; ++k) {
            // The three windows' lines alternate, so window w takes every third line from w.
            const float xk = x[3 * k + w];
            for (int j = 0; j < 6; ++j) u[j] += t.imdct12[k][j] * xk;
        }
        const float y[12] = {u[0], u[1], u[2], -u[2], -u[1], -u[0],
                             u[3], u[4], u[5], u[5],  u[4],  u[3]};
        // The windows land at 6..17, 12..23 and 18..29, overlapping by six; 0..5 and 30..35 stay
        // zero.
        for (int i = 0; i < 12; ++i) buf[6 + 6 * w + i] += y[i] * win[i];
    }
    for (int i = 0; i < 18; ++i) {
        out[i] = overlap[i] + buf[i];
        overlap[i] = buf[18 + i];
    }
}

}  // namespace

void HybridFilter(MpaLayer3State& s, const MpaGranuleInfo& g, int ch, int subbands)
{
    const Layer3Tables& t = L3Tables();
    float* xr = s.xr[ch];
    int nonzero = std::min(s.nonzero[ch], 18 * subbands);
    // Pure short blocks get no butterflies, and mixed ones only at the first boundary.
    if (g.blockType != 2)
        nonzero = Antialias(xr, std::min(31, (nonzero + 17) / 18), nonzero);
    else if (g.mixed)
        nonzero = Antialias(xr, nonzero > 0 ? 1 : 0, nonzero);

    const int dataSubbands = std::min(subbands, (nonzero + 17) / 18);
    const int longSubbands =
        g.blockType == 2 ? (g.mixed ? s.sfbLong[s.mixedLongBands] / 18 : 0) : 32;
    float out[18];
    float(*hyb)[32] = s.hybrid[ch];
    for (int sb = 0; sb < 32; ++sb) {
        float* ov = s.overlap[ch][sb];
        if (sb < dataSubbands) {
            if (sb < longSubbands) {
                // With block type 2, only the long part of a mixed block gets here, and it takes
                // the normal window.
                const int type = g.blockType == 2 ? 0 : g.blockType;
                Imdct36(xr + 18 * sb, t.window[type], ov, out);
            } else {
                ImdctShort(xr + 18 * sb, ov, out);
            }
        } else if (sb < s.overlapSubbands[ch]) {
            // Without input the transform would be zero, so the saved tail alone is the output,
            // and the row is then cleared.
            std::memcpy(out, ov, sizeof out);
            std::memset(ov, 0, sizeof(float) * 18);
        } else {
            std::memset(out, 0, sizeof out);
        }
        // Done after the overlap is saved, so the stored tail keeps its uninverted signs.
        if (sb & 1)
            for (int i = 1; i < 18; i += 2) out[i] = -out[i];
        for (int i = 0; i < 18; ++i) hyb[i][sb] = out[i];
    }
    // Rows from this count up are all zero now: going from 10 subbands to 4, rows 4..9 were just
    // flushed.
    s.overlapSubbands[ch] = dataSubbands;
}

}  // namespace mpa
