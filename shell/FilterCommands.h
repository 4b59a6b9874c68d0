// shell/FilterCommands.h — the Filter, Effects and Forensics menu commands: each opens (or
// brings back) the one modeless dialog of a filter type. The six simple filters share one
// dialog between them. All filter commands are always enabled.
#pragma once
#include "WavorCommandIds.h"

#include <array>
#include <span>

struct FilterCommand {
    unsigned commandId;
    int filterType;
    bool sharedSimple;  // one window for the six simple filters
};

// clang-format off
inline constexpr std::array<FilterCommand, 37> kFilterCommands{{
    {AppCmd::kFileConversions,     0, false},
    {AppCmd::kAveraging,           2, true},
    {AppCmd::kMedian,              6, true},
    {AppCmd::kContinuousNoise,     8, false},
    {AppCmd::kBandPass,           11, true},
    {AppCmd::kHighPass,           12, true},
    {AppCmd::kNotch,              13, true},
    {AppCmd::kExpertImpulseNoise, 15, false},
    {AppCmd::kDynamicNoise,       18, false},
    {AppCmd::kLowPass,            19, true},
    {AppCmd::kGraphicEq10,        20, false},
    {AppCmd::kChangeSpeed,        21, false},
    {AppCmd::kHarmonicReject,     22, false},
    {AppCmd::kReverb,             23, false},
    {AppCmd::kValveAmplifier,     24, false},
    {AppCmd::kDynamicsProcessor,  25, false},
    {AppCmd::kParagraphicEq,      26, false},
    {AppCmd::kChannelBlender,     29, false},
    {AppCmd::kAdaptiveFilter,     30, false},
    {AppCmd::kBrickWallFilter,    31, false},
    {AppCmd::kPunchAndCrunch,     33, false},
    {AppCmd::kPolynomialFilter,   34, false},
    {AppCmd::kStretchAndSquish,   35, false},
    {AppCmd::kSpectralFilter,     36, false},
    {AppCmd::kDeClipper,          37, false},
    {AppCmd::kEzImpulseNoise,     43, false},
    {AppCmd::kFilterSweeper,      44, false},
    {AppCmd::kPlugInFilters,      45, false},
    {AppCmd::kGraphicEq20,        46, false},
    {AppCmd::kSpeechSeparation,   47, false},
    {AppCmd::kEzClean,            49, false},
    {AppCmd::kGraphicEq30,        51, false},
    {AppCmd::kEcho,               53, false},
    {AppCmd::kNarrowCrackle,      54, false},
    {AppCmd::kEzEnhancer,         55, false},
    {AppCmd::kPhonoPreamp,        57, false},
    {AppCmd::kEzForensics,        58, false},
}};
// clang-format on

// The row of a command id, or null.
const FilterCommand* FindFilterCommand(unsigned commandId);
