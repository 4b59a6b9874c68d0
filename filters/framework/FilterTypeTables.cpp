// filters/framework/FilterTypeTables.cpp — the rows of the batch and multi-filter type lists.
#include "FilterTypeTables.h"

#include "FilterTypes.h"

#include <algorithm>

namespace {

// clang-format off
constexpr FILTERTYPEINFO kBatchOperationTypes[] = {
    {FilterType::kGraphicEq10,         238, 0, "10 Band Graphic EQ"},
    {FilterType::kGraphicEq20,         441, 0, "20 Band Graphic EQ"},
    {FilterType::kGraphicEq30,         460, 0, "30 Band Graphic EQ"},
    {FilterType::kAdaptive,            269, 0, "Adaptive Filter"},
    {FilterType::kAutoLevel,           462, 0, "Auto Leveling"},
    {FilterType::kAveraging,           229, 0, "Averaging Filter"},
    {FilterType::kBandPass,            231, 0, "Band Pass Filter"},
    {FilterType::kBrickWall,           268, 0, "Brick Wall Filter"},
    {FilterType::kChannelBlender,      257, 0, "Channel Blender"},
    {FilterType::kChangeFormat,        445, 0, "Change Sample rate or resolution"},
    {FilterType::kChangeSpeed,         247, 0, "Change Speed"},
    {FilterType::kConcatenate,         418, 0, "Concatenate Files"},
    {FilterType::kContinuousNoise,     234, 0, "Continuous Noise Filter"},
    {FilterType::kConvertAiffToWave,   410, 0, "Convert AIFF->Wave"},
    {FilterType::kConvertMp3ToWave,    408, 0, "Convert MP3->Wave"},
    {FilterType::kConvertWaveToAiff,   412, 0, "Convert Wave->AIFF"},
    {FilterType::kConvertWaveToMp3,    472, 0, "Convert Wave->MP3"},
    {FilterType::kDeClipper,           422, 0, "De-Clipper"},
    {FilterType::kPlugIns,             435, 0, "LADSPA Plugins"},
    {FilterType::kSpectralSubtraction, 444, 0, "DSS"},
    {FilterType::kDynamicNoise,        236, 0, "Dynamic Noise Filter"},
    {FilterType::kDynamics,            233, 0, "Dynamics Processor"},
    {FilterType::kEcho,                494, 0, "Echo"},
    {FilterType::kExpertImpulse,       225, 0, "Expert Impulse Noise Filter"},
    {FilterType::kEzClean,             461, 0, "EZ-Clean Filter"},
    {FilterType::kEzEnhancer,          645, 0, "EZ-Enhancer"},
    {FilterType::kEzForensics,         724, 0, "EZ-Forensics"},
    {FilterType::kEzImpulse,           421, 0, "EZ-Impulse Noise Filter"},
    {FilterType::kFileConversion,      237, 0, "File Conversions"},
    {FilterType::kSweeper,             432, 0, "Filter Sweeper"},
    {FilterType::kHarmonicReject,      239, 0, "Harmonic Reject"},
    {FilterType::kHighPass,            240, 0, "High Pass Filter"},
    {FilterType::kLowPass,             241, 0, "Low Pass Filter"},
    {FilterType::kMedian,              242, 0, "Median Filer"},
    {FilterType::kMultiFilter,         258, 0, "MultiFilter"},
    {FilterType::kNarrowCrackle,       655, 0, "Narrow-Crackle Filter"},
    {FilterType::kNotch,               243, 0, "Notch Filter"},
    {FilterType::kNormalise,           275, 0, "Normalize"},
    {FilterType::kParagraphicEq,       244, 0, "Paragraphic Equalizer"},
    {FilterType::kPhonoPreamp,         646, 0, "Phono Preamp"},
    {FilterType::kPolynomial,          424, 0, "Polynomial Filter"},
    {FilterType::kPunchAndCrunch,      279, 0, "Punch and Crunch"},
    {FilterType::kReverb,              246, 0, "Reverb"},
    {FilterType::kSpectral,            423, 0, "Spectral Filter"},
    {FilterType::kStretchAndSquish,    431, 0, "Stretch and Squish"},
    {FilterType::kValveAmplifier,      245, 0, "Virtual Valve Amplifier"},
};

// A row's index matters as much as its contents: CatalogueRowOfType returns it and a chain node
// remembers it, so inserting or moving a row changes what the later indices mean. The 33 filters
// come first, and the Input and Output nodes hold rows 33 and 34. Thirteen batch operations have
// no row here, among them the change of speed, the MP3 and AIFF conversions and the multi-filter
// itself. The order differs from the batch list as well: Notch stands before Narrow Crackle here
// and after it there, so an index into one list must not be used on the other.
constexpr FILTERTYPEINFO kMultiFilterTypes[] = {
    {FilterType::kGraphicEq10,         238, 0, "10 Band Graphic Eq"},
    {FilterType::kGraphicEq20,         441, 0, "20 Band Graphic EQ"},
    {FilterType::kGraphicEq30,         460, 0, "30 Band Graphic EQ"},
    {FilterType::kAdaptive,            269, 0, "Adaptive"},
    {FilterType::kAveraging,           229, 0, "Averaging"},
    {FilterType::kBandPass,            231, 0, "Band Pass"},
    {FilterType::kBrickWall,           268, 0, "Brick Wall"},
    {FilterType::kChannelBlender,      257, 0, "Channel Blender"},
    {FilterType::kContinuousNoise,     234, 0, "Continuous Noise"},
    {FilterType::kDeClipper,           422, 0, "De-Clipper"},
    {FilterType::kPlugIns,             435, 0, "LADSPA"},
    {FilterType::kSpectralSubtraction, 444, 0, "DSS"},
    {FilterType::kDynamicNoise,        236, 0, "Dynamic Noise"},
    {FilterType::kDynamics,            233, 0, "Dynamics Processor"},
    {FilterType::kEcho,                494, 0, "Echo"},
    {FilterType::kExpertImpulse,       225, 0, "Expert Impulse Noise"},
    {FilterType::kEzClean,             461, 0, "EZ-Clean"},
    {FilterType::kEzEnhancer,          645, 0, "EZ-Enhancer"},
    {FilterType::kEzImpulse,           421, 0, "EZ-Impulse Noise"},
    {FilterType::kFileConversion,      237, 0, "File Conversion"},
    {FilterType::kHarmonicReject,      239, 0, "Harmonic Reject"},
    {FilterType::kHighPass,            240, 0, "High Pass"},
    {FilterType::kLowPass,             241, 0, "Low Pass"},
    {FilterType::kMedian,              242, 0, "Median"},
    {FilterType::kNotch,               243, 0, "Notch"},
    {FilterType::kNarrowCrackle,       655, 0, "Narrow Crackle"},
    {FilterType::kParagraphicEq,       244, 0, "Paragraphic Eq"},
    {FilterType::kPhonoPreamp,         646, 0, "Phono Preamp"},
    {FilterType::kPolynomial,          424, 0, "Polynomial"},
    {FilterType::kPunchAndCrunch,      279, 0, "Punch and Crunch"},
    {FilterType::kReverb,              246, 0, "Reverb"},
    {FilterType::kSpectral,            423, 0, "Spectral"},
    {FilterType::kValveAmplifier,      245, 0, "Virtual Valve"},
    {kInputNodeType,                   251, 0, "Input"},
    {kOutputNodeType,                  252, 0, "Output"},
};
// clang-format on

static_assert(std::size(kBatchOperationTypes) == 46);
// The array takes its size from its rows while the header's constant is written by hand, so adding
// or removing a row without changing kMultiFilterTypeCount stops the build here.
static_assert(std::size(kMultiFilterTypes) == kMultiFilterTypeCount);
// The end-node rows are derived from the count alone (35 - 2 = 33 and 35 - 1 = 34). A filter
// appended after Output would keep the size check happy once the count was raised, but would fail
// here.
static_assert(kMultiFilterTypes[kCatalogueInputRow].type == kInputNodeType);
static_assert(kMultiFilterTypes[kCatalogueOutputRow].type == kOutputNodeType);

}  // namespace

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep the span or pointers to its rows.
std::span<const FILTERTYPEINFO> BatchOperationTypes()
{
    return kBatchOperationTypes;
}

// Hands out the same array that CatalogueRowOfType searches, so a row number from there indexes
// this span directly.
std::span<const FILTERTYPEINFO> MultiFilterTypes()
{
    return kMultiFilterTypes;
}

// Linear search from the top of the list. Neither table repeats a type id, so the first match is
// the only one. Type 0 is both kUnset and kFileConversion: a filter that reports no id of its own
// is found as the file conversion row.
const FILTERTYPEINFO* FindTypeInfo(std::span<const FILTERTYPEINFO> list, int type)
{
    const auto it = std::find_if(list.begin(), list.end(),
                                 [type](const FILTERTYPEINFO& row) { return row.type == type; });
    // The pointer goes into the storage behind the span, not to a copy, so it lasts as long as the
    // caller's list does.
    return it == list.end() ? nullptr : &*it;
}

// The result -1 means "not listed" and must not be confused with the type id -1 of the Input node:
// asking for type -1 gives row 33, while asking for kChangeSpeed (21) gives -1.
int CatalogueRowOfType(int type)
{
    const FILTERTYPEINFO* row = FindTypeInfo(kMultiFilterTypes, type);
    // The subtraction is valid only because the search ran over this same array. For kBandPass
    // (11) the match is the sixth row, so the result is 5.
    return row == nullptr ? -1 : int(row - std::begin(kMultiFilterTypes));
}
