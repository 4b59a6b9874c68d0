// filters/basic/NotchFilter.h — a notch (or, in slot mode, a narrow band-pass) at a centre
// frequency with a width in hundredths of an octave: the input minus a unity-gain two-pole
// band-pass resonator at the centre.
#pragma once
#include "filters/framework/OvFilter.h"
#include "filters/shared/BandPassResonator.h"

class CNotchFilter final : public COvFilter {
public:
    enum Param {        // index into m_nParam; 0 and 4-10 unused
        kCentre = 1,    // Hz
        kWidth = 2,     // hundredths of an octave
        kSlotMode = 3,  // flag: output the band-pass instead of the notched signal
    };
    CNotchFilter();

    const ResonatorCoefficients& Coefficients() const { return m_band.Coefficients(); }

    // COvFilter
    int GetHistoryLength() override { return 32; }
    int SavePreset(const QString& name) override;
    int LoadPreset(const QString& name) override;
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;
    int Process(CWaveBuffer& input, CWaveBuffer& output) override;
    int End(CWaveBuffer& input, CWaveBuffer& output) override;

private:
    void DeriveWorkingValues();
    double m_rate = 44100.0;   // Hz, of the run
    BandPassResonator m_band;  // coefficients and per-channel state
};
