// dxadapter/MediaTypes.h — media types of the library's audio pins: the task-memory helpers, an
// owning holder with its comparisons, the audio type made from a wave format record, and the two
// links to the engine's streaming format (the app pins' acceptance test and the type they
// offer). A format block is never read past cbFormat.
#pragma once
#include "DxPlgEngineIntf.h"
#include "platform/com/ComObject.h"
#include "platform/com/MediaType.h"

// The holder's interface, used only inside the library.
class IMediaType : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{51E5F755-6469-4920-A73D-CA0E4EF171E1}");
    virtual AM_MEDIA_TYPE* MediaType() = 0;  // still owned by the holder; nil when none
    virtual AM_MEDIA_TYPE* Detach() = 0;     // the caller owns it now
    virtual void Attach(AM_MEDIA_TYPE* type) = 0;
    virtual void Assign(const AM_MEDIA_TYPE* type) = 0;  // holds a deep copy
    virtual bool IsEqual(const AM_MEDIA_TYPE* type) = 0;
    virtual bool MatchesPartial(const AM_MEDIA_TYPE* type) = 0;
    virtual bool IsValid() = 0;
    virtual bool IsPartiallySpecified() = 0;
};

// `format` is the record with cbSize bytes after it (an extensible record's 22 included).
AM_MEDIA_TYPE* CreateAudioMediaType(const ComWaveFormat* format, bool withFormat);

// Nil for a nil type; else a holder of a copy (copy set) or of the type itself.
IMediaType* CreateMediaTypeHolder(AM_MEDIA_TYPE* type, bool copy);

// S_OK when the type is audio with a wave format that matches params in tag, channels, rate
// and bits (any audio wave type when params is nil); E_INVALIDARG otherwise, also for a format
// block too short to hold the compared fields.
HRESULT CheckMediaTypeAgainstParams(IMediaType* type, IStreamingParams* params);

// The type the app pins offer for params; floatAsPcm labels a float type as PCM (the format
// block still says float). S_OK with a new holder in *result, else E_UNEXPECTED.
HRESULT MediaTypeFromParams(bool floatAsPcm, IStreamingParams* params, IMediaType** result);
