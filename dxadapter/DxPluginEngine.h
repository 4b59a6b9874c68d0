// dxadapter/DxPluginEngine.h — TDxPluginEngine: one chain of plug-ins running in a private
// graph between the app source and the app renderer. The host pushes interleaved blocks in and
// takes processed bytes out (ProcessBuffer), pulls (Read) or steps (Process); an input and an
// output byte queue sit around the graph. Bypass copies bytes straight through. Enabling and
// disabling plug-ins splices their filters into the running graph. One re-entrant lock guards
// every step; the queues' own locks are innermost. Every change of the plug-in list reaches the
// sinks attached to the engine's two connection points.
#pragma once
#include "AppRenderer.h"
#include "AppSource.h"
#include "CriticalSectionObject.h"
#include "DxPlgEngineIntf.h"
#include "MemoryFifo.h"
#include "PluginList.h"
#include "platform/com/ConnectionPoint.h"

#include <mutex>

class TDxPluginEngine final : public CComObjectCount,
                              public IDxPluginEngine,
                              public IPersistStream,
                              public IConnectionPointContainer {
public:
    // A new engine with a running graph, an empty list, bypass off and `format`; throws when
    // the graph cannot be built.
    explicit TDxPluginEngine(IStreamingParams* format);
    ~TDxPluginEngine() override;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    uint32_t AddRef() override { return AddRefImpl(); }
    uint32_t Release() override { return ReleaseImpl(); }

    // IDxPluginEngine
    void GetStreamingParams(IStreamingParams** result) override;
    void SetStreamingParams(IStreamingParams* params) override;
    void GetPluginList(IDxPluginList** result) override;
    ComBool GetBypass() override { return m_bypass; }
    void SetBypass(ComBool bypass) override;
    void Flush() override;
    ComBool Process(IMemoryDataReader* reader, IMemoryDataWriter* writer) override;
    int32_t Read(void* buffer, int32_t bytes, IMemoryDataReader* reader) override;
    int32_t GetBufferedBytes() override;
    HRESULT ProcessBuffer(const void* input, int32_t inputBytes, void* output,
                          int32_t* outBytes) override;
    HRESULT SaveChainToFile(const char* path) override;
    HRESULT LoadChainFromFile(const char* path) override;

    // IPersistStream: the engine stream, 1001, the bypass value, then the list stream.
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return E_NOTIMPL; }
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, ComBool clearDirty) override;
    HRESULT GetSizeMax(uint64_t* size) override;
    static constexpr int32_t kStreamMagic = 1001;

    // IConnectionPointContainer: list sinks (IDxEngineListSink), then event sinks
    // (IDxEngineEventSink).
    HRESULT ConnectionPointAt(uint32_t index, IConnectionPoint** point) override;
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override;

    // For tests: what went into the graph, one entry per source delivery, since creation.
    const std::vector<int32_t>& Deliveries() const { return m_deliveries; }

private:
    void BuildGraph();
    void SetCurrent(IMemoryDataReader* reader, IMemoryDataWriter* writer);
    ComBool ProcessLocked(IMemoryDataReader* reader, IMemoryDataWriter* writer);
    ComBool CopyThrough(IMemoryDataReader* reader, IMemoryDataWriter* writer);
    bool PushBuffer();
    HRESULT InsertPluginFilter(IUnknown* filter, IUnknown* next);
    HRESULT RemovePluginFilter(IUnknown* filter);
    void NotifyListEvent(int32_t code, int32_t index);
    static int32_t FillFromReader(void* engine, void* buffer, int32_t bytes);
    static void WriteToWriter(void* engine, const void* buffer, int32_t bytes, int32_t flags);

    ComPtr<ICriticalSection> m_lock;
    ComPtr<IConnectionPoint> m_listSinks, m_eventSinks;
    ComPtr<TDxPluginList> m_list;
    ComPtr<IStreamingParams> m_format;
    std::mutex m_currentLock;  // guards the current reader and writer only
    ComPtr<IMemoryDataReader> m_reader;
    ComPtr<IMemoryDataWriter> m_writer;
    ComBool m_bypass = kComFalse;
    ComPtr<TMemoryFIFO> m_input, m_output;
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IMediaControl> m_control;
    TAppSourceFilter m_source;
    TAppRendererFilter m_renderer;
    std::vector<int32_t> m_deliveries;
};
