// dxadapter/PinEnumerators.cpp — position-based enumerators over a filter's pins and a pin's
// media types.
#include "PinEnumerators.h"

#include "BaseFilter.h"
#include "BasePin.h"
#include "platform/com/ComObject.h"

namespace {

class TEnumPins final : public CComObjectCount, public IEnumPins {
public:
    TEnumPins(TBaseFilter* filter, uint32_t position) : m_filter(filter), m_position(position)
    {
        m_filter->AddRef();
        m_count = uint32_t(filter->GetPinCount());
    }
    ~TEnumPins() override { m_filter->Release(); }

    COM_OBJECT_IUNKNOWN(TEnumPins, IEnumPins)

    HRESULT Next(uint32_t count, IPin** pins, uint32_t* fetched) override
    {
        if (!pins) return E_POINTER;
        uint32_t handed = 0;
        while (handed < count && m_position < m_count) {
            TBasePin* pin = m_filter->GetPin(int(m_position++));
            if (!pin) break;
            pin->AddRef();
            pins[handed++] = pin;
        }
        if (fetched) *fetched = handed;
        return handed == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(uint32_t count) override
    {
        if (m_count - m_position < count) return S_FALSE;
        m_position += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_count = uint32_t(m_filter->GetPinCount());
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumPins** copy) override
    {
        if (!copy) return E_POINTER;
        auto* clone = new TEnumPins(m_filter, m_position);
        clone->m_count = m_count;
        *copy = clone;
        return S_OK;
    }

private:
    TBaseFilter* m_filter;  // counted through its controlling object
    uint32_t m_position;
    uint32_t m_count = 0;
};

class TEnumMediaTypes final : public CComObjectCount, public IEnumMediaTypes {
public:
    TEnumMediaTypes(TBasePin* pin, uint32_t position) : m_pin(pin), m_position(position)
    {
        m_pin->AddRef();
    }
    ~TEnumMediaTypes() override { m_pin->Release(); }

    COM_OBJECT_IUNKNOWN(TEnumMediaTypes, IEnumMediaTypes)

    HRESULT Next(uint32_t count, AM_MEDIA_TYPE** types, uint32_t* fetched) override
    {
        if (!types) return E_POINTER;
        uint32_t handed = 0;
        while (handed < count) {
            ComPtr<IMediaType> type;
            if (m_pin->GetMediaType(int(m_position), type.Receive()) != S_OK || !type) break;
            AM_MEDIA_TYPE* copy = CreateMediaType(type->MediaType());
            if (!copy) break;
            types[handed++] = copy;
            ++m_position;
        }
        if (fetched) *fetched = handed;
        return handed == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(uint32_t count) override
    {
        m_position += count;
        ComPtr<IMediaType> type;
        return m_pin->GetMediaType(int(m_position), type.Receive()) == S_OK ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumMediaTypes** copy) override
    {
        if (!copy) return E_POINTER;
        *copy = new TEnumMediaTypes(m_pin, m_position);
        return S_OK;
    }

private:
    TBasePin* m_pin;  // counted
    uint32_t m_position;
};

}  // namespace

IEnumPins* CreatePinEnumerator(TBaseFilter* filter)
{
    return new TEnumPins(filter, 0);
}

IEnumMediaTypes* CreateMediaTypeEnumerator(TBasePin* pin)
{
    return new TEnumMediaTypes(pin, 0);
}
