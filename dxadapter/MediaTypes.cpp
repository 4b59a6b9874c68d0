// dxadapter/MediaTypes.cpp — media type allocation, comparison and the audio types.
#include "MediaTypes.h"

#include "platform/com/TaskMemory.h"

#include <cstring>
#include <new>

namespace {

bool SameFormatBlock(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b)
{
    if (a.cbFormat != b.cbFormat) return false;
    if (a.cbFormat == 0) return true;
    if (!a.pbFormat || !b.pbFormat) return a.pbFormat == b.pbFormat;
    return std::memcmp(a.pbFormat, b.pbFormat, a.cbFormat) == 0;
}

bool NullOrEqual(const GUID& given, const GUID& held)
{
    return given == GUID_NULL || given == held;
}

class TMediaTypeHolder final : public CComObjectCount, public IMediaType {
public:
    explicit TMediaTypeHolder(AM_MEDIA_TYPE* owned) : m_type(owned) {}
    ~TMediaTypeHolder() override { DeleteMediaType(m_type); }

    COM_OBJECT_IUNKNOWN(TMediaTypeHolder, IMediaType)

    AM_MEDIA_TYPE* MediaType() override { return m_type; }
    AM_MEDIA_TYPE* Detach() override
    {
        AM_MEDIA_TYPE* type = m_type;
        m_type = nullptr;
        return type;
    }
    void Attach(AM_MEDIA_TYPE* type) override
    {
        if (type == m_type) return;
        DeleteMediaType(m_type);
        m_type = type;
    }
    void Assign(const AM_MEDIA_TYPE* type) override
    {
        AM_MEDIA_TYPE* copy = type ? CreateMediaType(type) : nullptr;
        DeleteMediaType(m_type);
        m_type = copy;
    }
    bool IsEqual(const AM_MEDIA_TYPE* type) override
    {
        if (!m_type || !type) return false;
        return type->majortype == m_type->majortype && type->subtype == m_type->subtype &&
               type->formattype == m_type->formattype && SameFormatBlock(*type, *m_type);
    }
    bool MatchesPartial(const AM_MEDIA_TYPE* type) override
    {
        if (!m_type || !type) return false;
        if (!NullOrEqual(type->majortype, m_type->majortype) ||
            !NullOrEqual(type->subtype, m_type->subtype) ||
            !NullOrEqual(type->formattype, m_type->formattype))
            return false;
        return type->formattype == GUID_NULL || SameFormatBlock(*type, *m_type);
    }
    bool IsValid() override { return m_type && !(m_type->majortype == GUID_NULL); }
    bool IsPartiallySpecified() override
    {
        return !m_type || m_type->majortype == GUID_NULL || m_type->formattype == GUID_NULL;
    }

private:
    AM_MEDIA_TYPE* m_type;
};

// The wave format record of a type, when its block is long enough to hold it.
const ComWaveFormat* WaveFormatOf(const AM_MEDIA_TYPE& type)
{
    if (!type.pbFormat || type.cbFormat < kComWaveFormatBytes - 2) return nullptr;
    return reinterpret_cast<const ComWaveFormat*>(type.pbFormat);
}

}  // namespace

AM_MEDIA_TYPE* CreateAudioMediaType(const ComWaveFormat* format, bool withFormat)
{
    AM_MEDIA_TYPE* type = CreateMediaType(nullptr);
    if (!type) throw std::bad_alloc();
    type->majortype = MEDIATYPE_Audio;
    if (format->wFormatTag == kComWaveFormatExtensible && format->cbSize >= 22) {
        std::memcpy(&type->subtype, reinterpret_cast<const uint8_t*>(format) + kComSubFormatOffset,
                    sizeof(GUID));
    } else {
        type->subtype = MEDIASUBTYPE_PCM;
        type->subtype.Data1 = format->wFormatTag;
    }
    type->formattype = FORMAT_WaveFormatEx;
    type->bFixedSizeSamples = kComTrue;
    type->bTemporalCompression = kComFalse;
    type->lSampleSize = format->nBlockAlign;
    if (!withFormat) return type;
    const bool pcm = format->wFormatTag == kComWaveFormatPcm;
    const uint32_t bytes = pcm ? kComWaveFormatBytes : kComWaveFormatBytes + format->cbSize;
    auto* block = static_cast<uint8_t*>(CoTaskMemAlloc(bytes));
    if (!block) {
        DeleteMediaType(type);
        throw std::bad_alloc();
    }
    std::memcpy(block, format, bytes);
    if (pcm) reinterpret_cast<ComWaveFormat*>(block)->cbSize = 0;
    type->cbFormat = bytes;
    type->pbFormat = block;
    return type;
}

IMediaType* CreateMediaTypeHolder(AM_MEDIA_TYPE* type, bool copy)
{
    if (!type) return nullptr;
    if (!copy) return new TMediaTypeHolder(type);
    AM_MEDIA_TYPE* duplicate = CreateMediaType(type);
    if (!duplicate) throw std::bad_alloc();
    return new TMediaTypeHolder(duplicate);
}

HRESULT CheckMediaTypeAgainstParams(IMediaType* holder, IStreamingParams* params)
{
    const AM_MEDIA_TYPE* type = holder ? holder->MediaType() : nullptr;
    if (!type || !(type->majortype == MEDIATYPE_Audio) ||
        !(type->formattype == FORMAT_WaveFormatEx))
        return E_INVALIDARG;
    if (!params) return S_OK;
    const ComWaveFormat* format = WaveFormatOf(*type);
    if (!format) return E_INVALIDARG;
    const bool same = format->wFormatTag == params->GetFormatTag() &&
                      format->nChannels == params->GetChannels() &&
                      int64_t(format->nSamplesPerSec) == params->GetSamplesPerSec() &&
                      format->wBitsPerSample == params->GetBitsPerSample();
    return same ? S_OK : E_INVALIDARG;
}

HRESULT MediaTypeFromParams(bool floatAsPcm, IStreamingParams* params, IMediaType** result)
{
    if (!params || !result) return E_UNEXPECTED;
    ComWaveFormat format;
    format.wFormatTag = uint16_t(params->GetFormatTag());
    format.nChannels = uint16_t(params->GetChannels());
    format.nSamplesPerSec = uint32_t(params->GetSamplesPerSec());
    format.wBitsPerSample = uint16_t(params->GetBitsPerSample());
    format.nBlockAlign = uint16_t((uint32_t(format.wBitsPerSample) * format.nChannels) >> 3);
    format.nAvgBytesPerSec = uint32_t(format.nBlockAlign) * format.nSamplesPerSec;
    format.cbSize = 0;
    AM_MEDIA_TYPE* type = nullptr;
    try {
        type = CreateAudioMediaType(&format, true);
    } catch (const std::bad_alloc&) {
        return E_UNEXPECTED;
    }
    if (format.wFormatTag == kComWaveFormatFloat && floatAsPcm) {
        type->subtype = MEDIASUBTYPE_PCM;
        type->bTemporalCompression = kComFalse;
        type->bFixedSizeSamples = kComTrue;
        type->lSampleSize = 1;
    }
    StoreNewInterface(result, CreateMediaTypeHolder(type, false));
    return S_OK;
}
