// filters/tempo/StretchFilter.h — stretch and squish: changes the length of a recording without
// changing its pitch, or the pitch without changing the length. Two engines: SoundTouch's tempo
// and pitch changer (the default) and an older one of our own, a plain overlap-add of fixed
// frames with linear cross-fades run per channel (CLegacyStretch). The output is longer or
// shorter than the range.
#pragma once
#include "LegacyStretch.h"
#include "SoundTouchProcessor.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"

#include <array>
#include <cstdint>
#include <vector>

class CStretchFilter final : public COvFilter {
public:
    enum Param {           // index into m_nParam; 4-10 unused
        kLength = 0,       // length factor in thousandths (2000: twice as long)
        kPitchOrSize = 1,  // SoundTouch: pitch in hundredths of a semitone; legacy: frame, 0.1 ms
        kOverlap = 2,      // legacy: overlap in thousandths, 0..1000
        kLegacy = 3,       // 0 SoundTouch, nonzero the legacy engine
    };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        { 500,  2000, 1000},  // Stretch
        {-1200, 1200,    0},  // Pitch (semitone hundredths); the legacy size is kSizeRange
        { 200,   600,  500},  // Overlap
        {   0,     1,    0},  // Use legacy algorithm
    };
    static constexpr Range kSizeRange = {200, 2400, 500};  // legacy frame, tenths of a ms
    // clang-format on
    static constexpr int kChunkFrames = 4096;   // frames per SoundTouch transfer
    static constexpr int kLegacyArray = 16384;  // samples per legacy work array

    CStretchFilter();

    // COvFilter
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    bool DeriveWorkingValues();
    bool InitialiseLegacy();
    int ProcessTouch(const int32_t* x, int count, CWaveBuffer& output);
    int ProcessLegacy(const int32_t* x, int count, CWaveBuffer& output);
    bool DrainTouch(CWaveBuffer& output);
    bool DrainLegacy(CWaveBuffer& output);
    bool WriteReceived(int frames, CWaveBuffer& output);
    bool WriteLegacyOutput(int frames, CWaveBuffer& output);

    bool m_legacy = false;
    int m_channels = 1;
    int m_rate = 44100;
    SoundTouchProcessor m_touch;
    std::vector<float> m_touchIn, m_touchOut;  // SoundTouch transfers, sized by Begin
    std::array<CLegacyStretch, 2> m_stretch;   // left (or mono), right
    std::array<std::vector<int32_t>, 2> m_legacyIn, m_legacyOut;  // per channel
    std::vector<int32_t> m_run;  // interleaved output samples handed to the buffer in one call
};
