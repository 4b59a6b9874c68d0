// filters/composite/EzEnhanceFilter.cpp — punch and crunch into the valve.
#include "EzEnhanceFilter.h"

#include "filters/effects/EnhancerFilter.h"
#include "filters/effects/TubeFilter.h"
#include "filters/framework/FilterTypes.h"

namespace {

constexpr int kEzEnhanceHistory = 1024, kEzEnhanceLookahead = 1024;
constexpr int kPunchNumber = 1, kValveNumber = 2;  // stage numbers in the preset file

}  // namespace

CEzEnhanceFilter::CEzEnhanceFilter() : CCompositeFilter(kEzEnhanceHistory, kEzEnhanceLookahead)
{
    SetIdentity(FilterType::kEzEnhancer, "EzEnhance", "EzEnhancer");
    m_punch = AddStage<CEnhancerFilter>();
    m_valve = AddStage<CTubeFilter>();
    AddBuffer(4096, 4096);  // punch and crunch to valve
    m_nParam[kExciter] = 10;
    m_nParam[kLevel] = 60;
}

int CEzEnhanceFilter::SetParams(const FilterParams& a)
{
    for (int i = 0; i <= 6; ++i) m_nParam[std::size_t(i)] = a[std::size_t(i)];
    FilterParams valve = m_valve->GetParams();
    valve[CTubeFilter::kMix] = a[kExciter];
    valve[CTubeFilter::kLowCut] = a[kBass];
    valve[CTubeFilter::kMidCut] = a[kMids];
    valve[CTubeFilter::kHighCut] = a[kTreble];
    valve[9] = valve[10] = 0;
    m_valve->SetParams(valve);
    FilterParams punch = m_punch->GetParams();
    punch[CEnhancerFilter::kVariableFreq] = 1;
    punch[CEnhancerFilter::kInputTrim] = a[kLevel];
    m_punch->SetParams(punch);
    return 0;
}

int CEzEnhanceFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    SaveStage(*m_valve, kValveNumber, name);
    SaveStage(*m_punch, kPunchNumber, name);
    return COvFilter::SavePreset(name);
}

int CEzEnhanceFilter::LoadPreset(const QString& name)
{
    const bool valveLoaded = LoadStage(*m_valve, kValveNumber, name) == 0;
    if (valveLoaded) {
        const FilterParams v = m_valve->GetParams();
        m_nParam[kExciter] = v[CTubeFilter::kMix];
        m_nParam[kBass] = v[CTubeFilter::kLowCut];
        m_nParam[kMids] = v[CTubeFilter::kMidCut];
        m_nParam[kTreble] = v[CTubeFilter::kHighCut];
    }
    const bool punchLoaded = LoadStage(*m_punch, kPunchNumber, name) == 0;
    if (punchLoaded) {
        const FilterParams p = m_punch->GetParams();
        m_punch->SetParams(p);  // so that what was loaded takes effect
        m_nParam[kLevel] = p[CEnhancerFilter::kInputTrim];
    }
    return valveLoaded || punchLoaded ? 0 : 1;
}

void CEzEnhanceFilter::SetKeepResidue(bool keepResidue)
{
    m_punch->SetKeepResidue(keepResidue);
    m_valve->SetKeepResidue(keepResidue);
}

bool CEzEnhanceFilter::TakeClipFlag()
{
    return m_valve->TakeClipFlag();
}
