// platform/dsp/FirOne.cpp — direct-form FIR and LMS over a doubled delay line: writing each
// input twice, count apart, keeps the newest count samples in one contiguous run.
#include "FirOne.h"

#include "DspStatus.h"

namespace {

// Both callers return a nonzero status before PushSample runs, so a rejected call leaves history,
// index, taps and output untouched. The index test also bounds the writes: the highest slot is
// count - 1 + count, the last of 2 x count values. Array lengths cannot be checked here.
template <typename T>
int CheckArguments(const void* output, const T* taps, int count, const T* history, const int* index)
{
    if (!output || !taps || !history || !index) return kDspNullPointer;
    if (count < 1 || *index < 0 || *index >= count) return kDspBadSize;
    return kDspOk;
}

// Stores input, advances index and returns the newest count samples, oldest first.
template <typename T>
const T* PushSample(T input, T* history, int count, int* index)
{
    history[*index] = input;
    history[*index + count] = input;
    // With count 4 and index 1 the writes go to slots 1 and 5, and the window is slots 2..5,
    // ending in the new sample. At index 3 it is slots 4..7, still inside the history.
    const T* window = history + *index + 1;
    *index = (*index + 1) % count;
    return window;
}

template <typename T>
int FirOne(T input, T* output, const T* taps, int count, T* history, int* index)
{
    if (const int status = CheckArguments(output, taps, count, history, index)) return status;
    const T* window = PushSample(input, history, count, index);
    double sum = 0.0;
    // The window runs oldest to newest, so it is read backwards: j = 0 pairs taps[0] with
    // window[count - 1], the sample just pushed.
    for (int j = 0; j < count; ++j) sum += double(taps[j]) * double(window[count - 1 - j]);
    *output = static_cast<T>(sum);
    return kDspOk;
}

template <typename T>
int LmsOne(T input, T reference, T* output, T* taps, int count, T mu, T* history, int* index)
{
    if (const int status = CheckArguments(output, taps, count, history, index)) return status;
    const T* window = PushSample(input, history, count, index);
    double y = 0.0;
    // Here the window is read forwards, so a tap set moved between FirOne and LmsOne must be
    // reversed.
    for (int k = 0; k < count; ++k) y += double(taps[k]) * double(window[k]);
    // The error uses the unrounded y, from the taps as they stood before this update. With mu
    // 0.25, reference 1 and y 0.5, step is 0.25, and a window sample of 2 raises its tap by 0.5.
    const double step = 2.0 * double(mu) * (double(reference) - y);
    for (int k = 0; k < count; ++k) taps[k] = static_cast<T>(taps[k] + step * double(window[k]));
    *output = static_cast<T>(y);
    return kDspOk;
}

}  // namespace

int FirOneDirect(double input, double* output, const double* taps, int count, double* history,
                 int* index)
{
    return FirOne(input, output, taps, count, history, index);
}

int FirOneDirect(float input, float* output, const float* taps, int count, float* history,
                 int* index)
{
    return FirOne(input, output, taps, count, history, index);
}

int LmsOneDirect(double input, double reference, double* output, double* taps, int count, double mu,
                 double* history, int* index)
{
    return LmsOne(input, reference, output, taps, count, mu, history, index);
}

int LmsOneDirect(float input, float reference, float* output, float* taps, int count, float mu,
                 float* history, int* index)
{
    return LmsOne(input, reference, output, taps, count, mu, history, index);
}
