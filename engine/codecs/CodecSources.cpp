// engine/codecs/CodecSources.cpp — the codec rows of the source table (see CodecSources.h).
#include "CodecSources.h"

#include "Mp3Source.h"
#include "WmaSource.h"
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
}
