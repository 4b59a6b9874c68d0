// filters/basic/AverageFilter.h — running mean (moving average) in integer arithmetic, with a
// difference output (the mean minus the current sample). Mono averages the n samples before the
// current one; stereo averages the current frame and the n - 1 before it, per channel.
#pragma once
#include "filters/framework/OvFilter.h"

class CAverageFilter final : public COvFilter {
public:
    enum Param {          // index into m_nParam; the others unused
        kSamples = 1,     // window n, 1..256
        kDifference = 5,  // flag: output the mean minus the current sample
    };
    static constexpr int kMaxSamples = 256;

    CAverageFilter();

    // COvFilter: the history covers kMaxSamples stereo frames.
    int GetHistoryLength() override { return 2 * kMaxSamples; }
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;
};
