// engine/mpeg/MpaLayer3Tables.h — Layer III tables that follow from formulas, built once:
// requantisation powers, gains, intensity ratios, antialias pairs, IMDCT cosines and windows.
#pragma once

namespace mpa {

struct Layer3Tables {
    static constexpr int kPowMax = 8207;   // 15 + 2^13 - 1, the largest escaped value
    static constexpr int kGainBias = 640;  // quarter-steps below 2^0 covered by gain[]
    float pow43[kPowMax + 1];              // |x|^(4/3)
    float signedPow43[2 * kPowMax + 1];    // sign(x) |x|^(4/3) at x + kPowMax
    float gain[kGainBias + 64];            // 32768 x 2^((i - kGainBias) / 4)
    float isRatio[7][2];                   // MPEG-1 intensity: left, right for position 0..6
    float lsfRatio[2][32][2];              // MPEG-2 intensity by scale and position
    float cs[8], ca[8];                    // antialias butterflies
    // [input line][independent output], each row padded with zeros to a whole number of
    // four-float vectors, so that the transform's inner loop has no scalar tail.
    static constexpr int kImdct36Row = 20;
    alignas(16) float imdct36[18][kImdct36Row];
    float imdct12[6][6];  // [input line][independent output]
    float window[4][36];  // block types 0..3 (type 2: the 12-point window in 0..11)
    Layer3Tables();
};

const Layer3Tables& L3Tables();

// 32768 x 2^(quarterSteps / 4), clamped to the table.
inline float GainOf(const Layer3Tables& t, int quarterSteps)
{
    int i = quarterSteps + Layer3Tables::kGainBias;
    if (i < 0) return 0.0f;
    if (i > Layer3Tables::kGainBias + 63) i = Layer3Tables::kGainBias + 63;
    return t.gain[i];
}

}  // namespace mpa
