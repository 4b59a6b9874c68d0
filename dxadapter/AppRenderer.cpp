// dxadapter/AppRenderer.cpp — the app renderer's receive path.
#include "AppRenderer.h"

#include "AutoLock.h"

TAppRendererPin::TAppRendererPin(TAppRenderer* filter)
    : TRenderedInputPin(filter, nullptr, u"Audio Input pin"), m_renderer(filter)
{
}

HRESULT TAppRendererPin::EndOfStream()
{
    CAutoLock hold(Lock());
    TRenderedInputPin::EndOfStream();
    if (IsFlushing()) return S_FALSE;
    m_renderer->Deliver(nullptr, 0, kAppEndOfStream);
    return S_OK;
}

HRESULT TAppRendererPin::BeginFlush()
{
    CAutoLock hold(Lock());
    return TRenderedInputPin::BeginFlush();
}

HRESULT TAppRendererPin::EndFlush()
{
    CAutoLock hold(Lock());
    return TRenderedInputPin::EndFlush();
}

HRESULT TAppRendererPin::CheckMediaType(IMediaType* type)
{
    CAutoLock hold(Lock());
    return CheckMediaTypeAgainstParams(type, m_renderer->Format());
}

HRESULT TAppRendererPin::GetMediaType(int position, IMediaType** type)
{
    CAutoLock hold(Lock());
    if (position != 0 && position != 1) return VFW_S_NO_MORE_ITEMS;
    return MediaTypeFromParams(position == 1, m_renderer->Format(), type);
}

HRESULT TAppRendererPin::Receive(IMediaSample* sample)
{
    CAutoLock hold(Lock());
    if (IsFlushing()) return S_FALSE;
    uint8_t* buffer = nullptr;
    const HRESULT hr = sample->GetPointer(&buffer);
    if (!Succeeded(hr)) return hr;
    const int32_t flags = sample->IsDiscontinuity() == S_OK ? kAppDiscontinuity : 0;
    m_renderer->Deliver(buffer, sample->GetActualDataLength(), flags);
    return S_OK;
}

TAppRenderer::TAppRenderer(IUnknown* outer)
    : TBaseFilter(outer, GUID_NULL, u"App Renderer Filter", nullptr)
{
    m_pin = new TAppRendererPin(this);
}

TAppRenderer::~TAppRenderer()
{
    m_pin->Release();
}

TBasePin* TAppRenderer::GetPin(int index)
{
    return index == 0 ? m_pin : nullptr;
}

void TAppRenderer::SetFormat(IStreamingParams* format)
{
    CAutoLock hold(m_pin->Lock());
    m_format = ComPtr<IStreamingParams>::Share(format);
}

IStreamingParams* TAppRenderer::Format()
{
    return m_format.Get();
}

void TAppRenderer::SetCallback(AppReceiveFunction receive, void* engine)
{
    CAutoLock hold(m_pin->Lock());
    m_receive = receive;
    m_engine = engine;
}

void TAppRenderer::Deliver(const void* buffer, int32_t bytes, int32_t flags)
{
    if (m_receive) m_receive(m_engine, buffer, bytes, flags);
}

HRESULT TAppRendererFilter::QueryOwnInterface(const IID& iid, void** object)
{
    return QueryFacadeFilter(&m_inner, iid, object);
}
