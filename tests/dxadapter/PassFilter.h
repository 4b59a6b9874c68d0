// tests/dxadapter/PassFilter.h — a pass-through filter for the graph tests: its input takes the
// audio format it is given (or refuses every type), its output offers the input's type, and each
// sample is copied downstream unchanged. Owned by the test; its reference count goes to a
// facade that counts nothing, like the engine's own filters.
#pragma once
#include "dxadapter/BaseFilter.h"
#include "dxadapter/BaseInputPin.h"
#include "dxadapter/BaseOutputPin.h"
#include "dxadapter/NonRefObject.h"

class PassFilter;

class PassInputPin final : public TBaseInputPin {
public:
    PassInputPin(PassFilter* filter);
    HRESULT CheckMediaType(IMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

private:
    PassFilter* m_pass;
};

class PassOutputPin final : public TBaseOutputPin {
public:
    PassOutputPin(PassFilter* filter);
    HRESULT CheckMediaType(IMediaType* type) override;
    HRESULT GetMediaType(int position, IMediaType** type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

private:
    PassFilter* m_pass;
};

class PassFilter final : public TBaseFilter {
public:
    PassFilter(IUnknown* outer, IStreamingParams* format, bool refuseAll, std::u16string name);
    ~PassFilter() override;
    int GetPinCount() override { return 2; }
    TBasePin* GetPin(int index) override;

    IStreamingParams* Format() const { return m_format; }
    bool RefusesAll() const { return m_refuseAll; }
    PassInputPin* In() const { return m_in; }
    PassOutputPin* Out() const { return m_out; }
    int samples = 0;  // samples passed on

private:
    IStreamingParams* m_format;
    bool m_refuseAll;
    PassInputPin* m_in;
    PassOutputPin* m_out;
};

class PassFacade final : public TNonRefObject {
public:
    explicit PassFacade(IStreamingParams* format, bool refuseAll = false,
                        std::u16string name = u"Pass")
        : m_inner(this, format, refuseAll, std::move(name))
    {
    }
    PassFilter& Inner() { return m_inner; }
    IBaseFilter* Filter() { return &m_inner; }

protected:
    HRESULT QueryOwnInterface(const IID& iid, void** object) override
    {
        return QueryFacadeFilter(&m_inner, iid, object);
    }

private:
    PassFilter m_inner;
};
