// filters/clicks/CrackleFilter.h — narrow crackle filter: removes dense one- or two-sample
// spikes. A sample whose second difference stands out against k times the mean absolute slope
// of the next L frames is flagged; a flagged sample becomes the mean of the 2W + 1 frames
// around the step, its unflagged neighbours move half way towards that mean. Works L + W - 1
// frames behind the newest sample it reads, so the last frames of a run leave unchanged.
#pragma once
#include "BlockSpan.h"
#include "filters/framework/FilterTypes.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

class CCrackleFilter final : public COvFilter {
public:
    static constexpr int kType = FilterType::kNarrowCrackle;
    enum Param {          // index into m_nParam; 3-10 unused
        kThreshold = 0,   // tenths of the sensitivity factor k (k = Threshold / 10, >= 0.1)
        kSize = 1,        // W: frames per step and half width of the mean, clamped 1..kMaxSize
        kStoredOnly = 2,  // kept in presets only
    };
    static constexpr int kMaxSize = 64;
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {5, 100, 100},  // Threshold (the dialog's range)
        {1,  15,   3},  // Size
        {0,   0,   5},  // stored only
    };
    // clang-format on

    CCrackleFilter();

    // Events (flagged samples) since the last call; clears the count. The dialog's meter.
    int TakeEventCount();

    // COvFilter
    int GetLookahead() override { return 800; }
    int GetHistoryLength() override { return m_historyWords; }
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    static constexpr int kMaxFlags = kMaxSize + 2;

    void DeriveWorkingValues();
    // One step at frame base of count frames; false when a write failed.
    bool Step(int64_t base, int count, CWaveBuffer& output);
    double Sample(int64_t frame, int channel) const
    {
        return *m_span.At(std::max(frame, m_firstReal) * m_channels + channel);
    }

    // Derived from the parameters and the rate.
    double m_k = 10.0;      // sensitivity factor, >= 0.1
    int m_slopeSpan = 130;  // L: frames of the slope estimate (130 at 44.1 kHz)
    int m_width = 3;        // W
    // Run state.
    int m_channels = 1;
    int m_rate = 44100;
    int m_historyWords = 800;
    int64_t m_nextFrame = 0;  // first frame of the range not yet written
    // First frame that holds real samples: 0 when the history before the range is the block
    // loop's zeros (they would make a file's first sample look like a spike).
    int64_t m_firstReal = 0;
    std::atomic<int> m_nEvents{0};  // taken by the dialog's timer
    CBlockSpan m_span;
    std::array<std::array<bool, kMaxFlags>, 2> m_flags{};  // per channel, step-local
};
