// platform/dsp/FirState.h — an FIR filter that keeps its own history: one object per channel.
// Init copies count double taps and starts from silence (no initial history); each Process
// call takes one input sample and gives output = sum over j of taps[j] x[n-j], in double
// precision. Calls return a DspStatus: kDspNotReady before a successful Init.
#pragma once
#include "DspStatus.h"

#include <vector>

class FirState {
public:
    FirState() = default;
    FirState(const double* taps, int count);  // Status() tells whether Init worked

    int Init(const double* taps, int count);  // kDspNullPointer / kDspBadSize for count < 1
    int Status() const;
    int TapCount() const;  // 0 when not set up
    void Reset();          // back to silence, taps kept

    int Process(double input, double* output);

private:
    std::vector<double> m_taps;
    std::vector<double> m_history;  // 2 x count, see FirOneDirect
    int m_index = 0;                // 0..count-1
    int m_status = kDspNotReady;
};
