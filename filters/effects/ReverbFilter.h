// filters/effects/ReverbFilter.h — artificial reverberation: five early reflections tapped from
// the damped recent input, plus a network of all-pass delay lines (Schroeder's all-pass
// reverberator) fed with the mono sum of the input. Four room sizes set the line lengths (prime
// numbers, each a fixed ratio shorter than the last); three brightness settings add first-order
// low-passes at 5000 Hz on the network input and 2500 Hz inside it.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/framework/ParamRange.h"
#include "filters/shared/IirSection.h"

#include <array>
#include <vector>

class CReverbFilter final : public COvFilter {
public:
    enum Param {           // index into m_nParam; 6-10 unused
        kWetMix = 0,       // percent wet; dry = 100 - wet
        kDecay = 1,        // percent: all-pass gain of the first line
        kRoomSize = 2,     // 0 small, 1 medium, 2 large, 3 (and above) very large
        kReflections = 3,  // 0 bright, 1 warm (5 kHz low-pass on the input), 2 dark (also 2.5 kHz)
        kEarlyLevel = 4,   // early-reflection gain x 120
        kGain = 5,         // tenths of a dB
    };
    // clang-format off
    using Range = ParamRange;
    static constexpr Range kRanges[] = {
        {0,   100,  50},  // Output mix
        {1,    99,  55},  // Decay
        {0,     3,   0},  // Room size
        {0,     2,   0},  // Reflections
        {1,   100,  50},  // Early level
        {-300, 100,  0},  // Gain
    };
    // clang-format on
    static constexpr int kLines = 8;
    static constexpr int kAllPasses = 7;  // D0..D6
    static constexpr int kTaps = 5;       // E0..E4
    static constexpr int kMaxFirstAllPass = 8191;

    CReverbFilter();

    // Line lengths of the current design, in samples (D0..D6) and interleaved positions (E0..E4).
    std::array<int, kAllPasses> AllPassLengths() const { return m_allPassLength; }
    std::array<int, kTaps> TapLengths() const { return m_tapLength; }

    // COvFilter
    int GetHistoryLength() override;
    int LoadPreset(const QString& name) override;  // the first six values of "Set"
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    struct AllPassLine {
        std::vector<double> samples;  // allocated by Begin
        int index = 0;
        double Run(double u, int length, double gain);
    };

    void DeriveWorkingValues();
    void PrepareTaps();                  // the tap offsets for this block
    double EarlyReflections();           // from the damped history ring
    void PushHistory(int32_t sample);    // damps one interleaved value into the ring
    double AllPass(int line, double u);  // lines 0..6 with their length and gain
    double MonoNetwork(double n);
    std::array<double, 2> StereoNetwork(double n);

    // derived
    double m_wet = 0.5, m_dry = 0.5, m_outputGain = 1.0;
    std::array<double, kAllPasses> m_allPassGain{};
    std::array<double, kTaps> m_tapGain{};
    std::array<int, kAllPasses> m_allPassLength{};
    std::array<int, kTaps> m_tapLength{};
    int m_reflections = 0;
    // run state
    int m_rate = 0;                                        // of the last Begin; 0 before
    std::array<AllPassLine, kLines> m_line;                // kept over parameter changes
    IirSection m_damping, m_networkInput, m_networkInner;  // first order, channel 0
    std::vector<double> m_history;                         // damped interleaved input, a ring
    std::size_t m_historyPos = 0;                          // next write position in the ring
    std::array<std::size_t, kTaps> m_tapBack{};  // tap k's distance back in the ring, reduced
    std::vector<int32_t> m_out;                  // the block's samples to write
};
