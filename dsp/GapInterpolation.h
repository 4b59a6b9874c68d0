// dsp/GapInterpolation.h — repair of a damaged run of samples of one channel from the
// good samples around it, shared by the impulse filter, the de-clipper and range interpolation.
// Samples are int32 words holding 24-bit values, interleaved left/right when stereo; positions
// count frames of the one channel repaired (a stereo pointer steps over two words).
//
// Methods (the method argument):
//   1  straight line from the gap's first sample towards the sample at the gap end
//   2  polynomial of degree 9, least-squares fit to 128 frames on each side
//   3  natural cubic spline through two frames on each side
//   5  linear prediction (Burg): forward and backward predictors cross-faded over the gap
//   7  spectral interpolation: magnitudes and mid phases of the frames before and at the gap
//   8  fill with full scale (8388607)
//   9  tonal material: nothing repaired
//   10 automatic: 9 when IsHarmonicSegment finds tonal material, else 5
//   any other number writes nothing and answers 1.
// Every read stays between contextStart and contextEnd; a method that needs more context
// than it is given repairs nothing and answers 0.
#pragma once
#include <cstdint>

namespace GapMethod {
inline constexpr int kLine = 1;
inline constexpr int kPolynomial = 2;
inline constexpr int kSpline = 3;
inline constexpr int kPrediction = 5;
inline constexpr int kSpectral = 7;
inline constexpr int kFullScale = 8;
inline constexpr int kTonal = 9;
inline constexpr int kAutomatic = 10;
}  // namespace GapMethod

// Repairs the frames [gapStart, gapEnd) into destination (same stride; callers pass gapStart to
// repair in place). contextStart is the channel's first usable word, contextEnd lies just past
// the last usable word. 1 when the method ran (or for an unknown method), 0 when nothing was
// repaired: a gap below three frames, method 9 (also chosen by 10), too little context for the
// method, pointers out of order, or a transform that could not be set up.
// predictionOrder is the order of method 5's predictors; 0 gives half the gap length, limited
// to 30 ... 300 (a side with fewer frames than the order uses one frame fewer than it has).
int InterpolateGap(const int32_t* contextStart, const int32_t* contextEnd, const int32_t* gapStart,
                   const int32_t* gapEnd, int32_t* destination, int method, bool stereo,
                   int sampleRate, int predictionOrder = 0);

// An order for method 5 that resolves the closely spaced low partials of music from clean
// context: twice the gap length, limited to 30 ... 300. With half the gap length the
// prediction of gaps of some tens of frames drifts off (ten times the error at 100 frames);
// context that is itself distorted (clipped) is better served by the lower default.
int MusicPredictionOrder(int gapFrames);

// 1.0 when the segment of length words (halved for stereo) from samples on is tonal: at least
// five of its ten strongest spectral peaks within 18 dB of the largest lie above 700 Hz and
// carry three times the weighted energy of those at or below. Reads at most length words; 0.0
// when fewer than 16 frames are given or the FFT cannot be set up.
double IsHarmonicSegment(const int32_t* samples, int length, bool stereo, int sampleRate);

// p[0 ... k-1] := x^0 ... x^(k-1): the basis of method 2's fit.
void PowerBasis(double x, double* p, int k);

// v limited to -8388608 ... 8388607 and truncated toward zero (NaN gives 0).
int ClampSample(double v);
