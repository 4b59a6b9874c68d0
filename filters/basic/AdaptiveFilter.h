// filters/basic/AdaptiveFilter.h — adaptive speech filter: a least-mean-squares predictor whose
// FIR taps adapt so that its output predicts a reference from an input. What the two share
// (speech, tones) comes out; what they do not (noise) is removed, or with keep residue is what
// comes out. The reference is the other channel of a stereo recording, or the signal itself
// with the input delayed (a line enhancer). Adaptation pauses while the input is quieter than a
// threshold, or while frozen. The filter keeps its own delay lines.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/shared/IirSection.h"

#include <chrono>
#include <cstdint>
#include <vector>

class CAdaptiveFilter final : public COvFilter {
public:
    enum Param {            // index into m_nParam; 1 and 10 unused
        kConvergence = 0,   // step size x 1000
        kReference = 2,     // 0 right channel, 1 left channel, 2 time delay
        kLength = 3,        // taps N, 1..8192
        kTimeDelay = 4,     // samples, 0..4095, of the time-delay reference
        kFreeze = 5,        // flag
        kNormalized = 6,    // flag: normalised LMS; else the LMS and FIR primitives
        kKeepResidue = 7,   // flag, mirrors m_bKeepResidue
        kThreshold = 8,     // gate, tenths of a dB of full scale
        kChannelDelay = 9,  // samples, 0..4095, of a channel reference
    };
    enum Reference { kRightChannel = 0, kLeftChannel = 1, kTimeDelayRef = 2 };
    static constexpr int kMaxTaps = 8192;
    static constexpr int kMaxDelay = 4095;
    static constexpr unsigned kCoefficientsMessage = 0x423;

    CAdaptiveFilter();

    void SetFreeze(bool freeze) { m_freeze = freeze; }
    // Copies min(count, N) weights (normalised) or adapting taps newest-first (primitives);
    // notAdapting tells whether the last step adapted.
    void GetCoefficients(float* dest, int count, bool& notAdapting) const;

    // COvFilter
    int GetHistoryLength() override { return 4095; }
    int LoadPreset(const QString& name) override;
    void SetKeepResidue(bool keepResidue) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues();
    void TakeShape();  // mode, N and delay from the parameters; clears the weights
    // One prediction from the delay lines: the error with residue, else the prediction (scaled).
    double Step(double level, bool residue);
    double InputAt(int back) const;
    double ReferenceNow() const;
    void NotifyDialog();

    // Working values
    int m_mode = kTimeDelayRef;
    int m_taps = 64;  // N
    int m_delay = 0;  // samples
    double m_mu = 0.0;
    bool m_freeze = false;
    bool m_normalized = true;
    double m_gate = 0.0;  // full scale 1.0
    // State
    IirSection m_envelope;                                   // 10 Hz smoother of |input|
    std::vector<double> m_weights;                           // normalised path, kMaxTaps
    std::vector<double> m_lmsTaps, m_firTaps, m_lmsHistory;  // primitive path
    int m_lmsIndex = 0;
    bool m_tapsChanged = false;
    bool m_notAdapting = true;
    std::vector<double> m_left, m_right;  // rings of the last kRing inputs per channel
    int64_t m_frames = 0;
    int m_channels = 1;
    std::chrono::steady_clock::time_point m_lastNotice{};
};
