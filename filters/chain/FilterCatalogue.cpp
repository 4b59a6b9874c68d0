// filters/chain/FilterCatalogue.cpp — the catalogue rows.
#include "FilterCatalogue.h"

namespace {

// clang-format off
constexpr FilterCatalogueRow kCatalogueRows[] = {
    {20, 238, "10 Band Graphic Eq"},    {46, 441, "20 Band Graphic EQ"},
    {51, 460, "30 Band Graphic EQ"},    {30, 269, "Adaptive"},
    {2,  229, "Averaging"},             {11, 231, "Band Pass"},
    {31, 268, "Brick Wall"},            {29, 257, "Channel Blender"},
    {8,  234, "Continuous Noise"},      {37, 422, "De-Clipper"},
    {45, 435, "LADSPA"},                {47, 444, "DSS"},
    {18, 236, "Dynamic Noise"},         {25, 233, "Dynamics Processor"},
    {53, 494, "Echo"},                  {15, 225, "Expert Impulse Noise"},
    {49, 461, "EZ-Clean"},              {55, 645, "EZ-Enhancer"},
    {43, 421, "EZ-Impulse Noise"},      {0,  237, "File Conversion"},
    {22, 239, "Harmonic Reject"},       {12, 240, "High Pass"},
    {19, 241, "Low Pass"},              {6,  242, "Median"},
    {13, 243, "Notch"},                 {54, 655, "Narrow Crackle"},
    {26, 244, "Paragraphic Eq"},        {57, 646, "Phono Preamp"},
    {34, 424, "Polynomial"},            {33, 279, "Punch and Crunch"},
    {23, 246, "Reverb"},                {36, 423, "Spectral"},
    {24, 245, "Virtual Valve"},         {-1, 251, "Input"},
    {-2, 252, "Output"},
};
// clang-format on

}  // namespace

std::span<const FilterCatalogueRow> FilterCatalogue()
{
    return kCatalogueRows;
}

int CatalogueRowOfType(int type)
{
    for (int row = 0; row < int(std::size(kCatalogueRows)); ++row)
        if (kCatalogueRows[row].type == type) return row;
    return -1;
}
