// filters/clicks/ClickFilter.h — impulse noise filter: per channel a residual that is large
// where the waveform jumps (a median, high-pass or adaptive-prediction residual by recording
// type), a threshold that follows the signal's envelope, a hold that keeps a detected click open
// until the residual has been quiet for a while, and a repair of the held run by the shared gap
// interpolation. Output is delayed a few frames so a click is repaired before it leaves; frames
// leave in order once no channel holds them.
#pragma once
#include "BlockSpan.h"
#include "ReportTimer.h"
#include "dsp/FixedIirSection.h"
#include "filters/framework/FilterTypes.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"

#include <algorithm>
#include <array>
#include <cstdint>

class CClickFilter final : public COvFilter {
public:
    static constexpr int kType = FilterType::kExpertImpulse;
    enum Param {             // index into m_nParam; 3 and 7-10 unused
        kThreshold = 0,      // base threshold in steps of 256 (24-bit scale)
        kSize = 1,           // median window / hold / prediction delay, clamped 1..kMaxSize
        kRecordingType = 2,  // RecordingType below
        kTracking = 4,       // envelope weight: envelope x Tracking / 200
        kPredictAlways = 5,  // 1: every click by linear prediction; 0: automatic choice
        kShowThreshold = 6,  // kept in presets only
    };
    enum RecordingType { k78s = 0, kVinyl = 1, kHq = 2, kUniversal = 3 };
    // The window's ranges and the first-run setting: a fixed threshold about 15 dB below full
    // scale in the detection residual, with no envelope tracking (a loud click raises the
    // envelope and would hide itself) and every repair by prediction. On held and struck chords,
    // speech and drum-like material it removes loud clicks (+15 to +23 dB SNR) and leaves clean
    // music untouched; lower the threshold for faint clicks.
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {1, 18000, 6000},  // Threshold
        {2,    60,   10},  // Size
        {0,     3,    1},  // Recording type: Vinyl LP
        {0,     0,    0},  // unused
        {0,   100,    0},  // Tracking
        {0,     1,    1},  // Predict always
        {0,     1,    0},  // Show threshold
    };
    // clang-format on
    static constexpr int kMaxSize = 60;
    static constexpr int kMaxClick = 512;        // frames a click may stay open
    static constexpr int kContextFrames = 1024;  // repair context each side of a gap

    CClickFilter();

    int GetFixedCount() const { return m_nFixedCount; }
    void ResetFixedCount() { m_nFixedCount = 0; }
    int GetTotalFixed() const { return m_nTotalFixed; }
    double GetThresholdOffset() const { return m_dThresholdOffset; }

    // COvFilter
    int GetLookahead() override { return kContextFrames * m_channels; }
    int GetHistoryLength() override { return (kContextFrames + kMaxClick + 64) * m_channels; }
    void SetKeepResidue(bool) override {}  // repairs in place: no residue to give
    // The stored order: Threshold, Size, Tracking, Recording type, Predict always, Show
    // threshold, then five zeros.
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    struct Channel {
        FixedIirSection<3> detect, hq;
        FixedIirSection<2> loudLow;
        FixedIirSection<1> loudHigh;
        double env = 0.0, loud = 0.0;
        int clk = 0;                      // 0 idle; else minus the frames from the gap start to now
        int quiet = 0;                    // frames since the residual last exceeded the threshold
        int delay = 0;                    // frames the output trails the detector
        int64_t gapStart = 0;             // first frame of the open click's gap
        int64_t release = 0;              // first frame this channel still holds
        std::array<float, 32> weights{};  // adaptive predictor of the "Universal" type
    };

    void DeriveWorkingValues();
    void ProcessSample(int ch, int64_t frame);
    double Residual(Channel& c, int ch, int64_t frame, double highPassed);
    void CloseClick(Channel& c, int ch, int64_t frame, int lag, bool cut);
    bool Release(int64_t frame, CWaveBuffer& output);
    void AdaptThreshold(int64_t blockWords);
    void Report();
    int32_t Sample(int64_t frame, int channel) const
    {
        return *m_span.At(std::max(frame, m_firstReal) * m_channels + channel);
    }

    // Derived from the parameters.
    int64_t m_nBaseThreshold = 0;
    double m_dTrackFactor = 0.0;
    int m_nSize = 10;
    int m_nMedianLen = 10;
    int m_nHalf = 5;
    int m_nHold = 10;
    int m_defaultLag = 6;
    double m_dEnvDecay = 0.0, m_dLoudDecay = 0.0;
    double m_dHqGain = 1.0;
    double m_dLmsStep = 2.0 / 33.0;
    bool m_bPredictAlways = false;
    int m_type = kVinyl;
    bool m_firstDerivation = true;
    // Run state.
    int m_channels = 1;
    int m_rate = 44100;
    double m_dThresholdOffset = 1.0;
    int m_nFixedCount = 0;
    int m_nTotalFixed = 0;
    int64_t m_nRepairedSamples = 0;
    int m_blockFixed = 0;
    int64_t m_nextFrame = 0;
    int64_t m_written = 0;
    int64_t m_reportedFrame = 0;                 // m_nextFrame at the last report
    int64_t m_firstReal = CBlockSpan::kNoLimit;  // reads before it repeat its sample
    std::array<Channel, 2> m_state{};
    CBlockSpan m_span;
    CReportTimer m_report;
};
