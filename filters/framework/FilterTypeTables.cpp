// filters/framework/FilterTypeTables.cpp — the rows of the batch and multi-filter type lists.
#include "FilterTypeTables.h"

#include <algorithm>

namespace {

// clang-format off
constexpr FILTERTYPEINFO kBatchOperationTypes[] = {
    {20, 238, 0, "10 Band Graphic EQ"},
    {46, 441, 0, "20 Band Graphic EQ"},
    {51, 460, 0, "30 Band Graphic EQ"},
    {30, 269, 0, "Adaptive Filter"},
    {52, 462, 0, "Auto Leveling"},
    { 2, 229, 0, "Averaging Filter"},
    {11, 231, 0, "Band Pass Filter"},
    {31, 268, 0, "Brick Wall Filter"},
    {29, 257, 0, "Channel Blender"},
    {48, 445, 0, "Change Sample rate or resolution"},
    {21, 247, 0, "Change Speed"},
    {42, 418, 0, "Concatenate Files"},
    { 8, 234, 0, "Continuous Noise Filter"},
    {40, 410, 0, "Convert AIFF->Wave"},
    {38, 408, 0, "Convert MP3->Wave"},
    {41, 412, 0, "Convert Wave->AIFF"},
    {39, 472, 0, "Convert Wave->MP3"},
    {37, 422, 0, "De-Clipper"},
    {45, 435, 0, "LADSPA Plugins"},
    {47, 444, 0, "DSS"},
    {18, 236, 0, "Dynamic Noise Filter"},
    {25, 233, 0, "Dynamics Processor"},
    {53, 494, 0, "Echo"},
    {15, 225, 0, "Expert Impulse Noise Filter"},
    {49, 461, 0, "EZ-Clean Filter"},
    {55, 645, 0, "EZ-Enhancer"},
    {58, 724, 0, "EZ-Forensics"},
    {43, 421, 0, "EZ-Impulse Noise Filter"},
    { 0, 237, 0, "File Conversions"},
    {44, 432, 0, "Filter Sweeper"},
    {22, 239, 0, "Harmonic Reject"},
    {12, 240, 0, "High Pass Filter"},
    {19, 241, 0, "Low Pass Filter"},
    { 6, 242, 0, "Median Filer"},
    {28, 258, 0, "MultiFilter"},
    {54, 655, 0, "Narrow-Crackle Filter"},
    {13, 243, 0, "Notch Filter"},
    {32, 275, 0, "Normalize"},
    {26, 244, 0, "Paragraphic Equalizer"},
    {57, 646, 0, "Phono Preamp"},
    {34, 424, 0, "Polynomial Filter"},
    {33, 279, 0, "Punch and Crunch"},
    {23, 246, 0, "Reverb"},
    {36, 423, 0, "Spectral Filter"},
    {35, 431, 0, "Stretch and Squish"},
    {24, 245, 0, "Virtual Valve Amplifier"},
};

constexpr FILTERTYPEINFO kMultiFilterTypes[] = {
    {20, 238, 0, "10 Band Graphic Eq"},
    {46, 441, 0, "20 Band Graphic EQ"},
    {51, 460, 0, "30 Band Graphic EQ"},
    {30, 269, 0, "Adaptive"},
    { 2, 229, 0, "Averaging"},
    {11, 231, 0, "Band Pass"},
    {31, 268, 0, "Brick Wall"},
    {29, 257, 0, "Channel Blender"},
    { 8, 234, 0, "Continuous Noise"},
    {37, 422, 0, "De-Clipper"},
    {45, 435, 0, "LADSPA"},
    {47, 444, 0, "DSS"},
    {18, 236, 0, "Dynamic Noise"},
    {25, 233, 0, "Dynamics Processor"},
    {53, 494, 0, "Echo"},
    {15, 225, 0, "Expert Impulse Noise"},
    {49, 461, 0, "EZ-Clean"},
    {55, 645, 0, "EZ-Enhancer"},
    {43, 421, 0, "EZ-Impulse Noise"},
    { 0, 237, 0, "File Conversion"},
    {22, 239, 0, "Harmonic Reject"},
    {12, 240, 0, "High Pass"},
    {19, 241, 0, "Low Pass"},
    { 6, 242, 0, "Median"},
    {13, 243, 0, "Notch"},
    {54, 655, 0, "Narrow Crackle"},
    {26, 244, 0, "Paragraphic Eq"},
    {57, 646, 0, "Phono Preamp"},
    {34, 424, 0, "Polynomial"},
    {33, 279, 0, "Punch and Crunch"},
    {23, 246, 0, "Reverb"},
    {36, 423, 0, "Spectral"},
    {24, 245, 0, "Virtual Valve"},
    {-1, 251, 0, "Input"},
    {-2, 252, 0, "Output"},
};
// clang-format on

static_assert(std::size(kBatchOperationTypes) == 46);
static_assert(std::size(kMultiFilterTypes) == 35);

}  // namespace

std::span<const FILTERTYPEINFO> BatchOperationTypes()
{
    return kBatchOperationTypes;
}

std::span<const FILTERTYPEINFO> MultiFilterTypes()
{
    return kMultiFilterTypes;
}

const FILTERTYPEINFO* FindTypeInfo(std::span<const FILTERTYPEINFO> list, int type)
{
    const auto it = std::find_if(list.begin(), list.end(),
                                 [type](const FILTERTYPEINFO& row) { return row.type == type; });
    return it == list.end() ? nullptr : &*it;
}
