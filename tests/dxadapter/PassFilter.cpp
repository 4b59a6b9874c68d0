// tests/dxadapter/PassFilter.cpp — the pass-through test filter.
#include "PassFilter.h"

#include <cstring>

PassInputPin::PassInputPin(PassFilter* filter)
    : TBaseInputPin(filter, filter->Lock(), u"In"), m_pass(filter)
{
}

HRESULT PassInputPin::CheckMediaType(IMediaType* type)
{
    if (m_pass->RefusesAll()) return E_INVALIDARG;
    return CheckMediaTypeAgainstParams(type, m_pass->Format());
}

HRESULT PassInputPin::Receive(IMediaSample* sample)
{
    HRESULT hr = TBaseInputPin::Receive(sample);
    if (hr != S_OK) return hr;
    IMediaSample* raw = nullptr;
    hr = m_pass->Out()->GetDeliveryBuffer(&raw, nullptr, nullptr, 0);
    if (!Succeeded(hr)) return hr;
    ComPtr<IMediaSample> copy = ComPtr<IMediaSample>::Adopt(raw);
    uint8_t *from = nullptr, *to = nullptr;
    sample->GetPointer(&from);
    copy->GetPointer(&to);
    const int32_t n = std::min(sample->GetActualDataLength(), copy->GetSize());
    std::memcpy(to, from, size_t(n));
    copy->SetActualDataLength(n);
    ++m_pass->samples;
    return m_pass->Out()->Deliver(copy.Get());
}

HRESULT PassInputPin::EndOfStream()
{
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    return m_pass->Out()->DeliverEndOfStream();
}

PassOutputPin::PassOutputPin(PassFilter* filter)
    : TBaseOutputPin(filter, filter->Lock(), u"Out"), m_pass(filter)
{
}

HRESULT PassOutputPin::CheckMediaType(IMediaType* type)
{
    return CheckMediaTypeAgainstParams(type, m_pass->Format());
}

HRESULT PassOutputPin::GetMediaType(int position, IMediaType** type)
{
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    return MediaTypeFromParams(false, m_pass->Format(), type);
}

HRESULT PassOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    request->cbBuffer = m_pass->Format()->GetBufferSize();
    request->cBuffers = 2;
    ALLOCATOR_PROPERTIES actual;
    return allocator->SetProperties(request, &actual);
}

PassFilter::PassFilter(IUnknown* outer, IStreamingParams* format, bool refuseAll,
                       std::u16string name)
    : TBaseFilter(outer, GUID_NULL, std::move(name), nullptr),
      m_format(format),
      m_refuseAll(refuseAll)
{
    m_in = new PassInputPin(this);
    m_out = new PassOutputPin(this);
}

PassFilter::~PassFilter()
{
    m_in->Release();
    m_out->Release();
}

TBasePin* PassFilter::GetPin(int index)
{
    return index == 0   ? static_cast<TBasePin*>(m_in)
           : index == 1 ? static_cast<TBasePin*>(m_out)
                        : nullptr;
}
