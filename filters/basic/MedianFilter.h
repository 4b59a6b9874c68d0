// filters/basic/MedianFilter.h — running median, or with a weighting a running rank-order filter
// (the value a chosen rank above or below the middle of the sorted window), with a difference
// output that gives what the smoothing removed. The median window is centred on its sample and
// runs continuously across blocks; the rank-order window is the sample and those before it.
// At the ends of the range the missing samples count as copies of the first or last one.
#pragma once
#include "filters/framework/OvFilter.h"

#include <array>
#include <cstdint>
#include <vector>

class CMedianFilter final : public COvFilter {
public:
    enum Param {          // index into m_nParam; 0 kept with presets, 3, 4, 6-10 unused
        kLength = 1,      // window W, 2..100
        kWeighting = 2,   // rank offset in % of half the window, -100..100; 0 = median
        kDifference = 5,  // flag: output the input minus the filtered value
    };
    static constexpr int kMaxWindow = 100;

    CMedianFilter();

    // COvFilter
    int GetHistoryLength() override { return 1000; }
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    struct Channel {
        std::vector<int32_t> ring;  // the last kRing inputs
        int64_t pushed = 0;
    };
    void DeriveWorkingValues();
    void PushFrame(const int32_t* samples);
    int WriteFrameAt(int64_t position, CWaveBuffer& output);  // 0 when a write failed
    int32_t RankValue(const Channel& ch, int64_t position) const;
    int32_t InputAt(const Channel& ch, int64_t position) const;

    int m_window = 5;       // W
    int m_half = 2;         // W / 2
    int m_offset = 0;       // rank offset o
    bool m_centred = true;  // plain median (fixed for a run by Begin)
    int m_lead = 0;         // samples the centred window reaches ahead
    int m_channels = 1;
    std::array<Channel, 2> m_state;
};
