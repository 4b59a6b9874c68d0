// dxadapter/ladspa/LadspaObject.h — the counted object that carries a LADSPA filter: it answers
// IBaseFilter (and the interfaces that derives from) for the filter it owns.
#pragma once
#include "LadspaFilter.h"
#include "platform/com/ComObject.h"

class TLadspaObject final : public CComObjectCount, public IUnknown {
public:
    // Nil when "ladspa:<file>:<label>" names no plug-in the adapter can run.
    static TLadspaObject* Create(const std::string& displayName);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return AddRefImpl(); }
    uint32_t Release() override { return ReleaseImpl(); }

    TLadspaFilter& Filter() { return m_filter; }

private:
    explicit TLadspaObject(std::shared_ptr<CLadspaPlugin> plugin)
        : m_filter(this, std::move(plugin))
    {
    }
    TLadspaFilter m_filter;
};
