// filters/clicks/DeClipperFilter.h — de-clipper: finds runs of samples that sit flat above a
// clip level, holds them back and replaces them by a cubic (BezierToTable, k = 3) between the
// plateau's ends whose end tangents follow the samples Strength frames outside, or in mono when
// asked by linear prediction (InterpolateGap method 5). A repaired sample never falls inside
// the level it was clipped to (the true value lay beyond it). Each channel holds its own run;
// frames leave in order once no channel holds them.
#pragma once
#include "BlockSpan.h"
#include "ReportTimer.h"
#include "filters/framework/FilterTypes.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"

#include <array>
#include <cstdint>
#include <vector>

class CDeClipperFilter final : public COvFilter {
public:
    static constexpr int kType = FilterType::kDeClipper;
    enum Param {         // index into m_nParam; 4-10 unused
        kThreshold = 0,  // clip level, percent of the input's clip limit
        kStrength = 1,   // frames from the plateau's ends to the tangent points, clamped 1..64
        kPredict = 2,    // mono only: nonzero repairs by linear prediction
        kSlope = 3,      // plateau step limit: clip limit x Slope / 50000
    };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {10, 100, 5000},  // Threshold (the dialog's range; the constructor's value is 5000)
        { 1,   6,   20},  // Strength
        { 0,   1,    0},  // Predict
        { 0, 500,    0},  // Slope
    };
    // clang-format on
    static constexpr int kMaxRun = 512;
    static constexpr int kMaxStrength = 64;

    CDeClipperFilter();

    int GetClipsFixed() const { return m_nClipsFixed; }

    // COvFilter
    int GetLookahead() override { return 1024; }
    int GetHistoryLength() override { return m_historyWords; }
    void SetKeepResidue(bool) override {}  // repairs in place: no residue to give
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    struct Channel {
        int run = 0;          // samples held (the plateau after its first sample)
        int64_t prevMag = 0;  // magnitude of the previous sample
    };

    void DeriveWorkingValues(const CWaveBuffer& input);
    // Repairs the held run of a channel ending just before frame; false when left as it is.
    bool Repair(int channel, int64_t frame, int run);
    bool RepairByCurve(int channel, int64_t frame, int run);
    bool RepairByPrediction(int64_t frame, int run);
    // Writes the frames that no channel holds any more, up to (not including) frame.
    bool Release(int64_t frame, CWaveBuffer& output);
    int32_t& Sample(int64_t frame, int channel) const
    {
        return *m_span.At(frame * m_channels + channel);
    }

    // Derived.
    int64_t m_clipLevel = 0;
    int64_t m_slopeLimit = 0;
    int m_strength = 20;
    bool m_predict = false;
    // Run state.
    int m_channels = 1;
    int m_rate = 44100;
    int m_historyWords = 1024;
    int m_nClipsFixed = 0;
    int64_t m_nextFrame = 0;  // next frame to examine
    int64_t m_written = 0;    // next frame to write
    std::array<Channel, 2> m_state{};
    CBlockSpan m_span;
    CReportTimer m_report;
    std::vector<int> m_work;      // the curve's table
    std::vector<int32_t> m_held;  // the clipped values of a gap being predicted
};
