// filters/composite/EzEnhanceFilter.h — EZ Enhancer: punch and crunch (four-band dynamics)
// followed by the virtual valve, set from an exciter amount, a level and three tone controls.
#pragma once
#include "CompositeFilter.h"

class CEnhancerFilter;
class CTubeFilter;

class CEzEnhanceFilter final : public CCompositeFilter {
public:
    enum Param {       // index into m_nParam; 5 and 6 stored only, 7-10 unused
        kExciter = 0,  // the valve's mix, percent
        kLevel = 1,    // punch and crunch's input trim
        kBass = 2,     // the valve's low shelf cut, hundredths of a dB
        kMids = 3,     // the valve's mid cut
        kTreble = 4,   // the valve's high shelf cut
    };

    CEzEnhanceFilter();

    // Parameters 0..6 := a0..a6; the valve takes the exciter and the tone controls, punch and
    // crunch the level (its variable-frequency flag set). 0.
    int SetParams(const FilterParams& params) override;
    // The stages under "VirtualValve_2" and "PunchAndCrunch_1", then the composite's own "Set";
    // the result of that last save.
    int SavePreset(const QString& name) override;
    // From the stage sections only (the composite's own "Set" is not read): the valve gives the
    // exciter and the tone controls, punch and crunch the level. 1 when neither section loaded.
    int LoadPreset(const QString& name) override;
    void SetKeepResidue(bool keepResidue) override;  // both stages

    // Whether the output clipped since the last call (the window's clip light); clears it.
    bool TakeClipFlag();

    CEnhancerFilter& PunchStage() const { return *m_punch; }
    CTubeFilter& ValveStage() const { return *m_valve; }

private:
    CEnhancerFilter* m_punch;
    CTubeFilter* m_valve;
};
