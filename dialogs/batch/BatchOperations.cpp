// dialogs/batch/BatchOperations.cpp — the batch editor's tables.
#include "BatchOperations.h"

#include <algorithm>
#include <array>

namespace {

// clang-format off
constexpr FILTERTYPEINFO kBatchRows[kBatchOperationCount] = {
    {20, 238, "10 Band Graphic EQ"},            {46, 441, "20 Band Graphic EQ"},
    {51, 460, "30 Band Graphic EQ"},            {30, 269, "Adaptive Filter"},
    {52, 462, "Auto Leveling"},                 {2,  229, "Averaging Filter"},
    {11, 231, "Band Pass Filter"},              {31, 268, "Brick Wall Filter"},
    {29, 257, "Channel Blender"},               {48, 463, "Change Sample rate or resolution"},
    {21, 232, "Change Speed"},                  {42, 418, "Concatenate Files"},
    {8,  234, "Continuous Noise Filter"},       {40, 419, "Convert AIFF->Wave"},
    {38, 416, "Convert MP3->Wave"},             {41, 420, "Convert Wave->AIFF"},
    {39, 417, "Convert Wave->MP3"},             {37, 422, "De-Clipper"},
    {45, 435, "LADSPA Plugins"},                {47, 444, "DSS"},
    {18, 236, "Dynamic Noise Filter"},          {25, 233, "Dynamics Processor"},
    {53, 494, "Echo"},                          {15, 225, "Expert Impulse Noise Filter"},
    {49, 461, "EZ-Clean Filter"},               {55, 645, "EZ-Enhancer"},
    {58, 647, "EZ-Forensics"},                  {43, 421, "EZ-Impulse Noise Filter"},
    {0,  237, "File Conversions"},              {44, 440, "Filter Sweeper"},
    {22, 239, "Harmonic Reject"},               {12, 240, "High Pass Filter"},
    {19, 241, "Low Pass Filter"},               {6,  242, "Median Filer"},
    {28, 258, "MultiFilter"},                   {54, 655, "Narrow-Crackle Filter"},
    {13, 243, "Notch Filter"},                  {32, 275, "Normalize"},
    {26, 244, "Paragraphic Equalizer"},         {57, 646, "Phono Preamp"},
    {34, 424, "Polynomial Filter"},             {33, 279, "Punch and Crunch"},
    {23, 246, "Reverb"},                        {36, 423, "Spectral Filter"},
    {35, 425, "Stretch and Squish"},            {24, 245, "Virtual Valve Amplifier"},
};
constexpr int kBatchBitRates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
// clang-format on

constexpr int kBatchRates[] = {11025, 22050, 44100, 48000, 96000, 192000};
constexpr BatchOutputFormat kBatchGroups[] = {
    {8, 0, 1}, {16, 0, 0}, {16, 0, 1}, {16, 0, 2}, {24, 0, 0}};

constexpr std::array<BatchOutputFormat, 30> MakeBatchFormats()
{
    std::array<BatchOutputFormat, 30> rows{};
    size_t i = 0;
    for (const BatchOutputFormat& group : kBatchGroups)
        for (const int rate : kBatchRates) rows[i++] = {group.bits, rate, group.dither};
    return rows;
}
constexpr std::array<BatchOutputFormat, 30> kBatchFormats = MakeBatchFormats();

}  // namespace

std::span<const FILTERTYPEINFO> BatchOperations()
{
    return kBatchRows;
}

BatchKind BatchKindOf(int type)
{
    switch (type) {
        case kBatchMultiFilter:
            return BatchKind::kMultiFilter;
        case kBatchNormalise:
            return BatchKind::kNormalise;
        case kBatchMp3ToWave:
        case kBatchWaveToMp3:
        case kBatchAiffToWave:
        case kBatchWaveToAiff:
            return BatchKind::kConversion;
        case kBatchConcatenate:
            return BatchKind::kConcatenate;
        case kBatchResample:
            return BatchKind::kResample;
        case kBatchAutoLevel:
            return BatchKind::kAutoLevel;
        default:
            return BatchKind::kFilter;
    }
}

bool BatchHasNoSettings(int type)
{
    const BatchKind kind = BatchKindOf(type);
    return kind != BatchKind::kFilter && kind != BatchKind::kMultiFilter;
}

std::span<const int> BatchMp3BitRates()
{
    return kBatchBitRates;
}

std::span<const BatchOutputFormat> BatchOutputFormats()
{
    return kBatchFormats;
}

QStringList BatchBitRateEntries()
{
    QStringList entries;
    for (const int rate : kBatchBitRates)
        entries << (rate == 0 ? QStringLiteral("Use Default") : QStringLiteral("%1kBps").arg(rate));
    return entries;
}

QStringList BatchFormatEntries()
{
    static const char* const kDitherNames[] = {"No Dither", "Flat Dither", "Triangle Dither",
                                               "Shaped Dither"};
    QStringList entries;
    for (const BatchOutputFormat& f : kBatchFormats)
        entries << QStringLiteral("%1bits, %2kHz, %3")
                       .arg(f.bits)
                       .arg(f.rate / 1000)
                       .arg(QLatin1String(kDitherNames[std::clamp(f.dither, 0, 3)]));
    return entries;
}
