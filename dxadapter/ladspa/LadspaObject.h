// dxadapter/ladspa/LadspaObject.h — the counted object that carries a LADSPA filter: it answers
// IBaseFilter (and the interfaces that derives from) for the filter it owns, and saves the
// plug-in's state: its unique ID, then the index and value of each control input (little-endian
// 32-bit integers, values as IEEE floats). Loading checks everything before it changes anything.
#pragma once
#include "LadspaFilter.h"
#include "platform/com/ComObject.h"
#include "platform/com/PluginIntf.h"
#include "platform/com/Stream.h"

// The class of the page generated for a plug-in's control inputs (one slider and edit per port).
inline constexpr CLSID kLadspaPageClsid = MakeGuid("{4C414453-5041-4745-8000-000000000001}");

// The plug-in and its control values, for the page generated from them (inside the library).
class ILadspaControls : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{4C414453-4354-4C53-8000-000000000002}");
    virtual const CLadspaPlugin& Plugin() = 0;
    virtual std::vector<float>& Values() = 0;  // one per control input, in port order
};

// Also a media object (IMediaObject), and names one generated page when the plug-in has control
// inputs, none otherwise (ISpecifyPropertyPages).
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

    // ISpecifyPropertyPages (answered by a facet of this object)
    HRESULT GetPages(CAUUID* pages);

    TLadspaFilter& Filter() { return m_filter; }

private:
    explicit TLadspaObject(std::shared_ptr<CLadspaPlugin> plugin)
        : m_filter(this, std::move(plugin))
    {
    }
    // Further interfaces of this object, counted and asked through it.
    template <class I>
    struct Facet : I {
        explicit Facet(TLadspaObject* owner) : owner(owner) {}
        HRESULT QueryInterface(const IID& iid, void** object) override
        {
            return owner->QueryInterface(iid, object);
        }
        uint32_t AddRef() override { return owner->AddRef(); }
        uint32_t Release() override { return owner->Release(); }
        TLadspaObject* owner;
    };
    struct PagesFacet final : Facet<ISpecifyPropertyPages> {
        using Facet::Facet;
        HRESULT GetPages(CAUUID* pages) override { return owner->GetPages(pages); }
    };

    struct ControlsFacet final : Facet<ILadspaControls> {
        using Facet::Facet;
        const CLadspaPlugin& Plugin() override { return owner->m_filter.Runner().Plugin(); }
        std::vector<float>& Values() override { return owner->m_filter.Runner().Values(); }
    };

    TLadspaFilter m_filter;
    Facet<IMediaObject> m_mediaObject{this};
    ControlsFacet m_controls{this};
    PagesFacet m_pages{this};
};
