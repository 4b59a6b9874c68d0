// dxadapter/AppSource.h — the engine's app source filter: one output pin that pushes the host's
// bytes into the graph one delivery buffer at a time, filled through the engine's callback
// (silence of full buffers without one), stamped with a stream time in 100 ns units. The
// facade TAppSourceFilter owns the filter, hands out its IBaseFilter and counts nothing.
#pragma once
#include "AppFilterCallbacks.h"
#include "BaseFilter.h"
#include "BaseOutputPin.h"
#include "NonRefObject.h"

class TAppSource;

class TAppSourcePin final : public TBaseOutputPin {
public:
    TAppSourcePin(TAppSource* filter, ICriticalSection* lock);

    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT CheckMediaType(IMediaType* type) override;
    HRESULT GetMediaType(int position, IMediaType** type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

    // One delivery: S_OK, S_FALSE after sending end of stream, or the failure.
    HRESULT DeliverBuffer();
    REFERENCE_TIME StreamTime() const { return m_streamTime; }  // 100 ns units

private:
    TAppSource* m_source;
    REFERENCE_TIME m_streamTime = 0;
};

class TAppSource final : public TBaseFilter {
public:
    explicit TAppSource(IUnknown* outer);
    ~TAppSource() override;

    int GetPinCount() override { return 1; }
    TBasePin* GetPin(int index) override;

    void SetFormat(IStreamingParams* format);
    IStreamingParams* Format() const { return m_format.Get(); }
    void SetCallback(AppFillFunction fill, void* engine);
    // Asks the callback for bytes; -1 when there is none.
    int32_t Fill(void* buffer, int32_t bytes);
    HRESULT DeliverBuffer() { return m_pin->DeliverBuffer(); }
    IPin* OutputPin() const { return m_pin; }

private:
    TAppSourcePin* m_pin;  // counted: the filter holds one reference
    ComPtr<IStreamingParams> m_format;
    AppFillFunction m_fill = nullptr;
    void* m_engine = nullptr;
};

class TAppSourceFilter final : public TNonRefObject {
public:
    TAppSourceFilter() : m_inner(this) {}
    TAppSource& Inner() { return m_inner; }
    IBaseFilter* Filter() { return &m_inner; }

protected:
    HRESULT QueryOwnInterface(const IID& iid, void** object) override;

private:
    TAppSource m_inner;
};
