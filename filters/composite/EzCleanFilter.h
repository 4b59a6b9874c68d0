// filters/composite/EzCleanFilter.h — EZ Clean: scratch, crackle, hum and hiss removal in one
// pass. Two impulse filters (a coarse one for scratches, a fine one for crackle), the automatic
// hum filter and the continuous noise filter in its automatic mode, set from four strengths.
#pragma once
#include "CompositeFilter.h"

class CAutoHumFilter;
class CClickFilter;
class CContNoiseFilter;

class CEzCleanFilter final : public CCompositeFilter {
public:
    enum Param {       // index into m_nParam; 4-10 unused
        kScratch = 0,  // tenths of a percent, 0..1000
        kCrackle = 1,  // tenths of a percent, 0..1000
        kHiss = 2,     // 0..100: the noise stage's attenuation
        kHum = 3,      // 0 off, 1 60 Hz, 2 50 Hz (the hum stage's mains setting)
    };

    struct Activity {
        int scratch = 0, crackle = 0;  // clicks repaired by the two impulse stages
        int hiss = 1000;               // the noise stage's average gain x 1000
        int hum = 0;                   // the hum stage's level, 0..990
    };

    CEzCleanFilter();

    // Stores the eleven values and sets the four stages from the first four; 0.
    int SetParams(const FilterParams& params) override;
    // The composite's "Set"; the stages are set from it as SetParams does, except that both
    // impulse stages predict by the hiss value and the noise stage's release is 10.
    int LoadPreset(const QString& name) override;
    void SetKeepResidue(bool keepResidue) override;  // the noise stage only
    int Begin(CWaveBuffer& input, CWaveBuffer& output) override;

    // What each stage did since the last call, for the dialog's strip; clears the click counts.
    Activity TakeActivity();

    CClickFilter& ScratchStage() const { return *m_scratch; }
    CClickFilter& CrackleStage() const { return *m_crackle; }
    CAutoHumFilter& HumStage() const { return *m_hum; }
    CContNoiseFilter& NoiseStage() const { return *m_noise; }

private:
    void SetStages(const FilterParams& p, int predict, int noiseRelease);
    void AfterBlock() override;

    CClickFilter* m_scratch;  // S1
    CClickFilter* m_crackle;  // S2
    CAutoHumFilter* m_hum;
    CContNoiseFilter* m_noise;
};
