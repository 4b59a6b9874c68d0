// dxadapter/ladspa/LadspaObject.cpp — making a LADSPA filter from its display name.
#include "LadspaObject.h"

#include "dxadapter/NonRefObject.h"
#include "platform/com/TaskMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TLadspaObject* TLadspaObject::Create(const std::string& displayName)
{
    std::string file, label;
    if (!ParseLadspaName(displayName, file, label)) return nullptr;
    std::shared_ptr<CLadspaPlugin> plugin = CLadspaPlugin::Open(file, label);
    return plugin ? new TLadspaObject(std::move(plugin)) : nullptr;
}

HRESULT TLadspaObject::QueryInterface(const IID& iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IUnknown::kIid || iid == IPersistStream::kIid) {
        *object = static_cast<IPersistStream*>(this);
    } else if (iid == IMediaObject::kIid) {
        *object = static_cast<IMediaObject*>(&m_mediaObject);
    } else if (iid == ILadspaControls::kIid) {
        *object = static_cast<ILadspaControls*>(&m_controls);
    } else if (iid == ISpecifyPropertyPages::kIid) {
        *object = static_cast<ISpecifyPropertyPages*>(&m_pages);
    } else if (!Succeeded(QueryFacadeFilter(&m_filter, iid, object))) {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT TLadspaObject::Save(IStream* stream, ComBool)
{
    if (!stream) return E_POINTER;
    CLadspaRunner& runner = m_filter.Runner();
    if (!WriteStreamInt(stream, int32_t(runner.Plugin().Descriptor().UniqueID)))
        return STG_E_WRITEFAULT;
    for (size_t i = 0; i < runner.Values().size(); ++i) {
        int32_t bits = 0;
        std::memcpy(&bits, &runner.Values()[i], 4);
        if (!WriteStreamInt(stream, int32_t(i)) || !WriteStreamInt(stream, bits))
            return STG_E_WRITEFAULT;
    }
    return S_OK;
}

HRESULT TLadspaObject::Load(IStream* stream)
{
    if (!stream) return E_POINTER;
    CLadspaRunner& runner = m_filter.Runner();
    int32_t id = 0;
    if (!ReadStreamInt(stream, &id) ||
        uint32_t(id) != uint32_t(runner.Plugin().Descriptor().UniqueID))
        return E_FAIL;
    std::vector<float> values = runner.Values();
    int32_t index = 0, bits = 0;
    while (ReadStreamInt(stream, &index)) {
        float value = 0;
        if (!ReadStreamInt(stream, &bits)) return E_FAIL;
        std::memcpy(&value, &bits, 4);
        if (index < 0 || size_t(index) >= values.size() || !std::isfinite(value)) return E_FAIL;
        values[size_t(index)] = value;
    }
    // In place: the instances read the values where they are.
    std::copy(values.begin(), values.end(), runner.Values().begin());
    return S_OK;
}

HRESULT TLadspaObject::GetSizeMax(uint64_t* size)
{
    if (!size) return E_POINTER;
    *size = 4 + 8 * uint64_t(m_filter.Runner().Values().size());
    return S_OK;
}

HRESULT TLadspaObject::GetPages(CAUUID* pages)
{
    if (!pages) return E_POINTER;
    *pages = CAUUID{};
    if (m_filter.Runner().Values().empty()) return S_OK;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pages->pElems) return E_OUTOFMEMORY;
    pages->pElems[0] = kLadspaPageClsid;
    pages->cElems = 1;
    return S_OK;
}
