// dxadapter/AppRenderer.h — the engine's app renderer filter: one input pin, with a lock of its
// own, that hands every sample reaching it to the engine's receive callback (and the end of
// the stream as a nil buffer with the end flag). It never blocks and does not judge sample
// type changes. The facade TAppRendererFilter owns the filter and counts nothing.
#pragma once
#include "AppFilterCallbacks.h"
#include "BaseFilter.h"
#include "NonRefObject.h"
#include "RenderedInputPin.h"

class TAppRenderer;

class TAppRendererPin final : public TRenderedInputPin {
public:
    explicit TAppRendererPin(TAppRenderer* filter);

    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT CheckMediaType(IMediaType* type) override;
    HRESULT GetMediaType(int position, IMediaType** type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT ReceiveCanBlock() override { return S_FALSE; }

private:
    TAppRenderer* m_renderer;
};

class TAppRenderer final : public TBaseFilter {
public:
    explicit TAppRenderer(IUnknown* outer);
    ~TAppRenderer() override;

    int GetPinCount() override { return 1; }
    TBasePin* GetPin(int index) override;

    void SetFormat(IStreamingParams* format);
    IStreamingParams* Format();
    void SetCallback(AppReceiveFunction receive, void* engine);
    void Deliver(const void* buffer, int32_t bytes, int32_t flags);
    IPin* InputPin() const { return m_pin; }

private:
    TAppRendererPin* m_pin;  // counted
    ComPtr<IStreamingParams> m_format;
    AppReceiveFunction m_receive = nullptr;
    void* m_engine = nullptr;
};

class TAppRendererFilter final : public TNonRefObject {
public:
    TAppRendererFilter() : m_inner(this) {}
    TAppRenderer& Inner() { return m_inner; }
    IBaseFilter* Filter() { return &m_inner; }

protected:
    HRESULT QueryOwnInterface(const IID& iid, void** object) override;

private:
    TAppRenderer m_inner;
};
