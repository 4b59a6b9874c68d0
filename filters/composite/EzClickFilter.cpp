// filters/composite/EzClickFilter.cpp — the three stages of EZ Impulse and the window's rates.
#include "EzClickFilter.h"

#include "EzClickDialogLink.h"
#include "filters/clicks/ClickFilter.h"
#include "filters/clicks/CrackleFilter.h"
#include "filters/framework/FilterDialogLink.h"
#include "filters/framework/FilterTypes.h"

namespace {

constexpr int kEzClickHistory = 1024, kEzClickLookahead = 1024;

}  // namespace

CEzClickFilter::CEzClickFilter() : CCompositeFilter(kEzClickHistory, kEzClickLookahead)
{
    SetIdentity(FilterType::kEzImpulse, "EzImpulse", "EzImpulse");
    m_scratch = AddStage<CClickFilter>();
    m_crackle = AddStage<CClickFilter>();
    m_narrow = AddStage<CCrackleFilter>();
    AddBuffer(4096, 4096);  // S1 to S2
    AddBuffer(4096, 4096);  // S2 to narrow crackle
    m_nParam[kScratch] = 4000;
    m_nParam[kCrackle] = 60;
    m_nParam[kPredictAlways] = 1;
}

void CEzClickFilter::SetStages(const FilterParams& p, int narrowDivisor)
{
    const int predict = p[kPredictAlways];
    const int32_t scratch = StageValue(10050, -10, p[kScratch]);
    const int32_t crackle = StageValue(1000, -1, p[kCrackle], 10);
    const int32_t narrow = StageValue(1000, -1, p[kNarrowCrackle], narrowDivisor);
    m_scratch->SetParams({scratch, 7, 3, 0, 0, predict, 0, 0, 0, 0, 0});
    m_crackle->SetParams({0, 13, 1, 0, crackle, predict, 0, 0, 0, 0, 0});
    m_narrow->SetParams({narrow, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

int CEzClickFilter::SetParams(const FilterParams& params)
{
    COvFilter::SetParams(params);
    SetStages(params, 5);
    return 0;
}

int CEzClickFilter::LoadPreset(const QString& name)
{
    FilterParams values{};
    int count = kParamCount;
    if (LoadPresetInts(name, values.data(), count) != 0) return 1;
    for (int i = kScratch; i <= kNarrowCrackle; ++i)
        m_nParam[std::size_t(i)] = values[std::size_t(i)];
    SetStages(m_nParam, 10);
    return 0;
}

void CEzClickFilter::SetChannelFlags(bool leftOnly, bool rightOnly)
{
    COvFilter::SetChannelFlags(leftOnly, rightOnly);
    for (const auto& stage : m_stages) stage->SetChannelFlags(leftOnly, rightOnly);
}

void CEzClickFilter::AfterBlock()
{
    if (!m_bRunning || m_pDialog == nullptr || !m_dwLastReport.Due()) return;
    auto* link = dynamic_cast<IEzClickRatesLink*>(m_pDialog);
    if (link == nullptr) return;
    link->ShowClickRates(m_scratch->GetFixedCount(), m_crackle->GetFixedCount(),
                         m_narrow->TakeEventCount());
    m_scratch->ResetFixedCount();
    m_crackle->ResetFixedCount();
}
