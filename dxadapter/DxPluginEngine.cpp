// dxadapter/DxPluginEngine.cpp — building the graph, the three ways of processing, bypass and
// the list's splices.
#include "DxPluginEngine.h"

#include "AutoLock.h"
#include "GraphSurgery.h"
#include "platform/com/GraphManager.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int32_t kBypassChunk = 8192;

ComPtr<IBaseFilter> AsFilter(IUnknown* object)
{
    ComPtr<IBaseFilter> filter;
    if (object)
        object->QueryInterface(IBaseFilter::kIid, reinterpret_cast<void**>(filter.Receive()));
    return filter;
}

void Require(HRESULT hr, const char* what)
{
    if (!Succeeded(hr)) throw std::runtime_error(what);
}

}  // namespace

TDxPluginEngine::TDxPluginEngine(IStreamingParams* format)
    : m_lock(ComPtr<ICriticalSection>::Adopt(TICriticalSection::Create())),
      m_format(ComPtr<IStreamingParams>::Share(format))
{
    m_listSinks =
        ComPtr<IConnectionPoint>::Adopt(CreateConnectionPoint(IDxEngineListSink::kIid, this));
    m_eventSinks =
        ComPtr<IConnectionPoint>::Adopt(CreateConnectionPoint(IDxEngineEventSink::kIid, this));
    BuildGraph();
    m_input = ComPtr<TMemoryFIFO>::Adopt(TMemoryFIFO::Create());
    m_output = ComPtr<TMemoryFIFO>::Adopt(TMemoryFIFO::Create());
    PluginListEngine hooks;
    hooks.insert = [this](IUnknown* filter, IUnknown* next) {
        return InsertPluginFilter(filter, next);
    };
    hooks.remove = [this](IUnknown* filter) { return RemovePluginFilter(filter); };
    hooks.event = [this](int32_t code, int32_t index) { NotifyListEvent(code, index); };
    m_list = ComPtr<TDxPluginList>::Adopt(new TDxPluginList(std::move(hooks)));
}

TDxPluginEngine::~TDxPluginEngine()
{
    m_listSinks.Reset();
    m_eventSinks.Reset();
    m_list->Clear();  // every filter leaves the graph while the engine is whole
    m_list->DropEngine();
    m_list.Reset();
    {
        CAutoLock hold(m_lock.Get());
        m_control->Stop();
    }
    m_graph->RemoveFilter(m_source.Filter());
    m_graph->RemoveFilter(m_renderer.Filter());
}

void TDxPluginEngine::BuildGraph()
{
    m_graph = ComPtr<IGraphBuilder>::Adopt(CreateFilterGraph());
    m_control = m_graph.As<IMediaControl>();
    if (!m_graph || !m_control) throw std::runtime_error("no filter graph");
    m_source.Inner().SetCallback(FillFromReader, this);
    m_renderer.Inner().SetCallback(WriteToWriter, this);
    m_source.Inner().SetFormat(m_format.Get());
    m_renderer.Inner().SetFormat(m_format.Get());
    Require(m_graph->AddFilter(m_source.Filter(), nullptr), "source not added");
    Require(m_graph->AddFilter(m_renderer.Filter(), nullptr), "renderer not added");
    Require(m_graph->ConnectDirect(m_source.Inner().OutputPin(), m_renderer.Inner().InputPin(),
                                   nullptr),
            "source and renderer do not connect");
    Require(m_control->Run(), "the graph does not run");
}

HRESULT TDxPluginEngine::QueryInterface(const IID& iid, void** object)
{
    if (object && iid == IDxPluginEngine::kBaseIid) {
        *object = static_cast<IDxPluginEngine*>(this);
        AddRef();
        return S_OK;
    }
    return QueryInterfaceOf<TDxPluginEngine, IDxPluginEngine, IPersistStream,
                            IConnectionPointContainer>(this, iid, object);
}

void TDxPluginEngine::GetStreamingParams(IStreamingParams** result)
{
    AssignInterface(result, m_format.Get());
}

void TDxPluginEngine::SetStreamingParams(IStreamingParams* params)
{
    CAutoLock hold(m_lock.Get());
    m_format = ComPtr<IStreamingParams>::Share(params);
    std::vector<int32_t> enabled;
    for (int32_t i = 0; i < m_list->GetCount(); ++i) {
        ComPtr<IDxPlugin> entry;
        m_list->GetPlugin(entry.Receive(), i);
        if (FromComBool(entry->GetEnabled())) {
            enabled.push_back(i);
            entry->SetEnabled(kComFalse);
        }
    }
    m_source.Inner().SetFormat(params);
    m_renderer.Inner().SetFormat(params);
    for (int32_t i : enabled) {
        ComPtr<IDxPlugin> entry;
        m_list->GetPlugin(entry.Receive(), i);
        entry->SetEnabled(kComTrue);
    }
}

void TDxPluginEngine::GetPluginList(IDxPluginList** result)
{
    AssignInterface<IDxPluginList>(result, m_list.Get());
}

void TDxPluginEngine::SetBypass(ComBool bypass)
{
    if (FromComBool(bypass) == FromComBool(m_bypass)) return;
    CAutoLock hold(m_lock.Get());
    m_bypass = bypass;
}

void TDxPluginEngine::Flush()
{
    {
        CAutoLock hold(m_lock.Get());
        m_control->Stop();
    }
    m_input->Clear();
    m_output->Clear();
    SetCurrent(nullptr, nullptr);
}

void TDxPluginEngine::SetCurrent(IMemoryDataReader* reader, IMemoryDataWriter* writer)
{
    // Counted until the next step or a flush, so that a filter delivering late on a thread of
    // its own never reaches a reader or writer that has gone.
    std::lock_guard hold(m_currentLock);
    m_reader = ComPtr<IMemoryDataReader>::Share(reader);
    m_writer = ComPtr<IMemoryDataWriter>::Share(writer);
}

ComBool TDxPluginEngine::Process(IMemoryDataReader* reader, IMemoryDataWriter* writer)
{
    CAutoLock hold(m_lock.Get());
    return ProcessLocked(reader, writer);
}

ComBool TDxPluginEngine::ProcessLocked(IMemoryDataReader* reader, IMemoryDataWriter* writer)
{
    if (FromComBool(m_bypass)) return CopyThrough(reader, writer);
    SetCurrent(reader, writer);
    return ToComBool(PushBuffer());
}

ComBool TDxPluginEngine::CopyThrough(IMemoryDataReader* reader, IMemoryDataWriter* writer)
{
    int32_t budget = m_format ? m_format->GetBufferSize() : 0;
    uint8_t buffer[kBypassChunk];
    bool copied = false;
    while (budget > 0) {
        const int32_t wanted = std::min(kBypassChunk, budget);
        const int32_t got = reader->Read(buffer, wanted);
        if (got > 0) {
            writer->Write(buffer, got);
            copied = true;
            budget -= got;
        }
        if (got < wanted) break;
    }
    return ToComBool(copied);
}

bool TDxPluginEngine::PushBuffer()
{
    CAutoLock hold(m_lock.Get());
    m_control->Run();
    const HRESULT hr = m_source.Inner().DeliverBuffer();
    return hr == S_OK;
}

int32_t TDxPluginEngine::Read(void* buffer, int32_t bytes, IMemoryDataReader* reader)
{
    CAutoLock hold(m_lock.Get());
    auto* out = static_cast<uint8_t*>(buffer);
    if (FromComBool(m_bypass)) {
        const int32_t queued = m_output->Read(out, bytes);
        return queued + (queued < bytes ? reader->Read(out + queued, bytes - queued) : 0);
    }
    while (m_output->GetSize() < bytes)
        if (!FromComBool(ProcessLocked(reader, m_output.Get()))) break;
    return m_output->Read(out, bytes);
}

int32_t TDxPluginEngine::GetBufferedBytes()
{
    return m_input->GetSize() + m_output->GetSize();
}

HRESULT TDxPluginEngine::ProcessBuffer(const void* input, int32_t inputBytes, void* output,
                                       int32_t* outBytes)
{
    try {
        CAutoLock hold(m_lock.Get());
        if (inputBytes > 0) m_input->Write(input, inputBytes);
        // Each step takes input; one that cannot (a broken chain) ends the loop with a failure
        // instead of spinning forever.
        do {
            const int32_t before = m_input->GetSize();
            ProcessLocked(m_input.Get(), m_output.Get());
            if (m_input->GetSize() == before && before > 0) return E_FAIL;
        } while (m_input->GetSize() > 0);
        const int32_t capacity = outBytes ? std::max(0, *outBytes) : 0;
        const int32_t got = capacity > 0 ? m_output->Read(output, capacity) : 0;
        if (outBytes) *outBytes = got;
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TDxPluginEngine::InsertPluginFilter(IUnknown* filter, IUnknown* next)
{
    CAutoLock hold(m_lock.Get());
    ComPtr<IBaseFilter> plugin = AsFilter(filter);
    if (!plugin) return E_NOINTERFACE;
    ComPtr<IBaseFilter> downstream =
        next ? AsFilter(next) : ComPtr<IBaseFilter>::Share(m_renderer.Filter());
    if (!downstream) return E_NOINTERFACE;
    return InsertFilterBefore(plugin.Get(), downstream.Get());
}

HRESULT TDxPluginEngine::RemovePluginFilter(IUnknown* filter)
{
    CAutoLock hold(m_lock.Get());
    ComPtr<IBaseFilter> plugin = AsFilter(filter);
    return plugin ? RemoveFilterFromChain(plugin.Get()) : E_NOINTERFACE;
}

int32_t TDxPluginEngine::FillFromReader(void* engine, void* buffer, int32_t bytes)
{
    auto* self = static_cast<TDxPluginEngine*>(engine);
    ComPtr<IMemoryDataReader> reader;
    {
        std::lock_guard hold(self->m_currentLock);
        reader = self->m_reader;
    }
    if (bytes < 0 || !reader) return 0;
    const int32_t got = reader->Read(buffer, bytes);
    self->m_deliveries.push_back(got);
    return got;
}

void TDxPluginEngine::WriteToWriter(void* engine, const void* buffer, int32_t bytes, int32_t)
{
    auto* self = static_cast<TDxPluginEngine*>(engine);
    ComPtr<IMemoryDataWriter> writer;
    {
        std::lock_guard hold(self->m_currentLock);
        writer = self->m_writer;
    }
    if (bytes >= 0 && buffer && writer) writer->Write(buffer, bytes);
}

HRESULT TDxPluginEngine::Save(IStream* stream, ComBool clearDirty)
{
    if (!stream) return E_POINTER;
    if (!WriteStreamInt(stream, kStreamMagic) || !WriteStreamInt(stream, m_bypass))
        return STG_E_WRITEFAULT;
    return m_list->Save(stream, clearDirty);
}

HRESULT TDxPluginEngine::Load(IStream* stream)
{
    if (!stream) return E_POINTER;
    int32_t magic = 0, bypass = 0;
    if (!ReadStreamInt(stream, &magic)) return STG_E_READFAULT;
    if (magic != kStreamMagic) return E_FAIL;
    if (!ReadStreamInt(stream, &bypass)) return STG_E_READFAULT;
    m_bypass = bypass;
    m_list->Clear();
    return m_list->Load(stream);
}

HRESULT TDxPluginEngine::GetSizeMax(uint64_t* size)
{
    if (!size) return E_POINTER;
    const HRESULT hr = m_list->GetSizeMax(size);
    if (Succeeded(hr)) *size += 8;
    return hr;
}

HRESULT TDxPluginEngine::SaveChainToFile(const char* path)
{
    try {
        if (!path) return E_POINTER;
        HRESULT hr = S_OK;
        // Written beside the target and renamed over it only when complete: a failed save
        // keeps the old chain file.
        ComPtr<IStream> file = ComPtr<IStream>::Adopt(CreateFileStreamForWrite(path, &hr));
        if (!file) return hr;
        hr = Save(file.Get(), kComFalse);
        return Succeeded(hr) ? file->Commit() : hr;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TDxPluginEngine::LoadChainFromFile(const char* path)
{
    try {
        if (!path) return E_POINTER;
        HRESULT hr = S_OK;
        ComPtr<IStream> file = ComPtr<IStream>::Adopt(OpenFileStreamForRead(path, &hr));
        if (!file) return E_FAIL;  // nothing is cleared when the file cannot be read
        hr = Load(file.Get());
        if (!Succeeded(hr)) {
            m_list->Clear();
            m_bypass = kComFalse;
        }
        return hr;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TDxPluginEngine::ConnectionPointAt(uint32_t index, IConnectionPoint** point)
{
    if (!point) return E_POINTER;
    IConnectionPoint* p = index == 0   ? m_listSinks.Get()
                          : index == 1 ? m_eventSinks.Get()
                                       : nullptr;
    *point = ComPtr<IConnectionPoint>::Share(p).Detach();
    return p ? S_OK : S_FALSE;
}

HRESULT TDxPluginEngine::FindConnectionPoint(const IID& iid, IConnectionPoint** point)
{
    if (!point) return E_POINTER;
    IConnectionPoint* p = iid == IDxEngineListSink::kIid    ? m_listSinks.Get()
                          : iid == IDxEngineEventSink::kIid ? m_eventSinks.Get()
                                                            : nullptr;
    *point = ComPtr<IConnectionPoint>::Share(p).Detach();
    return p ? S_OK : CONNECT_E_NOCONNECTION;
}

void TDxPluginEngine::NotifyListEvent(int32_t code, int32_t index)
{
    if (code >= kListCleared && code <= kListMoved && m_listSinks)
        ForEachSink(m_listSinks.Get(),
                    [](IUnknown* sink) { static_cast<IDxEngineListSink*>(sink)->ListChanged(); });
    if (m_eventSinks)
        ForEachSink(m_eventSinks.Get(), [&](IUnknown* sink) {
            static_cast<IDxEngineEventSink*>(sink)->ListEvent(code, index);
        });
}
