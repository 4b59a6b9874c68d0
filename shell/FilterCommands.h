// shell/FilterCommands.h — the Filter, Effects and Forensics menu commands: each opens (or
// brings back) the one modeless dialog of a filter type. The six simple filters share one
// dialog between them. All filter commands are always enabled.
#pragma once
#include "WavorCommandIds.h"
#include "filters/framework/FilterTypes.h"

#include <array>
#include <span>

// Ties each filter menu command to the filter type it opens and to whether that type lives in the
// shared window. The rows are compile-time constants, and FindFilterCommand searches them from the
// front by command id, handing out pointers into the table that stay valid for the whole run. The
// array's size is written out, so a new command needs both a row and a higher count: an extra row
// alone doesn't compile, while a count that is too high leaves zero-filled rows at the end.
struct FilterCommand {
    // The search key. It has to be unique in the table, since the first match wins and a second
    // row with the same id would never be found.
    unsigned commandId;
    // Numbered independently of commandId; only the row joins the two, and both are plain
    // integers, so the compiler can't notice a wrong pairing.
    int filterType;
    // True for averaging, median, band pass, high pass, notch and low pass; the graphic
    // equalizers, for instance, hold false because they don't use that window.
    bool sharedSimple;  // one window for the six simple filters
};

// clang-format off
inline constexpr std::array<FilterCommand, 37> kFilterCommands{{
    {AppCmd::kFileConversions,    FilterType::kFileConversion,      false},
    {AppCmd::kAveraging,          FilterType::kAveraging,           true},
    {AppCmd::kMedian,             FilterType::kMedian,              true},
    {AppCmd::kContinuousNoise,    FilterType::kContinuousNoise,     false},
    {AppCmd::kBandPass,           FilterType::kBandPass,            true},
    {AppCmd::kHighPass,           FilterType::kHighPass,            true},
    {AppCmd::kNotch,              FilterType::kNotch,               true},
    {AppCmd::kExpertImpulseNoise, FilterType::kExpertImpulse,       false},
    {AppCmd::kDynamicNoise,       FilterType::kDynamicNoise,        false},
    {AppCmd::kLowPass,            FilterType::kLowPass,             true},
    {AppCmd::kGraphicEq10,        FilterType::kGraphicEq10,         false},
    {AppCmd::kChangeSpeed,        FilterType::kChangeSpeed,         false},
    {AppCmd::kHarmonicReject,     FilterType::kHarmonicReject,      false},
    {AppCmd::kReverb,             FilterType::kReverb,              false},
    {AppCmd::kValveAmplifier,     FilterType::kValveAmplifier,      false},
    {AppCmd::kDynamicsProcessor,  FilterType::kDynamics,            false},
    {AppCmd::kParagraphicEq,      FilterType::kParagraphicEq,       false},
    {AppCmd::kChannelBlender,     FilterType::kChannelBlender,      false},
    {AppCmd::kAdaptiveFilter,     FilterType::kAdaptive,            false},
    {AppCmd::kBrickWallFilter,    FilterType::kBrickWall,           false},
    {AppCmd::kPunchAndCrunch,     FilterType::kPunchAndCrunch,      false},
    {AppCmd::kPolynomialFilter,   FilterType::kPolynomial,          false},
    {AppCmd::kStretchAndSquish,   FilterType::kStretchAndSquish,    false},
    {AppCmd::kSpectralFilter,     FilterType::kSpectral,            false},
    {AppCmd::kDeClipper,          FilterType::kDeClipper,           false},
    {AppCmd::kEzImpulseNoise,     FilterType::kEzImpulse,           false},
    {AppCmd::kFilterSweeper,      FilterType::kSweeper,             false},
    {AppCmd::kPlugInFilters,      FilterType::kPlugIns,             false},
    {AppCmd::kGraphicEq20,        FilterType::kGraphicEq20,         false},
    {AppCmd::kSpeechSeparation,   FilterType::kSpectralSubtraction, false},
    {AppCmd::kEzClean,            FilterType::kEzClean,             false},
    {AppCmd::kGraphicEq30,        FilterType::kGraphicEq30,         false},
    {AppCmd::kEcho,               FilterType::kEcho,                false},
    {AppCmd::kNarrowCrackle,      FilterType::kNarrowCrackle,       false},
    {AppCmd::kEzEnhancer,         FilterType::kEzEnhancer,          false},
    {AppCmd::kPhonoPreamp,        FilterType::kPhonoPreamp,         false},
    {AppCmd::kEzForensics,        FilterType::kEzForensics,         false},
}};
// clang-format on

// The row of a command id, or null.
const FilterCommand* FindFilterCommand(unsigned commandId);
