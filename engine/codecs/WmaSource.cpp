// engine/codecs/WmaSource.cpp — the WMA wave source (see WmaSource.h).
#include "WmaSource.h"

#include "FfmpegLibraries.h"
#include "engine/WaveErrors.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <algorithm>

std::unique_ptr<CWmaSource> CWmaSource::Open(const QString& path, bool quiet, int& result)
{
    auto source = std::make_unique<CWmaSource>();
    result = OpenReader(source->m_reader, path, quiet);
    return result == 0 ? std::move(source) : nullptr;
}

int CWmaSource::OpenReader(WmaReader& reader, const QString& path, bool quiet)
{
    switch (reader.Open(path)) {
        case WmaReader::kOpened:
            return 0;
        case WmaReader::kProtected:
            return kWaveErrDrmProtected;
        case WmaReader::kManyStreams:
            ShowMessageId(kStringManyStreams, Msg::Ok);
            return 1;
        case WmaReader::kNotAudio:
            if (!quiet) ShowMessageId(kStringNotWave, Msg::Ok | Msg::IconError);
            return 1;
        case WmaReader::kNoLibrary:
            if (!quiet) ShowMessage(ff::LoadError(), Msg::Ok | Msg::IconError);
            return 1;
        default:
            return 1;
    }
}

uint32_t CWmaSource::DataLength() const
{
    const uint64_t align = std::max<uint64_t>(m_reader.Format().nBlockAlign, 1);
    return uint32_t(std::min<uint64_t>(m_reader.PcmLength(), UINT32_MAX / align * align));
}

int CWmaSource::FileType() const
{
    return CWaveUtils::kTypeWma;
}
