// filters/hum/AutoHumFilter.h — automatic mains hum removal: three cascaded notches (the band-pass
// resonator subtracted from its input) at the mains frequency and its second and third
// harmonics, and a meter of how much hum it takes out (the smoothed fundamental it removed over
// the smoothed signal). Runs as a stage of a composite filter; it has no dialog of its own.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/shared/BandPassResonator.h"
#include "filters/shared/IirSection.h"

#include <array>

class CAutoHumFilter final : public COvFilter {
public:
    enum Param {     // index into m_nParam; 1-3 kept with presets only, 4-10 unused
        kMains = 0,  // 0 off (input passes), 2 = 50 Hz, any other value = 60 Hz
    };
    static constexpr int kMaxHumLevel = 990;

    CAutoHumFilter();

    // The hum level of the last block, 0..990.
    int GetHumLevel() const { return m_humLevel; }
    // The resonator of one notch: centre f0 Hz, width in octaves, at the run's rate.
    void DesignBandPass(double f0, double widthOctaves, double& alpha, double& gamma,
                        double& beta) const;

    // COvFilter
    int GetHistoryLength() override { return 32; }
    void SetChannelFlags(bool, bool) override {}  // always both channels
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues();
    void ClearStates();
    double Notch(double x, int channel, double& firstBand);  // all three stages

    double m_rate = 44100.0;                   // Hz, of the run
    std::array<BandPassResonator, 3> m_stage;  // mains, 2x, 3x
    IirSection m_humEnvelope;                  // 0.5 Hz smoother of the removed fundamental
    IirSection m_signalEnvelope;               // 0.5 Hz smoother of the signal
    double m_ratio = 0.0;                      // hum envelope / signal envelope
    int m_humLevel = 0;                        // 0..990
};
