// filters/factory/FilterFactory.cpp — the factory table and CreateFilter. The table lives in its
// own library, built after every filter family, so that one row can name any filter class; the
// declarations stay in filters/framework/FilterFactory.h, where callers include them.
#include "filters/framework/FilterFactory.h"

#include "filters/basic/AdaptiveFilter.h"
#include "filters/basic/AverageFilter.h"
#include "filters/basic/MarkSilenceFilter.h"
#include "filters/basic/MedianFilter.h"
#include "filters/basic/NotchFilter.h"
#include "filters/basic/PassFilter.h"
#include "filters/clicks/ClickFilter.h"
#include "filters/clicks/CrackleFilter.h"
#include "filters/clicks/DeClipperFilter.h"
#include "filters/composite/EzCleanFilter.h"
#include "filters/composite/EzClickFilter.h"
#include "filters/composite/EzEnhanceFilter.h"
#include "filters/composite/EzForensicFilter.h"
#include "filters/effects/BandEqFilter.h"
#include "filters/effects/BlenderFilter.h"
#include "filters/effects/CompressorFilter.h"
#include "filters/effects/EchoFilter.h"
#include "filters/effects/EnhancerFilter.h"
#include "filters/effects/EqFilter.h"
#include "filters/effects/FileConversionFilter.h"
#include "filters/effects/ParametricFilter.h"
#include "filters/effects/PluginFilter.h"
#include "filters/effects/PolyFilter.h"
#include "filters/effects/ReverbFilter.h"
#include "filters/effects/RiaaFilter.h"
#include "filters/effects/SweeperFilter.h"
#include "filters/effects/TubeFilter.h"
#include "filters/framework/FilterTypes.h"
#include "filters/framework/OvFilter.h"
#include "filters/frequency/AnalogFilter.h"
#include "filters/frequency/DssFilter.h"
#include "filters/frequency/FftGainFilter.h"
#include "filters/frequency/RealFirFilter.h"
#include "filters/hum/AutoHumFilter.h"
#include "filters/hum/HumFilter.h"
#include "filters/noise/AverageFFT.h"
#include "filters/noise/ContNoiseFilter.h"
#include "filters/tempo/PitchFilter.h"
#include "filters/tempo/StretchFilter.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>
#include <new>

namespace {

// One row per type id, ascending. A filter kind joins with one row here.
// clang-format off
constexpr FilterEntry kFilterTable[] = {
    {FilterType::kFileConversion,      FilterOutcome::kBuild,     &MakeFilter<CFileConversionFilter>},
    {FilterType::kAveraging,           FilterOutcome::kBuild,     &MakeFilter<CAverageFilter>},
    {FilterType::kIgnored3,            FilterOutcome::kUntouched, nullptr},
    {FilterType::kIgnored5,            FilterOutcome::kUntouched, nullptr},
    {FilterType::kMedian,              FilterOutcome::kBuild,     &MakeFilter<CMedianFilter>},
    {FilterType::kMedianSetup,         FilterOutcome::kBuild,     &MakeFilter<CMedianFilter>},
    {FilterType::kContinuousNoise,     FilterOutcome::kBuild,     &MakeFilter<CContNoiseFilter>},
    {FilterType::kAveragedSpectrum,    FilterOutcome::kBuild,     &MakeFilter<CAverageFFT>},
    {FilterType::kBandPass,            FilterOutcome::kBuild,     &MakeFilter<CBandpassFilter>},
    {FilterType::kHighPass,            FilterOutcome::kBuild,     &MakeFilter<CHighPassFilter>},
    {FilterType::kNotch,               FilterOutcome::kBuild,     &MakeFilter<CNotchFilter>},
    {FilterType::kExpertImpulse,       FilterOutcome::kBuild,     &MakeFilter<CClickFilter>},
    {FilterType::kIgnored16,           FilterOutcome::kUntouched, nullptr},
    {FilterType::kDynamicNoise,        FilterOutcome::kBuild,     &MakeFilter<CAnalogFilter>},
    {FilterType::kLowPass,             FilterOutcome::kBuild,     &MakeFilter<CLowPassFilter>},
    {FilterType::kGraphicEq10,         FilterOutcome::kBuild,     &MakeFilter<CEqFilter>},
    {FilterType::kChangeSpeed,         FilterOutcome::kBuild,     &MakeFilter<CPitchFilter>},
    {FilterType::kHarmonicReject,      FilterOutcome::kBuild,     &MakeFilter<CHumFilter>},
    {FilterType::kReverb,              FilterOutcome::kBuild,     &MakeFilter<CReverbFilter>},
    {FilterType::kValveAmplifier,      FilterOutcome::kBuild,     &MakeFilter<CTubeFilter>},
    {FilterType::kDynamics,            FilterOutcome::kBuild,     &MakeFilter<CCompressorFilter>},
    {FilterType::kParagraphicEq,       FilterOutcome::kBuild,     &MakeFilter<CParametricFilter>},
    {FilterType::kMarkSilence,         FilterOutcome::kBuild,     &MakeFilter<CMarkSilenceFilter>},
    {FilterType::kChannelBlender,      FilterOutcome::kBuild,     &MakeFilter<CBlenderFilter>},
    {FilterType::kAdaptive,            FilterOutcome::kBuild,     &MakeFilter<CAdaptiveFilter>},
    {FilterType::kBrickWall,           FilterOutcome::kBuild,     &MakeFilter<CRealFirFilter>},
    {FilterType::kNormalise,           FilterOutcome::kNoObject,  nullptr},
    {FilterType::kPunchAndCrunch,      FilterOutcome::kBuild,     &MakeFilter<CEnhancerFilter>},
    {FilterType::kPolynomial,          FilterOutcome::kBuild,     &MakeFilter<CPolyFilter>},
    {FilterType::kStretchAndSquish,    FilterOutcome::kBuild,     &MakeFilter<CStretchFilter>},
    {FilterType::kSpectral,            FilterOutcome::kBuild,     &MakeFilter<CSpectralFilter>},
    {FilterType::kDeClipper,           FilterOutcome::kBuild,     &MakeFilter<CDeClipperFilter>},
    {FilterType::kEzImpulse,           FilterOutcome::kBuild,     &MakeFilter<CEzClickFilter>},
    {FilterType::kSweeper,             FilterOutcome::kBuild,     &MakeFilter<CSweeperFilter>},
    {FilterType::kPlugIns,             FilterOutcome::kBuild,     &MakeFilter<CDxPluginFilter>},
    {FilterType::kGraphicEq20,         FilterOutcome::kBuild,     &MakeFilter<CEq20Filter>},
    {FilterType::kSpectralSubtraction, FilterOutcome::kBuild,     &MakeFilter<CDssFilter>},
    {FilterType::kEzClean,             FilterOutcome::kBuild,     &MakeFilter<CEzCleanFilter>},
    {FilterType::kAutoHum,             FilterOutcome::kBuild,     &MakeFilter<CAutoHumFilter>},
    {FilterType::kGraphicEq30,         FilterOutcome::kBuild,     &MakeFilter<CEq30Filter>},
    {FilterType::kEcho,                FilterOutcome::kBuild,     &MakeFilter<CEchoFilter>},
    {FilterType::kNarrowCrackle,       FilterOutcome::kBuild,     &MakeFilter<CCrackleFilter>},
    {FilterType::kEzEnhancer,          FilterOutcome::kBuild,     &MakeFilter<CEzEnhanceFilter>},
    {FilterType::kPhonoPreamp,         FilterOutcome::kBuild,     &MakeFilter<CRiaaFilter>},
    {FilterType::kEzForensics,         FilterOutcome::kBuild,     &MakeFilter<CEzForensicFilter>},
};
// clang-format on

constexpr bool IsAscending()
{
    for (std::size_t i = 1; i < std::size(kFilterTable); ++i)
        if (kFilterTable[i - 1].type >= kFilterTable[i].type) return false;
    return true;
}
static_assert(IsAscending(), "factory rows must be ascending and unique by type id");

}  // namespace

std::span<const FilterEntry> FilterTable()
{
    return kFilterTable;
}

const FilterEntry* FindFilterEntry(int type)
{
    const auto it = std::lower_bound(std::begin(kFilterTable), std::end(kFilterTable), type,
                                     [](const FilterEntry& row, int id) { return row.type < id; });
    return it != std::end(kFilterTable) && it->type == type ? &*it : nullptr;
}

int CreateFilter(int type, COvFilter** filter)
{
    const FilterEntry* row = FindFilterEntry(type);
    if (row == nullptr || (row->outcome == FilterOutcome::kBuild && row->make == nullptr)) {
        ShowMessageId(kStringNoFilterSelected, Msg::Ok);
        return 0;
    }
    switch (row->outcome) {
        case FilterOutcome::kUntouched:
            return 1;
        case FilterOutcome::kNoObject:
            *filter = nullptr;
            return 1;
        case FilterOutcome::kBuild:
            break;
    }
    try {
        *filter = row->make();
    } catch (const std::bad_alloc&) {
        *filter = nullptr;
    }
    return *filter != nullptr ? 1 : 0;
}
