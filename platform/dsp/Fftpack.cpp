// platform/dsp/Fftpack.cpp — FFTPACK's rffti/rfftf/rfftb as thin calls on RealFft.
#include "Fftpack.h"

#include "DspStatus.h"

namespace {

bool Matches(int n, const FftpackWork& work)
{
    return work.fft.Size() == n && work.fft.GetOrder() == FftOrder::Fftpack;
}

}  // namespace

int rffti(int n, FftpackWork& work)
{
    return work.fft.Init(n, FftOrder::Fftpack);
}

int rfftf(int n, double* r, FftpackWork& work)
{
    return Matches(n, work) ? work.fft.Forward(r) : kDspNotReady;
}

int rfftb(int n, double* r, FftpackWork& work)
{
    return Matches(n, work) ? work.fft.Backward(r) : kDspNotReady;
}
