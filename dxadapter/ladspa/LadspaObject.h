// dxadapter/ladspa/LadspaObject.h — the counted object that carries a LADSPA filter: it answers
// IBaseFilter (and the interfaces that derives from) for the filter it owns, and saves the
// plug-in's state: its unique ID, then the index and value of each control input (little-endian
// 32-bit integers, values as IEEE floats). Loading checks everything before it changes anything.
#pragma once
#include "LadspaFilter.h"
#include "platform/com/ComObject.h"
#include "platform/com/Stream.h"

class TLadspaObject final : public CComObjectCount, public IPersistStream {
public:
    // Nil when "ladspa:<file>:<label>" names no plug-in the adapter can run.
    static TLadspaObject* Create(const std::string& displayName);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return AddRefImpl(); }
    uint32_t Release() override { return ReleaseImpl(); }

    // IPersistStream
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return E_NOTIMPL; }
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, ComBool clearDirty) override;
    HRESULT GetSizeMax(uint64_t* size) override;

    TLadspaFilter& Filter() { return m_filter; }

private:
    explicit TLadspaObject(std::shared_ptr<CLadspaPlugin> plugin)
        : m_filter(this, std::move(plugin))
    {
    }
    TLadspaFilter m_filter;
};
