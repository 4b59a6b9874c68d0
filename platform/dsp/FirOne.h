// platform/dsp/FirOne.h — one-sample FIR and LMS adaptive FIR over a caller-owned delay line.
// The history holds 2 x count values (zero it to start) and *index runs 0..count-1: each call
// writes the input at index and index+count, so the last count inputs always lie contiguous, and
// then advances *index modulo count. Sums are formed in double precision.
//   FirOneDirect: *output = sum over j of taps[j] x[n-j]       (taps[0] meets the newest sample)
//   LmsOneDirect: *output = y = sum over k of taps[k] x[n-count+1+k] (taps[0] meets the oldest);
//                 then taps[k] += 2 mu (reference - y) x[n-count+1+k]
// Each returns a DspStatus: kDspNullPointer for a null pointer, kDspBadSize for count < 1 or an
// index outside 0..count-1; on failure nothing is written.
#pragma once

int FirOneDirect(double input, double* output, const double* taps, int count, double* history,
                 int* index);
int FirOneDirect(float input, float* output, const float* taps, int count, float* history,
                 int* index);

int LmsOneDirect(double input, double reference, double* output, double* taps, int count, double mu,
                 double* history, int* index);
int LmsOneDirect(float input, float reference, float* output, float* taps, int count, float mu,
                 float* history, int* index);
