// filters/frequency/AnalogFilter.h — the dynamic noise filter: a level-controlled first-order
// low-pass for hiss. A detector measures the high-frequency content and moves the cutoff between
// the chosen filter frequency (little content: only hiss) and almost half the rate (much: music
// that masks the hiss). In enhancer mode the same machinery boosts the high frequencies instead.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/shared/IirSection.h"

#include <array>
#include <vector>

// What the filter asks of its dialog after each block (the dialog implements it beside its
// IFilterDialogLink): the level index of the last sample, 0..1023; 1024 minus it is the noise
// reduction shown.
class IAnalogNoiseView {
public:
    virtual ~IAnalogNoiseView() = default;
    virtual void ShowNoiseReduction(int levelIndex) = 0;
};

class CAnalogFilter final : public COvFilter {
public:
    enum Param {          // index into m_nParam; 4 and 7-10 unused
        kThreshold = 0,   // detector magnitudes below 128 x p (24-bit units) count as silence
        kFilterFreq = 1,  // Hz, the lowest cutoff; lowered to 0.45 x rate in place
        kAttackMs = 2,    // ms
        kReleaseMs = 3,   // ms
        kHfGain = 5,      // tenths of a dB: f = 10^(p/200)
        kEnhancer = 6,    // flag
    };
    static constexpr int kLevels = 1024;

    CAnalogFilter();

    int GetLevelIndex() const { return m_levelIndex; }

    // COvFilter: no residue output, the flag stays clear
    void SetKeepResidue(bool) override { m_bKeepResidue = false; }
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues();
    int TrackLevel(double detectorInput);  // the level index for this sample or frame

    double m_rate = 44100.0;   // Hz, of the run
    double m_threshold = 0.0;  // T, 24-bit units
    double m_release = 0.0;    // factor per sample, 0..1
    double m_hf = 1.0;         // h
    bool m_enhancer = false;
    std::vector<double> m_a0, m_b1;     // kLevels low-pass coefficients, cutoff rising with k
    IirSection m_detector;              // first-order high-pass
    IirSection m_attack;                // first-order smoother
    double m_level = 1023.0;            // L, in 1/256 of a level index
    std::array<double, 2> m_lowPass{};  // per channel, the previous w
    int m_levelIndex = 0;               // of the last sample, 0..1023
};
