// filters/effects/RiaaFilter.h — phono preamplifier: applies the record equalisation still
// missing after the recording chain (RIAA replay, early LP and 78 rpm curves, or undoing a RIAA
// preamp's curve), with a 40 Hz third-order rumble filter, mono summing, a three-band tone stack,
// volume and balance. The block's clip state is kept for the dialog to poll.
#pragma once
#include "ToneStack.h"
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"

#include <atomic>

class CRiaaFilter final : public COvFilter {
public:
    enum Param {          // index into m_nParam; 10 unused
        kHardware = 0,    // Hardware below
        kRecordType = 1,  // RecordType below; values outside 0..5 keep the curve in use
        kVolume = 2,      // tenths of a dB
        kBalance = 3,     // percent, -100 (left muted) .. 100 (right muted)
        kBass = 4,        // tenths of a dB
        kMids = 5,        // tenths of a dB
        kTreble = 6,      // tenths of a dB
        kRumble = 7,      // flag: 40 Hz high-pass
        kMono = 8,        // flag: both channels become their mean
        kTone = 9,        // flag: tone stack on
    };
    enum Hardware { kRiaaPreamp = 0, kFlatPreamp = 1, kLineInput = 2 };
    enum RecordType {
        kRiaaLp = 0,
        kColumbiaLp = 1,
        kAmerican78 = 2,
        kEuropean78 = 3,
        kAcoustical = 4
    };
    // The correction applied: none, the RIAA replay curve, a record curve, undoing a RIAA
    // preamp's curve, or undoing it and then applying a record curve.
    enum class Curve { kFlat, kRiaaReplay, kRecord, kUndoRiaa, kUndoThenRecord };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {0,      2,   0},  // Preamp hardware
        {0,      4,   0},  // Record type
        {-200, 200,   0},  // Volume
        {-100, 100,   0},  // Balance
        {-150, 150,   0},  // Bass
        {-150, 150,   0},  // Mids
        {-150, 150,   0},  // Treble
        {0,      1,   0},  // Rumble filter
        {0,      1,   0},  // Mono
        {0,      1,   1},  // Tone controls
    };
    // clang-format on
    static constexpr double kRumbleHz = 40.0;

    CRiaaFilter();

    // Whether a block clipped since the last call; clears the flag. Any thread.
    bool TakeClipFlag() { return m_clipped.exchange(false); }
    Curve CurrentCurve() const { return m_curve; }
    double CurveGain() const { return m_curveGain; }
    bool UsesFixedReplay() const { return m_fixedReplay; }

    // COvFilter
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues(int rate);
    void SelectCurve(int rate);
    double Equalise(double x, int channel);  // rumble, curve and tone of one channel

    // derived
    Curve m_curve = Curve::kFlat;  // flat until a valid record type is seen
    double m_curveGain = 1.0;
    bool m_fixedReplay = false;  // RIAA replay through the fixed biquad of the rate
    double m_leftGain = 1.0, m_rightGain = 1.0;
    bool m_rumble = false, m_mono = false, m_tone = true;
    // run state, one section per channel and use
    std::array<FixedIirSection<3>, 2> m_rumbleSection;
    std::array<Biquad, 2> m_undoSection, m_recordSection, m_fixedSection;
    ToneStack m_toneStack;
    std::atomic<bool> m_clipped{false};
};
