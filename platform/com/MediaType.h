// platform/com/MediaType.h — the description two filter pins agree on before they connect (a
// major type, a subtype and a format block), and the wave format record an audio format block
// holds. Both are plain records; media types made by the adapter library live in task memory
// (TaskMemory.h), their format block in a separate task-memory block of cbFormat bytes; the
// helpers below make, copy and free them.
#pragma once
#include "ComBase.h"

#include <cstdint>

// A wave format record as it lies in a format block: 18 bytes, little-endian, no padding. An
// extensible record continues with valid bits (2 bytes), channel mask (4) and the sub-format
// identifier at byte offset 24.
#pragma pack(push, 1)
struct ComWaveFormat {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;  // bytes that follow the 18
};
#pragma pack(pop)
static_assert(sizeof(ComWaveFormat) == 18);

constexpr uint16_t kComWaveFormatPcm = 1;
constexpr uint16_t kComWaveFormatFloat = 3;
constexpr uint16_t kComWaveFormatExtensible = 0xFFFE;
constexpr uint32_t kComWaveFormatBytes = 18;
constexpr uint32_t kComSubFormatOffset = 24;  // of the sub-format identifier, extensible only

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    ComBool bFixedSizeSamples = kComFalse;
    ComBool bTemporalCompression = kComFalse;
    uint32_t lSampleSize = 0;
    GUID formattype;
    IUnknown* pUnk = nullptr;  // a counted reference or nil
    uint32_t cbFormat = 0;
    uint8_t* pbFormat = nullptr;
};

inline constexpr GUID MEDIATYPE_Audio = MakeGuid("{73647561-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_PCM = MakeGuid("{00000001-0000-0010-8000-00AA00389B71}");
inline constexpr GUID MEDIASUBTYPE_IEEE_FLOAT = MakeGuid("{00000003-0000-0010-8000-00AA00389B71}");
inline constexpr GUID FORMAT_WaveFormatEx = MakeGuid("{05589F81-C356-11CE-BF01-00AA0055595A}");

// A zero-filled task-memory type, or a deep copy of source; nil when memory runs out.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
// Copies every field, counts pUnk, copies the format block (cbFormat 0 when that fails).
void CopyMediaType(AM_MEDIA_TYPE* destination, const AM_MEDIA_TYPE* source);
// Frees the format block, releases pUnk; the record stays.
void FreeMediaType(AM_MEDIA_TYPE* type);
// FreeMediaType, then frees the record; nil does nothing.
void DeleteMediaType(AM_MEDIA_TYPE* type);
