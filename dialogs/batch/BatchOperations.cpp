// dialogs/batch/BatchOperations.cpp — the batch editor's tables.
#include "BatchOperations.h"

#include <algorithm>
#include <array>

namespace {

// clang-format off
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

BatchKind BatchKindOf(int type)
{
    switch (type) {
        case FilterType::kMultiFilter:
            return BatchKind::kMultiFilter;
        case FilterType::kNormalise:
            return BatchKind::kNormalise;
        case FilterType::kConvertMp3ToWave:
        case FilterType::kConvertWaveToMp3:
        case FilterType::kConvertAiffToWave:
        case FilterType::kConvertWaveToAiff:
            return BatchKind::kConversion;
        case FilterType::kConcatenate:
            return BatchKind::kConcatenate;
        case FilterType::kChangeFormat:
            return BatchKind::kResample;
        case FilterType::kAutoLevel:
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
