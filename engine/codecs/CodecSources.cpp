// engine/codecs/CodecSources.cpp — the codec rows of the source table and the format conversion
// service (see CodecSources.h).
#include "CodecSources.h"

#include "Mp3Source.h"
#include "RateConversion.h"
#include "WmaSource.h"
#include "engine/FormatConversionService.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"

#include <iterator>

namespace {

std::unique_ptr<IWaveSource> OpenMp3Source(const QString& path, bool, int& result)
{
    return CMp3Source::Open(path, result);
}

// A WMA the reader cannot read is a damaged file to the user.
std::unique_ptr<IWaveSource> OpenWmaSource(const QString& path, bool, int& result)
{
    auto source = CWmaSource::Open(path, false, result);
    if (result == 1) result = kWaveErrOpen;
    return source;
}

// CWaveUtils' rate and bit-depth conversions stream through CFormatConversion.
class CodecFormatConversion final : public IFormatConversionService {
public:
    int Convert(CWaveBuffer& source, const FormatConversionOrder& order, const QString& destination,
                const QString& shownName) override
    {
        const WAVEFORMATEX out = CFormatConversion::OutputFormat(source.GetWaveFormat(), order.rate,
                                                                 order.bits, order.float32);
        return CFormatConversion(source, out, order.quality, order.dither)
            .Run(destination, order.piece, shownName);
    }
};

// clang-format off
constexpr WaveSourceEntry kCodecSources[] = {
    {CWaveUtils::kTypeMp3,  &OpenMp3Source, &GetMp3FileInfo},
    {CWaveUtils::kTypeWma,  &OpenWmaSource, &GetWmaFileInfo},
    {CWaveUtils::kTypeAiff, nullptr,        &GetAiffFileInfo},  // converted, never read directly
};
// clang-format on

}  // namespace

void InstallCodecSources()
{
    RegisterWaveSources(kCodecSources, std::size(kCodecSources));
    static CodecFormatConversion conversion;
    InstallFormatConversionService(&conversion);
}
