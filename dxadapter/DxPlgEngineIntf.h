// dxadapter/DxPlgEngineIntf.h — the boundary between the program and the plug-in adapter library
// libFxlink30.so: every interface that crosses it, in slot order, the four exports, and the
// program's binding of them. A result-first method takes the address of the caller's result
// variable first and stores into it as an interface assignment (what it held is released).
// Integers are signed 32-bit, truths are ComBool (-1/0), names are zero-terminated 8-bit text.
#pragma once
#include "platform/com/ComBase.h"
#include "platform/com/PluginIntf.h"

#include <cstdint>
#include <string>

class IBindCtx;
class IMoniker;
class IStreamingParams;
class IMemoryDataReader;
class IMemoryDataWriter;
class IDxPluginList;

// The streaming format of an engine: immutable once made.
class IStreamingParams : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{77F5D76E-C175-4544-A347-E9503A043CA3}");
    virtual int32_t GetFormatTag() = 0;  // 1 integer PCM, 3 IEEE float
    virtual int32_t GetSamplesPerSec() = 0;
    virtual int32_t GetChannels() = 0;
    virtual int32_t GetBitsPerSample() = 0;
    virtual int32_t GetAvgBytesPerSec() = 0;
    virtual int32_t GetBufferSize() = 0;  // bytes per delivery buffer
};

// Hands bytes to whoever reads: the bytes copied, 0 when nothing is left.
class IMemoryDataReader : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{3DF0DF1F-A54C-442D-83CB-B779E6BDF3AD}");
    virtual int32_t Read(void* buffer, int32_t bytes) = 0;
};

// Takes bytes from whoever writes.
class IMemoryDataWriter : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{7ADAF8D7-4FCE-4188-88CB-915AB94B58DF}");
    virtual void Write(const void* buffer, int32_t bytes) = 0;
};

class IDxPlugin : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{0F3324D1-E08E-46B9-9485-B1A3B741C3A0}");
    virtual ComBool GetEnabled() = 0;
    virtual void SetEnabled(ComBool enabled) = 0;
    virtual void GetMoniker(IMoniker** result) = 0;
    virtual void GetFilter(IUnknown** result) = 0;
};

class IDxPluginList : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{08AB77B9-F6A3-445A-A3DA-F788A41B66A4}");
    virtual void Clear() = 0;
    virtual int32_t Add(IMoniker* plugin) = 0;  // the new index, -1 on any failure
    virtual void Delete(int32_t index) = 0;
    virtual int32_t GetCount() = 0;
    virtual void GetPlugin(IDxPlugin** result, int32_t index) = 0;
    virtual int32_t MoveUp(int32_t index) = 0;    // the plug-in's new index
    virtual int32_t MoveDown(int32_t index) = 0;  // the plug-in's new index
    virtual ComBool GetModified(ComBool reset) = 0;
};

// Saved presets of a plug-in, or saved chains of a list.
class IDxPresets : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{5220BFCC-E437-4AA7-B9F8-CE4F89EBD77E}");
    virtual int32_t GetCount() = 0;
    // The buffer receives at most maxLength characters and a terminating zero.
    virtual int32_t GetName(int32_t index, char* buffer, int32_t maxLength) = 0;
    virtual ComBool Exists(const char* name) = 0;
    virtual ComBool Load(int32_t index) = 0;
    virtual ComBool LoadByName(const char* name) = 0;
    virtual ComBool Save(const char* name) = 0;
    virtual ComBool Delete(int32_t index) = 0;
};

// The engine answers this identifier and IDxPluginEngineBase with one method table.
class IDxPluginEngine : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{5B9D140E-C271-4871-BB87-DC4AB397B17C}");
    static constexpr IID kBaseIid = MakeGuid("{38B5851A-2339-4213-A274-171C6BB166A1}");
    virtual void GetStreamingParams(IStreamingParams** result) = 0;
    virtual void SetStreamingParams(IStreamingParams* params) = 0;
    virtual void GetPluginList(IDxPluginList** result) = 0;
    virtual ComBool GetBypass() = 0;
    virtual void SetBypass(ComBool bypass) = 0;
    virtual void Flush() = 0;
    virtual ComBool Process(IMemoryDataReader* reader, IMemoryDataWriter* writer) = 0;
    virtual int32_t Read(void* buffer, int32_t bytes, IMemoryDataReader* reader) = 0;
    virtual int32_t GetBufferedBytes() = 0;
    // outBytes: the output capacity in, the output byte count out. S_OK, or E_FAIL.
    virtual HRESULT ProcessBuffer(const void* input, int32_t inputBytes, void* output,
                                  int32_t* outBytes) = 0;
    virtual HRESULT SaveChainToFile(const char* path) = 0;
    virtual HRESULT LoadChainFromFile(const char* path) = 0;
};

class IDxEngineListSink : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{D41481A8-B889-4820-BA46-9F1F1A2996E2}");
    virtual void ListChanged() = 0;
};

class IDxEngineEventSink : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{E64CBBFF-3C43-4574-B0AB-EE800205DA5B}");
    virtual void ListEvent(int32_t code, int32_t index) = 0;
};

class IPluginEnumeratorCache : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{490DA2C6-6DCB-4F81-8E9D-E24A769C48C1}");
    virtual void Clear() = 0;
    virtual int32_t GetClass(IMoniker* plugin) = 0;  // 0 unknown, 1 include, 2 exclude
    virtual void SetClass(IMoniker* plugin, int32_t pluginClass) = 0;
};

class IDxPluginEnumerator : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{25A5AA2D-64BD-4E4D-93CB-4936FBE6F3F2}");
    virtual void GetCache(IPluginEnumeratorCache** result) = 0;
    virtual void SetCache(IPluginEnumeratorCache* cache) = 0;
    virtual int32_t GetCount() = 0;
    virtual void GetMoniker(IMoniker** result, int32_t index) = 0;
};

// The chain editor (a property page) also answers this: published properties of its controls
// by component name ("window" is the editor's form) and property name.
class IEditorControlProperties : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{AA07C9F7-16B4-42E3-B327-4906EE1411D2}");
    virtual HRESULT GetProperty(const char* component, const char* property, VARIANT* value) = 0;
    virtual HRESULT SetProperty(const char* component, const char* property, VARIANT value) = 0;
};

// Implemented by the host on the object it gives the editor's SetPageSite.
class IPluginEngineEditorSink : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{ADA40E59-BEFD-4AE0-AF39-3CB24CA9082B}");
    virtual HRESULT OnEditorEvent(int32_t code) = 0;  // the editor ignores the result
};
enum EditorEvent : int32_t { kEditorResized = 1, kEditorCustomAdd = 100 };

// The four exports of libFxlink30.so, each storing its result as an interface assignment.
using CreatePluginEngineProc = void (*)(IDxPluginEngine** result);
using CreatePluginEngineEditorProc = void (*)(IPropertyPage** result, uint8_t addModal);
using CreatePluginEnumeratorProc = void (*)(IDxPluginEnumerator** result,
                                            IPluginEnumeratorCache* cache);
using CreateStdStreamingParamsProc = void (*)(IStreamingParams** result, int32_t formatTag,
                                              int32_t samplesPerSec, int32_t bitsPerSample,
                                              int32_t channels, int32_t bufferBytes);

// The program's binding: the loader stores the entry points it found (nil for each missing one);
// each wrapper empties *out (releasing what it held), calls the export only when it is bound, and
// returns *out. If an exception passes out of the call, what was stored is released before it goes
// on.
struct FxlinkProcs {
    CreatePluginEngineProc createPluginEngine = nullptr;
    CreatePluginEngineEditorProc createPluginEngineEditor = nullptr;
    CreatePluginEnumeratorProc createPluginEnumerator = nullptr;
    CreateStdStreamingParamsProc createStdStreamingParams = nullptr;
};
void SetFxlinkProcs(const FxlinkProcs& procs);
const FxlinkProcs& BoundFxlinkProcs();

IDxPluginEngine* CallCreatePluginEngine(IDxPluginEngine** out);
IPropertyPage* CallCreatePluginEngineEditor(IPropertyPage** out, uint8_t addModal);
IDxPluginEnumerator* CallCreatePluginEnumerator(IDxPluginEnumerator** out,
                                                IPluginEnumeratorCache* cache);
IStreamingParams* CallCreateStdStreamingParams(IStreamingParams** out, int32_t formatTag,
                                               int32_t samplesPerSec, int32_t bitsPerSample,
                                               int32_t channels, int32_t bufferBytes);

// Reading a moniker through its interface only, so both sides may: the display name, and a
// named text property of its property bag, as UTF-8; empty on failure.
std::string GetMonikerDisplayName(IMoniker* moniker, IBindCtx* context);
std::string ReadMonikerProperty(IMoniker* moniker, const char16_t* name, IBindCtx* context);
