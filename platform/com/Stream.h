// platform/com/Stream.h — byte streams and objects that save themselves into one. A memory
// stream grows as it is written; a file stream reads a file, or writes a new file beside its
// target and renames it over the target only when Commit is called after a complete save (a
// failed or abandoned save leaves the old file as it was).
#pragma once
#include "ComBase.h"

#include <string>

constexpr HRESULT STG_E_READFAULT = int32_t(0x8003001Eu);
constexpr HRESULT STG_E_WRITEFAULT = int32_t(0x8003001Du);
constexpr HRESULT STG_E_FILENOTFOUND = int32_t(0x80030002u);
constexpr HRESULT STG_E_MEDIUMFULL = int32_t(0x80030070u);

enum StreamSeek : uint32_t { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

class IStream : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{0000000C-0000-0000-C000-000000000046}");
    // S_OK with every byte, S_FALSE with fewer (the end came first), or a failure.
    virtual HRESULT Read(void* buffer, uint32_t bytes, uint32_t* read) = 0;
    virtual HRESULT Write(const void* buffer, uint32_t bytes, uint32_t* written) = 0;
    virtual HRESULT Seek(int64_t move, StreamSeek origin, uint64_t* position) = 0;
    virtual HRESULT Commit() = 0;
};

class IPersistStream : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{00000109-0000-0000-C000-000000000046}");
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, ComBool clearDirty) = 0;
    virtual HRESULT GetSizeMax(uint64_t* size) = 0;
};

// A new, empty memory stream; `bytes` sets what it holds first.
IStream* CreateMemoryStream(const std::string& bytes = {});
// What a memory stream holds; empty for any other stream.
std::string MemoryStreamBytes(IStream* stream);
// A stream reading `path` (a regular file of at most 64 MiB), or nil with the failure in *hr.
IStream* OpenFileStreamForRead(const std::string& path, HRESULT* hr);
// A stream writing a new file that replaces `path` at Commit; nil with the failure in *hr.
IStream* CreateFileStreamForWrite(const std::string& path, HRESULT* hr);

// Little-endian 32-bit values and length-prefixed strings; false when the stream failed.
bool WriteStreamInt(IStream* stream, int32_t value);
bool ReadStreamInt(IStream* stream, int32_t* value);
bool WriteStreamString(IStream* stream, const std::string& text);
// Reads a 4-byte length and that many bytes; false when either is missing or longer than
// `maxBytes`.
bool ReadStreamString(IStream* stream, std::string* text, uint32_t maxBytes);
