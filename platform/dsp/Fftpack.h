// platform/dsp/Fftpack.h — the three FFTPACK real-transform calls, in double precision, over
// RealFft with Order::Fftpack, so filter code can keep FFTPACK's shape:
//   FftpackWork work;  rffti(n, work);  rfftf(n, r, work);  ...  rfftb(n, r, work);
// rfftf turns n samples into r0 r1 i1 r2 i2 ... r(n/2) in place (element 0 the 0 Hz term, 2k-1
// and 2k bin k, element n-1 the half-rate term for even n); rfftb is its unscaled inverse, so
// rfftb(rfftf(x)) == n * x. Any n >= 1. Each returns a DspStatus: 0 for success, kDspNotReady
// when the work was not set up for this n. One work per thread.
#pragma once
#include "RealFft.h"

struct FftpackWork {
    RealFft fft;  // set up by rffti
};

int rffti(int n, FftpackWork& work);
int rfftf(int n, double* r, FftpackWork& work);
int rfftb(int n, double* r, FftpackWork& work);
