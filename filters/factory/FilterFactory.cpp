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
    { 0, FilterOutcome::kBuild,     &MakeFilter<CFileConversionFilter>},
    { 2, FilterOutcome::kBuild,     &MakeFilter<CAverageFilter>},
    { 3, FilterOutcome::kUntouched, nullptr},
    { 5, FilterOutcome::kUntouched, nullptr},
    { 6, FilterOutcome::kBuild,     &MakeFilter<CMedianFilter>},
    { 7, FilterOutcome::kBuild,     &MakeFilter<CMedianFilter>},
    { 8, FilterOutcome::kBuild,     &MakeFilter<CContNoiseFilter>},
    { 9, FilterOutcome::kBuild,     &MakeFilter<CAverageFFT>},
    {11, FilterOutcome::kBuild,     &MakeFilter<CBandpassFilter>},
    {12, FilterOutcome::kBuild,     &MakeFilter<CHighPassFilter>},
    {13, FilterOutcome::kBuild,     &MakeFilter<CNotchFilter>},
    {15, FilterOutcome::kBuild,     &MakeFilter<CClickFilter>},
    {16, FilterOutcome::kUntouched, nullptr},
    {18, FilterOutcome::kBuild,     &MakeFilter<CAnalogFilter>},
    {19, FilterOutcome::kBuild,     &MakeFilter<CLowPassFilter>},
    {20, FilterOutcome::kBuild,     &MakeFilter<CEqFilter>},
    {21, FilterOutcome::kBuild,     &MakeFilter<CPitchFilter>},
    {22, FilterOutcome::kBuild,     &MakeFilter<CHumFilter>},
    {23, FilterOutcome::kBuild,     &MakeFilter<CReverbFilter>},
    {24, FilterOutcome::kBuild,     &MakeFilter<CTubeFilter>},
    {25, FilterOutcome::kBuild,     &MakeFilter<CCompressorFilter>},
    {26, FilterOutcome::kBuild,     &MakeFilter<CParametricFilter>},
    {27, FilterOutcome::kBuild,     &MakeFilter<CMarkSilenceFilter>},
    {29, FilterOutcome::kBuild,     &MakeFilter<CBlenderFilter>},
    {30, FilterOutcome::kBuild,     &MakeFilter<CAdaptiveFilter>},
    {31, FilterOutcome::kBuild,     &MakeFilter<CRealFirFilter>},
    {32, FilterOutcome::kNoObject,  nullptr},
    {33, FilterOutcome::kBuild,     &MakeFilter<CEnhancerFilter>},
    {34, FilterOutcome::kBuild,     &MakeFilter<CPolyFilter>},
    {35, FilterOutcome::kBuild,     &MakeFilter<CStretchFilter>},
    {36, FilterOutcome::kBuild,     &MakeFilter<CSpectralFilter>},
    {37, FilterOutcome::kBuild,     &MakeFilter<CDeClipperFilter>},
    {43, FilterOutcome::kBuild,     &MakeFilter<CEzClickFilter>},
    {44, FilterOutcome::kBuild,     &MakeFilter<CSweeperFilter>},
    {45, FilterOutcome::kBuild,     &MakeFilter<CDxPluginFilter>},
    {46, FilterOutcome::kBuild,     &MakeFilter<CEq20Filter>},
    {47, FilterOutcome::kBuild,     &MakeFilter<CDssFilter>},
    {49, FilterOutcome::kBuild,     &MakeFilter<CEzCleanFilter>},
    {50, FilterOutcome::kBuild,     &MakeFilter<CAutoHumFilter>},
    {51, FilterOutcome::kBuild,     &MakeFilter<CEq30Filter>},
    {53, FilterOutcome::kBuild,     &MakeFilter<CEchoFilter>},
    {54, FilterOutcome::kBuild,     &MakeFilter<CCrackleFilter>},
    {55, FilterOutcome::kBuild,     &MakeFilter<CEzEnhanceFilter>},
    {57, FilterOutcome::kBuild,     &MakeFilter<CRiaaFilter>},
    {58, FilterOutcome::kBuild,     &MakeFilter<CEzForensicFilter>},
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
