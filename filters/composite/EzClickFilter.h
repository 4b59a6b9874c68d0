// filters/composite/EzClickFilter.h — EZ Impulse: two impulse filters (scratches, crackle) and
// the narrow crackle filter in one pass, set from three strengths and the Solo/Brass choice.
#pragma once
#include "CompositeFilter.h"

class CClickFilter;
class CCrackleFilter;

class CEzClickFilter final : public CCompositeFilter {
public:
    enum Param {             // index into m_nParam; 4-10 unused
        kScratch = 0,        // tenths of a percent, 0..1000
        kCrackle = 1,        // tenths of a percent, 0..1000
        kPredictAlways = 2,  // 1 unless Solo/Brass is ticked
        kNarrowCrackle = 3,  // tenths of a percent, 0..1000
    };

    CEzClickFilter();

    // Stores the eleven values and sets the three stages; 0.
    int SetParams(const FilterParams& params) override;
    // The composite's "Set"; the stages as SetParams sets them, except that the narrow crackle
    // threshold is (1000 - p3) / 10 instead of / 5.
    int LoadPreset(const QString& name) override;
    // The stages process one channel each; the composite still restores the other one.
    void SetChannelFlags(bool leftOnly, bool rightOnly) override;

    CClickFilter& ScratchStage() const { return *m_scratch; }
    CClickFilter& CrackleStage() const { return *m_crackle; }
    CCrackleFilter& NarrowStage() const { return *m_narrow; }

private:
    void SetStages(const FilterParams& p, int narrowDivisor);
    void AfterBlock() override;

    CClickFilter* m_scratch;  // S1
    CClickFilter* m_crackle;  // S2
    CCrackleFilter* m_narrow;
};
