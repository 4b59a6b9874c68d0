// filters/effects/FileConversionFilter.h — channel conversion: mono to stereo, stereo to mono or
// to another stereo layout, with a gain and a polarity switch per channel and a small time
// offset between the channels (taken from the history before the block). The run driver makes
// the destination mono or stereo by the conversion mode; the filter writes the samples in order.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"

#include <cstdint>
#include <vector>

class CFileConversionFilter final : public COvFilter {
public:
    enum Param {          // index into m_nParam; 6-10 unused
        kLeftGain = 0,    // tenths of a dB: factor 10^(p/200)
        kRightGain = 1,   // tenths of a dB
        kTimeOffset = 2,  // 1/100000 s; negative delays the left input, positive the right
        kMode = 3,        // conversion mode 0..11 (the run's channel mode), Mode below
        kInvertA = 4,     // flag: the dialog's "Invert Phase" L
        kInvertB = 5,     // flag: the dialog's "Invert Phase" R
    };
    enum Mode {
        kMonoToMono = 0,
        kMonoToStereo = 1,
        kSum = 2,
        kStereo = 3,
        kLeftOnly = 4,
        kRightOnly = 5,
        kDifference = 6,
        kNothing = 7,
        kSumDifference = 8,
        kReverse = 9,
        kStereoLeft = 10,
        kStereoRight = 11,
    };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {-960,  100, 0},  // Left gain
        {-960,  100, 0},  // Right gain
        {-2000, 2000, 0}, // Time offset (values beyond either end are held there)
        {0,      11, 3},  // Mode
        {0,       1, 0},  // Invert L
        {0,       1, 0},  // Invert R
    };
    // clang-format on
    static constexpr int kHistory = 4096;    // samples; also the cap of each delay
    static constexpr int kMaxOffset = 2000;  // 20 ms

    CFileConversionFilter();

    // COvFilter
    int GetHistoryLength() override { return kHistory; }
    // "Set" holds p0, p1, 0, p3, p2, p4, p5, 0, 0, 0, 0; only those six are saved and loaded.
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues(int rate, int channels);
    // The samples one frame writes: count 0, 1 or 2 values into out.
    int ConvertFrame(const int32_t* frame, int channels, int32_t out[2]) const;
    // True when the settings write every input sample unchanged, in order (the same layout,
    // 0 dB, no inversion, no offset): the block is then copied as it is.
    bool PassesThrough(int channels) const;

    // derived
    double m_gainLeft = 1, m_gainRight = 1, m_signA = 1, m_signB = 1;
    int m_mode = kStereo;
    int m_delayLeft = 0, m_delayRight = 0;  // interleaved sample steps back, 0..kHistory
    std::vector<int32_t> m_run;             // a block's converted samples, written in one call
};
