// filters/composite/EzForensicFilter.h — EZ Forensics: the spectral filter, then the adaptive or
// the continuous noise filter (one of the two, by a selector), then the dynamics processor with
// its output equaliser. Its window picks a file type, whose code is the prefix of this filter's
// preset names; the stages are saved and loaded under the same prefix.
#pragma once
#include "CompositeFilter.h"

class CAdaptiveFilter;
class CCompressorFilter;
class CContNoiseFilter;
class CSpectralFilter;

class CEzForensicFilter final : public CCompositeFilter {
public:
    enum Param {             // the composite's own values, from presets; 5-10 unused
        kUseContNoise = 0,   // 0 adaptive middle stage, 1 continuous noise
        kOutputLevel = 1,    // tenths of a dB (the dynamics stage's output level)
        kSpectrumCount = 2,  // the spectral stage's transform size
    };
    enum SetParam {  // what SetParams takes (the composite's own values stay)
        kSetSelector = 0,
        kSetOutputLevel = 1,
        kSetEqHz = 3,
        kSetEqGain = 4,
        kSetEqWidth = 5,
    };
    static constexpr int kAdaptiveType = 30;  // a multi-filter chain's id of the adaptive filter

    CEzForensicFilter();

    // The selector := a0; the dynamics stage's output level := a1 and its output equaliser on at
    // a3 Hz, gain a4 / 1000, width a5 / 100 octaves. The composite's parameters stay; 0.
    int SetParams(const FilterParams& params) override;
    // The composite's "Set" (its first value the selector in use), then the spectral, the
    // selected middle and the dynamics stage as stages 1, 2, 3. 1.
    int SavePreset(const QString& name) override;
    // The composite's "Set", or else a multi-filter chain's list of type ids stored under
    // [Multifilter] in the same file (its second filter picks the middle stage); then the
    // three stages. 0 loaded, 1 not. Changing the middle stage during a run stops the run.
    int LoadPreset(const QString& name) override;
    // The spectral, adaptive and dynamics stages report to the same window; the composite is
    // the window's filter.
    void SetDialog(IFilterDialogLink* dialog) override;
    void SetKeepResidue(bool keepResidue) override;  // all four stages
    // The dynamics stage runs as the window's meter source from here on.
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;

    bool UsesContNoise() const { return m_bUseContNoise; }
    // The spectral stage's current frame: n linear magnitudes (2^21 = 0 dB).
    void GetCurrentSpectrum(double* values, int n) const;

    CSpectralFilter& SpectralStage() const { return *m_spectral; }
    CAdaptiveFilter& AdaptiveStage() const { return *m_adaptive; }
    CContNoiseFilter& NoiseStage() const { return *m_noise; }
    CCompressorFilter& DynamicsStage() const { return *m_dynamics; }

protected:
    std::vector<COvFilter*> Pipeline() const override;

private:
    COvFilter& MiddleStage() const;
    bool ReadOwnValues(const QString& name, FilterParams& values);

    CSpectralFilter* m_spectral;
    CAdaptiveFilter* m_adaptive;
    CContNoiseFilter* m_noise;
    CCompressorFilter* m_dynamics;
    bool m_bUseContNoise = false;
};
