// platform/dsp/DspStatus.h — the result codes every signal-processing primitive returns.
// 0 is success; each failure is negative and leaves the caller's data untouched.
#pragma once

enum DspStatus : int {
    kDspOk = 0,
    kDspNullPointer = -1,  // a required pointer was null
    kDspBadSize = -2,      // a length, count, order or window out of range
    kDspNotReady = -3,     // the transform or state was never set up successfully
    kDspNoMemory = -4,     // an allocation or an FFTW plan failed
};
