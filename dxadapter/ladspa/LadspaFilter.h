// dxadapter/ladspa/LadspaFilter.h — a LADSPA plug-in as a filter of the engine's graph: an input
// pin taking 8/16/20/24/32-bit PCM or 32-bit float audio, an output pin giving the same format,
// each sample converted to float, run through the plug-in and converted back. Instances are
// activated when the filter runs and deactivated when it stops. At the end of the stream
// silence runs through until a buffer of output stays below one 24-bit step (at most 10 s):
// the effect's tail goes downstream before the end of the stream does.
#pragma once
#include "LadspaRunner.h"
#include "SampleConvert.h"
#include "dxadapter/BaseFilter.h"
#include "dxadapter/BaseInputPin.h"
#include "dxadapter/BaseOutputPin.h"

class TLadspaFilter;

class TLadspaInputPin final : public TBaseInputPin {
public:
    explicit TLadspaInputPin(TLadspaFilter* filter);
    HRESULT CheckMediaType(IMediaType* type) override;
    HRESULT SetMediaType(IMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

private:
    TLadspaFilter* m_owner;
};

class TLadspaOutputPin final : public TBaseOutputPin {
public:
    explicit TLadspaOutputPin(TLadspaFilter* filter);
    HRESULT CheckMediaType(IMediaType* type) override;
    HRESULT GetMediaType(int position, IMediaType** type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

private:
    TLadspaFilter* m_owner;
};

class TLadspaFilter final : public TBaseFilter {
public:
    TLadspaFilter(IUnknown* outer, std::shared_ptr<CLadspaPlugin> plugin);
    ~TLadspaFilter() override;

    HRESULT Stop() override;
    HRESULT Run(REFERENCE_TIME start) override;
    int GetPinCount() override { return 2; }
    TBasePin* GetPin(int index) override;

    CLadspaRunner& Runner() { return m_runner; }
    TLadspaInputPin* In() const { return m_in; }
    TLadspaOutputPin* Out() const { return m_out; }

    // The layout of the input's connection, and whether a type can be run.
    bool Accepts(const AM_MEDIA_TYPE& type, SampleLayout* layout, unsigned long* rate);
    bool SetLayout(const SampleLayout& layout, unsigned long rate);
    // Runs `byteCount` bytes of interleaved input and delivers the output downstream.
    HRESULT ProcessAndDeliver(const uint8_t* bytes, int byteCount);
    HRESULT DeliverTail();

private:
    HRESULT RunFrames(const uint8_t* bytes, int frames);
    HRESULT DeliverFrames(const std::vector<std::vector<float>>& channels, int frames);

    CLadspaRunner m_runner;
    SampleLayout m_layout;
    unsigned long m_rate = 0;
    std::vector<std::vector<float>> m_output;  // a run's output, per channel
    std::vector<uint8_t> m_pending;            // converted output waiting for a delivery buffer
    std::vector<uint8_t> m_carry;              // the start of a frame whose end has not come yet
    TLadspaInputPin* m_in;
    TLadspaOutputPin* m_out;
};
