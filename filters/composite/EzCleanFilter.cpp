// filters/composite/EzCleanFilter.cpp — the four stages of EZ Clean and their settings.
#include "EzCleanFilter.h"

#include "filters/clicks/ClickFilter.h"
#include "filters/framework/FilterTypes.h"
#include "filters/hum/AutoHumFilter.h"
#include "filters/noise/ContNoiseFilter.h"

namespace {

constexpr int kEzCleanHistory = 1024, kEzCleanLookahead = 1024;

}  // namespace

CEzCleanFilter::CEzCleanFilter() : CCompositeFilter(kEzCleanHistory, kEzCleanLookahead)
{
    SetIdentity(FilterType::kEzClean, "EzClean", "EzClean");
    m_scratch = AddStage<CClickFilter>();
    m_crackle = AddStage<CClickFilter>();
    m_hum = AddStage<CAutoHumFilter>();
    m_noise = AddStage<CContNoiseFilter>();
    AddBuffer(4096, 4096);           // S1 to S2
    AddBuffer(4096, 4096);           // S2 to hum
    AddBuffer(20480, 16384, 16384);  // hum to noise
    m_nParam[kScratch] = 10;
    m_nParam[kCrackle] = 60;
    m_nParam[kHiss] = 1;
}

void CEzCleanFilter::SetStages(const FilterParams& p, int predict, int noiseRelease)
{
    const int32_t scratch = StageValue(10250, -10, p[kScratch]);
    const int32_t crackle = StageValue(1000, -1, p[kCrackle], 10) + 10;
    m_scratch->SetParams({scratch, 7, 3, 0, 0, predict, 0, 0, 0, 0, 0});
    m_crackle->SetParams({0, 13, 1, 0, crackle, predict, 0, 0, 0, 0, 0});
    m_noise->SetParams({10, noiseRelease, p[kHiss], 4096, 50, 12, 2, 0, 0, 0, 0});
    m_hum->SetParams({p[kHum], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

int CEzCleanFilter::SetParams(const FilterParams& params)
{
    COvFilter::SetParams(params);
    SetStages(params, 1, 250);
    return 0;
}

int CEzCleanFilter::LoadPreset(const QString& name)
{
    FilterParams values{};
    int count = kParamCount;
    if (LoadPresetInts(name, values.data(), count) != 0) return 1;
    for (int i = kScratch; i <= kHum; ++i) m_nParam[std::size_t(i)] = values[std::size_t(i)];
    SetStages(m_nParam, m_nParam[kHiss], 10);
    return 0;
}

int CEzCleanFilter::Begin(CWaveBuffer& input, CWaveBuffer& output)
{
    StartWithoutNoisePrint(*m_noise);
    return CCompositeFilter::Begin(input, output);
}

void CEzCleanFilter::SetKeepResidue(bool keepResidue)
{
    m_noise->SetKeepResidue(keepResidue);
}

CEzCleanFilter::Activity CEzCleanFilter::TakeActivity()
{
    Activity a;
    a.scratch = m_scratch->GetFixedCount();
    a.crackle = m_crackle->GetFixedCount();
    a.hiss = m_noise->GetAverageGain();
    a.hum = m_hum->GetHumLevel();
    m_scratch->ResetFixedCount();
    m_crackle->ResetFixedCount();
    return a;
}

// While the window runs the filter, the click counts restart every 100 ms.
void CEzCleanFilter::AfterBlock()
{
    if (!m_bRunning || m_pDialog == nullptr || !m_dwLastReport.Due()) return;
    m_scratch->ResetFixedCount();
    m_crackle->ResetFixedCount();
}
