// platform/com/MediaType.cpp — media types in task memory: make, deep-copy, free.
#include "MediaType.h"

#include "TaskMemory.h"

#include <cstring>
#include <new>

// Builds and frees media types whose format block lives in task memory. CreateMediaType pairs with
// DeleteMediaType, which also frees the structure; CopyMediaType pairs with FreeMediaType, which
// leaves the structure to its owner.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source)
{
    void* memory = CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE));
    if (!memory) return nullptr;
    auto* type = new (memory) AM_MEDIA_TYPE{};
    if (source) CopyMediaType(type, source);
    return type;
}

// Overwrites the destination without freeing it, so pass a fresh or freed one.
void CopyMediaType(AM_MEDIA_TYPE* destination, const AM_MEDIA_TYPE* source)
{
    *destination = *source;
    if (destination->pUnk) destination->pUnk->AddRef();
    // The assignment copied the source's pointer; it is cleared so that the two never free the
    // same block.
    destination->pbFormat = nullptr;
    if (source->cbFormat == 0 || !source->pbFormat) {
        destination->cbFormat = 0;
        return;
    }
    auto* block = static_cast<uint8_t*>(CoTaskMemAlloc(source->cbFormat));
    if (!block) {
        // Length and pointer are zero together, as FreeMediaType goes by cbFormat.
        destination->cbFormat = 0;
        return;
    }
    std::memcpy(block, source->pbFormat, source->cbFormat);
    destination->pbFormat = block;
}

void FreeMediaType(AM_MEDIA_TYPE* type)
{
    if (type->cbFormat != 0) CoTaskMemFree(type->pbFormat);
    type->cbFormat = 0;
    type->pbFormat = nullptr;
    if (IUnknown* unk = type->pUnk) {
        type->pUnk = nullptr;
        unk->Release();
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* type)
{
    if (!type) return;
    FreeMediaType(type);
    type->~AM_MEDIA_TYPE();
    CoTaskMemFree(type);
}
