// filters/composite/EzForensicFilter.cpp — spectral, adaptive or noise, dynamics.
#include "EzForensicFilter.h"

#include "engine/RunGlobals.h"
#include "engine/SystemInfo.h"
#include "filters/basic/AdaptiveFilter.h"
#include "filters/effects/CompressorFilter.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/FilterTypes.h"
#include "filters/frequency/FftGainFilter.h"
#include "filters/noise/ContNoiseFilter.h"

#include <cmath>

namespace {

constexpr int kSpectralHistory = 1024, kDynamicsLookahead = 0;
const QString kChainSection = QStringLiteral("Multifilter");

}  // namespace

CEzForensicFilter::CEzForensicFilter() : CCompositeFilter(kSpectralHistory, kDynamicsLookahead)
{
    SetIdentity(FilterType::kEzForensics, "EzForensics", "EzForensics");
    m_spectral = AddStage<CSpectralFilter>();
    m_adaptive = AddStage<CAdaptiveFilter>();
    m_noise = AddStage<CContNoiseFilter>();
    m_dynamics = AddStage<CCompressorFilter>();
    AddBuffer(20480, 16384, 16384);  // spectral to the middle stage
    AddBuffer(4096, 4096);           // the middle stage to dynamics
    m_nParam[0] = 10;
    m_nParam[1] = 60;
    m_nParam[2] = 1;
}

COvFilter& CEzForensicFilter::MiddleStage() const
{
    return m_bUseContNoise ? static_cast<COvFilter&>(*m_noise) : *m_adaptive;
}

std::vector<COvFilter*> CEzForensicFilter::Pipeline() const
{
    return {m_spectral, &MiddleStage(), m_dynamics};
}

int CEzForensicFilter::SetParams(const FilterParams& a)
{
    m_bUseContNoise = a[kSetSelector] != 0;
    FilterParams dynamics = m_dynamics->GetParams();
    dynamics[CCompressorFilter::kOutputLevel] = a[kSetOutputLevel];
    m_dynamics->SetParams(dynamics);
    m_dynamics->SetOutputEq(true, a[kSetEqHz], a[kSetEqGain] / 1000.0, a[kSetEqWidth] / 100.0);
    return 0;
}

void CEzForensicFilter::SetDialog(IFilterDialogLink* dialog)
{
    m_spectral->SetDialog(dialog);
    m_adaptive->SetDialog(dialog);
    m_dynamics->SetDialog(dialog);
    m_noise->SetDialog(nullptr);
    COvFilter::SetDialog(dialog);  // the window's filter is the composite
}

int CEzForensicFilter::Begin(CWaveBuffer& input, CWaveBuffer& output)
{
    m_dynamics->SetRunning(true);
    if (m_bUseContNoise) StartWithoutNoisePrint(*m_noise);
    return CCompositeFilter::Begin(input, output);
}

void CEzForensicFilter::SetKeepResidue(bool keepResidue)
{
    for (const auto& stage : m_stages) stage->SetKeepResidue(keepResidue);
}

void CEzForensicFilter::GetCurrentSpectrum(double* values, int n) const
{
    m_spectral->GetFrameSpectrum(values, n);
}

int CEzForensicFilter::SavePreset(const QString& name)
{
    if (name.isEmpty()) return 0;
    // A load picks the middle stage by the first value, so it names the stage saved as stage 2:
    // the selector, which SetParams changes without touching the composite's own values.
    FilterParams own = m_nParam;
    own[kUseContNoise] = m_bUseContNoise ? 1 : 0;
    SavePresetInts(name, own.data(), kParamCount);
    SaveStage(*m_spectral, 1, name);
    SaveStage(MiddleStage(), 2, name);
    SaveStage(*m_dynamics, 3, name);
    return 1;
}

// The composite's own values, or those a multi-filter chain of this folder stands for.
bool CEzForensicFilter::ReadOwnValues(const QString& name, FilterParams& values)
{
    values = {};
    int count = kParamCount;
    if (LoadPresetInts(name, values.data(), count) == 0) return true;
    SetSectionName(kChainSection);  // the same file, another section
    SetPresetFolder(m_strSection);
    values = {};
    count = kParamCount;
    const bool chain = LoadPresetInts(name, values.data(), count) == 0;
    SetSectionName(m_strSection);
    if (!chain) return false;
    values[kUseContNoise] = values[1] != kAdaptiveType ? 1 : 0;
    return true;
}

int CEzForensicFilter::LoadPreset(const QString& name)
{
    FilterParams values{};
    if (!ReadOwnValues(name, values)) return 1;
    const bool useContNoise = values[kUseContNoise] != 0;
    if (g_bRunActive && useContNoise != m_bUseContNoise) {
        StopProcessing();  // the running chain cannot change its middle stage
        PumpMessages();
    }
    for (int i = 0; i <= 4; ++i) m_nParam[std::size_t(i)] = values[std::size_t(i)];
    m_bUseContNoise = useContNoise;
    LoadStage(*m_spectral, 1, name);
    const int sizeCode = std::clamp(m_spectral->GetParams()[CSpectralFilter::kSizeCode], 0,
                                    CSpectralFilter::kMaxSizeCode);
    m_nParam[kSpectrumCount] = 1 << (sizeCode + 8);
    LoadStage(MiddleStage(), 2, name);
    LoadStage(*m_dynamics, 3, name);
    m_nParam[kOutputLevel] = m_dynamics->GetParams()[CCompressorFilter::kOutputLevel];
    return 0;
}
