// filters/framework/FilterTypes.cpp — the titles of the filter windows by type id.
#include "FilterTypes.h"

#include <algorithm>
#include <iterator>

namespace {

// Turns a filter type id into fixed window title text by searching a constant table from the top;
// no state is kept between calls. The wording is independent of the batch and multi-filter lists:
// type 47 is "Dynamic Spectral Subtraction" here and "DSS" in both of those. Two ids may share a
// title, as the median filter and its set-up do, so a title does not identify a type.
struct TitleRow {
    int type;
    // Points to a string literal, so the text is never freed and a returned title stays valid for
    // the whole run of the program.
    const char* title;
};

// clang-format off
constexpr TitleRow kTitles[] = {
    {FilterType::kFileConversion,       "File Conversion"},
    {FilterType::kAveraging,            "Averaging Filter"},
    {FilterType::kMedian,               "Median Filter"},
    {FilterType::kMedianSetup,          "Median Filter"},
    {FilterType::kContinuousNoise,      "Continuous Noise Filter"},
    {FilterType::kBandPass,             "Band Pass Filter"},
    {FilterType::kHighPass,             "High Pass Filter"},
    {FilterType::kNotch,                "Notch Filter"},
    {FilterType::kExpertImpulse,        "Expert Impulse Filter"},
    {FilterType::kDynamicNoise,         "Dynamic Noise Filter"},
    {FilterType::kLowPass,              "Low Pass Filter"},
    {FilterType::kGraphicEq10,          "10 Band Graphic EQ"},
    {FilterType::kChangeSpeed,          "Change Speed"},
    {FilterType::kHarmonicReject,       "Harmonic Reject Filter"},
    {FilterType::kReverb,               "Reverb"},
    {FilterType::kValveAmplifier,       "Virtual Valve Amplifier"},
    {FilterType::kDynamics,             "Dynamics Processor"},
    {FilterType::kParagraphicEq,        "Paragraphic EQ"},
    {FilterType::kMultiFilter,          "Multi-Filter"},
    {FilterType::kChannelBlender,       "Channel Blender"},
    {FilterType::kAdaptive,             "Adaptive Filter"},
    {FilterType::kBrickWall,            "Brick Wall Filter"},
    {FilterType::kPunchAndCrunch,       "Punch & Crunch"},
    {FilterType::kPolynomial,           "Polynomial Filter"},
    {FilterType::kStretchAndSquish,     "Stretch & Squish (Pitch and Tempo Change)"},
    {FilterType::kSpectral,             "Spectral Filter"},
    {FilterType::kDeClipper,            "De-Clipper"},
    {FilterType::kEzImpulse,            "EZ Impulse Noise Filter"},
    {FilterType::kSweeper,              "Filter Sweeper"},
    {FilterType::kPlugIns,              "LADSPA Plugins"},
    {FilterType::kGraphicEq20,          "20 Band Graphic EQ"},
    {FilterType::kSpectralSubtraction,  "Dynamic Spectral Subtraction"},
    {FilterType::kEzClean,              "EZ Clean"},
    {FilterType::kGraphicEq30,          "30 Band Graphic EQ"},
    {FilterType::kEcho,                 "Echo"},
    {FilterType::kNarrowCrackle,        "Narrow Crackle Filter"},
    {FilterType::kEzEnhancer,           "EZ Enhancer"},
    {FilterType::kPhonoPreamp,          "Virtual Phono Preamp"},
    {FilterType::kEzForensics,          "EZ Forensics"},
};
// clang-format on

}  // namespace

// Pass the id of the window, not the one a filter object reports: a filter left at kUnset reports
// 0, which equals kFileConversion and would get the title "File Conversion".
const char* FilterWindowTitle(int type)
{
    const auto it = std::find_if(std::begin(kTitles), std::end(kTitles),
                                 [type](const TitleRow& row) { return row.type == type; });
    // Ids without a row, such as kNormalise (32), kAutoHum (50) or the chain's end nodes (-1 and
    // -2), end up here as null, so the caller has to test before making a string of it.
    return it != std::end(kTitles) ? it->title : nullptr;
}
