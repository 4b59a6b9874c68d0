// platform/com/FilterIntf.h — the interfaces of a streaming filter graph: filters with pins,
// media samples from an allocator, the graph that holds the filters and its event sink. Our own
// declarations of the published contracts, in their method order; times are 64-bit counts of
// 100 ns, names are UTF-16 (char16_t) and zero-terminated, truths ComBool.
#pragma once
#include "ComBase.h"
#include "MediaType.h"

#include <cstdint>

using REFERENCE_TIME = int64_t;
using OleChar = char16_t;

// Declares the contracts through which the graph manager drives filters and pins without knowing
// their classes. The graph joins filters, connects an output pin to an input pin and moves the
// filters between states; samples from an allocator then pass from pin to pin. Methods are reached
// by their position in the class, so inserting or reordering one breaks callers built against the
// old order. Interface pointers handed out are counted for the receiver.
class IPin;
class IBaseFilter;
class IFilterGraph;
class IMemAllocator;
class IMediaSample;
class IEnumPins;
class IEnumMediaTypes;
class IEnumFilters;

// Result codes of the filter graph.
constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
// Bit 31 marks failure, so the unsigned literal is cast to a negative int32_t.
// CONNECT_E_NOCONNECTION in ConnectionPoint.h has the same number: a code has meaning only
// together with the method that returned it.
constexpr HRESULT VFW_E_INVALIDMEDIATYPE = int32_t(0x80040200u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = int32_t(0x80040204u);
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = int32_t(0x80040207u);
constexpr HRESULT VFW_E_INVALID_DIRECTION = int32_t(0x80040208u);
constexpr HRESULT VFW_E_NOT_CONNECTED = int32_t(0x80040209u);
constexpr HRESULT VFW_E_NO_ALLOCATOR = int32_t(0x8004020Au);
constexpr HRESULT VFW_E_RUNTIME_ERROR = int32_t(0x8004020Bu);
constexpr HRESULT VFW_E_BUFFER_NOTSET = int32_t(0x8004020Cu);
constexpr HRESULT VFW_E_NOT_COMMITTED = int32_t(0x80040211u);
constexpr HRESULT VFW_E_SIZENOTSET = int32_t(0x80040212u);
constexpr HRESULT VFW_E_NO_CLOCK = int32_t(0x80040213u);
constexpr HRESULT VFW_E_NOT_FOUND = int32_t(0x80040216u);
// ConnectDirect checks this before the stopped state, so a foreign pin gives this code even in a
// running graph.
constexpr HRESULT VFW_E_NOT_IN_GRAPH = int32_t(0x8004021Fu);
constexpr HRESULT VFW_E_NOT_STOPPED = int32_t(0x80040224u);
constexpr HRESULT VFW_E_WRONG_STATE = int32_t(0x80040227u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = int32_t(0x8004022Au);
// AddFilter returns this when the same filter object is added twice; a name already in use gets a
// number instead.
constexpr HRESULT VFW_E_DUPLICATE_NAME = int32_t(0x8004028Du);

// Event codes a filter sends to its graph.
constexpr int32_t EC_COMPLETE = 1;
constexpr int32_t EC_ERRORABORT = 3;

enum FILTER_STATE : int32_t { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
enum PIN_DIRECTION : int32_t { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

constexpr int kMaxFilterName = 128;  // characters, the terminator included

// The graph manager zeroes this before QueryFilterInfo, so pGraph is null if nothing was stored
// and the release is skipped.
struct FILTER_INFO {
    OleChar achName[kMaxFilterName];
    IFilterGraph* pGraph;  // counted; the receiver releases it
};

struct PIN_INFO {
    IBaseFilter* pFilter;  // counted; the receiver releases it
    PIN_DIRECTION dir;
    OleChar achName[kMaxFilterName];
};

struct ALLOCATOR_PROPERTIES {
    int32_t cBuffers = 0;
    int32_t cbBuffer = 0;
    int32_t cbAlign = 0;
    int32_t cbPrefix = 0;
};

// Sample property flags.
constexpr uint32_t AM_SAMPLE_SPLICEPOINT = 0x1;
constexpr uint32_t AM_SAMPLE_PREROLL = 0x2;
constexpr uint32_t AM_SAMPLE_DATADISCONTINUITY = 0x4;
constexpr uint32_t AM_SAMPLE_TYPECHANGED = 0x8;
// Flags combine: a sample with both times valid carries 0x10 | 0x100 = 0x110. Without this bit
// tStart means nothing.
constexpr uint32_t AM_SAMPLE_TIMEVALID = 0x10;
constexpr uint32_t AM_SAMPLE_STOPVALID = 0x100;

// Crosses IMediaSample2 as plain bytes with a size, so field order and padding are part of the
// contract. With 8-byte pointers dwStreamId sits at offset 32 and pMediaType at 40, after four
// bytes of padding.
struct AM_SAMPLE2_PROPERTIES {
    uint32_t cbData = 0;
    uint32_t dwTypeSpecificFlags = 0;
    uint32_t dwSampleFlags = 0;
    int32_t lActual = 0;
    REFERENCE_TIME tStart = 0;
    REFERENCE_TIME tStop = 0;
    uint32_t dwStreamId = 0;
    AM_MEDIA_TYPE* pMediaType = nullptr;
    uint8_t* pbBuffer = nullptr;
    int32_t cbBuffer = 0;
};

class IReferenceClock : public IUnknown {
public:
    // An interface needs a kIid of its own: a derived class without one would inherit its base's,
    // and QueryInterfaceOf and ComPtr::As would then go by the wrong identifier.
    static constexpr IID kIid = MakeGuid("{56A86897-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
};

class IPersist : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{0000010C-0000-0000-C000-000000000046}");
    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

class IMediaFilter : public IPersist {
public:
    static constexpr IID kIid = MakeGuid("{56A86899-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    virtual HRESULT GetState(uint32_t timeoutMs, FILTER_STATE* state) = 0;
    virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
    virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;
};

class IBaseFilter : public IMediaFilter {
public:
    static constexpr IID kIid = MakeGuid("{56A86895-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    virtual HRESULT FindPin(const OleChar* id, IPin** pin) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
    // Both arguments null means the filter leaves its graph. On joining, the name may differ from
    // the one asked for, since the graph makes it unique.
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, const OleChar* name) = 0;
    virtual HRESULT QueryVendorInfo(OleChar** vendorInfo) = 0;
};

class IPin : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{56A86891-0AD4-11CE-B03A-0020AF0BA770}");
    // The graph calls this on the output pin with the input pin as argument. A null type leaves
    // the choice to the two pins.
    virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) = 0;
    // Ends one side only, so a connection is undone by calling it on both pins, as RemoveFilter
    // does.
    virtual HRESULT Disconnect() = 0;
    // The peer comes back counted. The graph manager takes anything but S_OK with a non-null pin
    // as unconnected.
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    // Fills a structure the caller owns, so its contents go through FreeMediaType, not
    // DeleteMediaType, which would free the structure too.
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    virtual HRESULT QueryId(OleChar** id) = 0;
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes** types) = 0;
    virtual HRESULT QueryInternalConnections(IPin** pins, uint32_t* count) = 0;
    virtual HRESULT EndOfStream() = 0;
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
};

class IEnumPins : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{56A86892-0AD4-11CE-B03A-0020AF0BA770}");
    // Pins stored are counted for the receiver. S_OK means that all count pins were delivered;
    // when asking for one at a time, any other result ends the loop.
    virtual HRESULT Next(uint32_t count, IPin** pins, uint32_t* fetched) = 0;
    virtual HRESULT Skip(uint32_t count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPins** copy) = 0;
};

class IEnumMediaTypes : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{89C31040-846B-11CE-97D3-00AA0055595A}");
    // Each type handed out is a task-memory copy the receiver deletes.
    virtual HRESULT Next(uint32_t count, AM_MEDIA_TYPE** types, uint32_t* fetched) = 0;
    virtual HRESULT Skip(uint32_t count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumMediaTypes** copy) = 0;
};

class IEnumFilters : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{56A86893-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT Next(uint32_t count, IBaseFilter** filters, uint32_t* fetched) = 0;
    virtual HRESULT Skip(uint32_t count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilters** copy) = 0;
};

class IMediaSample : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{56A8689A-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT GetPointer(uint8_t** buffer) = 0;
    // Capacity in bytes; GetActualDataLength tells how much of it holds data. Both return the
    // number itself, not an HRESULT.
    virtual int32_t GetSize() = 0;
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    // The answer is S_OK for yes and S_FALSE for no. Both count as success, so compare with S_OK;
    // the same holds for IsPreroll and IsDiscontinuity.
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(ComBool syncPoint) = 0;
    virtual HRESULT IsPreroll() = 0;
    virtual HRESULT SetPreroll(ComBool preroll) = 0;
    virtual int32_t GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(int32_t length) = 0;
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE** type) = 0;  // S_FALSE: unchanged
    virtual HRESULT SetMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(ComBool discontinuity) = 0;
    virtual HRESULT GetMediaTime(int64_t* start, int64_t* stop) = 0;
    virtual HRESULT SetMediaTime(int64_t* start, int64_t* stop) = 0;
};

class IMediaSample2 : public IMediaSample {
public:
    static constexpr IID kIid = MakeGuid("{36B73884-C2C8-11CF-8B46-00805F6CEF60}");
    // The size is a byte count: 16 covers just the first four fields of AM_SAMPLE2_PROPERTIES.
    virtual HRESULT GetProperties(uint32_t size, uint8_t* properties) = 0;
    virtual HRESULT SetProperties(uint32_t size, const uint8_t* properties) = 0;
};

class IMemAllocator : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{56A8689C-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
    virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* properties) = 0;
    // Buffers can be had only between Commit and Decommit, and SetProperties comes before Commit.
    virtual HRESULT Commit() = 0;
    virtual HRESULT Decommit() = 0;
    virtual HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                              uint32_t flags) = 0;
    virtual HRESULT ReleaseBuffer(IMediaSample* sample) = 0;
};

// Reached by QueryInterface from an input pin, since it does not derive from IPin.
class IMemInputPin : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{56A8689D-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT GetAllocator(IMemAllocator** allocator) = 0;
    virtual HRESULT NotifyAllocator(IMemAllocator* allocator, ComBool readOnly) = 0;
    virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) = 0;
    virtual HRESULT Receive(IMediaSample* sample) = 0;
    virtual HRESULT ReceiveMultiple(IMediaSample** samples, int32_t count, int32_t* processed) = 0;
    virtual HRESULT ReceiveCanBlock() = 0;
};

class IFilterGraph : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{56A8689F-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT AddFilter(IBaseFilter* filter, const OleChar* name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
    virtual HRESULT FindFilterByName(const OleChar* name, IBaseFilter** filter) = 0;
    virtual HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT Reconnect(IPin* pin) = 0;
    virtual HRESULT Disconnect(IPin* pin) = 0;
    virtual HRESULT SetDefaultSyncSource() = 0;
};

// Derives from IFilterGraph, but a class listing only IGraphBuilder in QueryInterfaceOf does not
// thereby answer IFilterGraph::kIid.
class IGraphBuilder : public IFilterGraph {
public:
    static constexpr IID kIid = MakeGuid("{56A868A9-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT Connect(IPin* out, IPin* in) = 0;
};

class IMediaControl : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{56A868B1-0AD4-11CE-B03A-0020AF0BA770}");
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(int32_t timeoutMs, FILTER_STATE* state) = 0;
};

class IMediaEventSink : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{56A868A2-0AD4-11CE-B03A-0020AF0BA770}");
    // The graph manager keeps the code and drops both parameters.
    virtual HRESULT Notify(int32_t code, intptr_t param1, intptr_t param2) = 0;
};

// Copies a UTF-16 name into a fixed field of kMaxFilterName characters, cut to fit.
void CopyFilterName(OleChar (&field)[kMaxFilterName], const std::u16string& name);
