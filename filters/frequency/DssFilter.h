// filters/frequency/DssFilter.h — dynamic spectral subtraction: noise is subtracted bin by bin
// against a reference taken from the recording itself — in mono the same signal a number of
// samples earlier; in stereo the average of both channels, or one channel whose spectrum is
// subtracted from the other (the binaural modes). Hamming frames, weighted overlap-add.
#pragma once
#include "DelayLine.h"
#include "filters/framework/OvFilter.h"
#include "filters/shared/OverlapAdd.h"

#include <array>

class CDssFilter final : public COvFilter {
public:
    enum Param {           // index into m_nParam; 6-10 unused
        kAttenuation = 0,  // subtraction factor a = 1.5 x p / 100
        kOffset = 1,       // samples: mono |p| back; stereo >= 0 delays right, < 0 delays left
        kMode = 2,         // 0 mono delay reference / average, 1 left reference, 2 right reference
        kSizeCode = 3,     // 0..7: B = 2^(code+8) bins, frame 2B
        kHopPercent = 4,   // 50..90 % of the frame
        kLevel = 5,        // output level, tenths of a dB
    };
    enum Mode { kDelayReference = 0, kLeftReference = 1, kRightReference = 2 };
    static constexpr int kMaxSizeCode = 7;
    static constexpr int kMaxOffset = 220000;  // samples of input history

    CDssFilter();

    // COvFilter
    int GetHistoryLength() override { return m_historyLength; }
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues();
    void ShapeFrame(double* const* spectra, int n);
    void Gather(const int32_t* samples, double* analysis, double* originals);

    int m_mode = kDelayReference;
    double m_factor = 0.75;     // a
    double m_outputGain = 1.0;  // g
    int m_offset = 0;           // samples, clamped to the delay lines
    int m_channels = 1;
    int m_historyLength = 131070;      // samples
    std::array<DelayLine, 2> m_delay;  // mono: the reference; stereo: left, right
    COverlapAdd m_frames;
};
