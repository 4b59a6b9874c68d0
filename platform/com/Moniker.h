// platform/com/Moniker.h — names of objects that can be bound on demand: a moniker gives its
// display name, binds to the object it names and to a property bag describing it. Display
// names are parsed by the parser registered for their prefix ("ladspa:" and the like); a name
// no parser takes is refused. Strings that cross (display names, property texts) are UTF-16 in
// task memory; a property text is a counted system string freed with SysFreeString.
#pragma once
#include "ComBase.h"

#include <functional>
#include <string>

using OleString = char16_t*;  // a system string: length-prefixed, zero-terminated

OleString SysAllocString(const std::u16string& text);
void SysFreeString(OleString text);

enum VarType : uint16_t { VT_EMPTY = 0, VT_I4 = 3, VT_R8 = 5, VT_BSTR = 8, VT_BOOL = 11 };
constexpr int16_t VARIANT_TRUE = -1;
constexpr int16_t VARIANT_FALSE = 0;

struct VARIANT {
    VarType vt = VT_EMPTY;
    int32_t lVal = 0;             // VT_I4
    double dblVal = 0;            // VT_R8
    int16_t boolVal = 0;          // VT_BOOL: VARIANT_TRUE or VARIANT_FALSE
    OleString bstrVal = nullptr;  // owned when vt is VT_BSTR
};
void VariantClear(VARIANT* value);

class IBindCtx : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{0000000E-0000-0000-C000-000000000046}");
};
IBindCtx* CreateBindCtx();

class IPropertyBag : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{55272A00-42CB-11CE-8135-00AA004BB851}");
    virtual HRESULT Read(const char16_t* name, VARIANT* value, void* errorLog) = 0;
};

class IMoniker : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{0000000F-0000-0000-C000-000000000046}");
    virtual HRESULT BindToObject(IBindCtx* context, IMoniker* left, const IID& iid,
                                 void** object) = 0;
    virtual HRESULT BindToStorage(IBindCtx* context, IMoniker* left, const IID& iid,
                                  void** object) = 0;
    // A task-memory copy of the display name; the caller frees it with CoTaskMemFree.
    virtual HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, char16_t** name) = 0;
};

// Makes the moniker for a whole display name, or nil when it names nothing.
using MonikerParser = std::function<IMoniker*(const std::u16string& displayName)>;
void RegisterMonikerParser(const std::u16string& prefix, MonikerParser parser);
// S_OK with a new moniker and the characters taken, or a failure.
HRESULT MkParseDisplayName(IBindCtx* context, const char16_t* name, uint32_t* eaten,
                           IMoniker** moniker);

// UTF-16 from and to UTF-8, the 8-bit text of names that cross the adapter's boundary.
std::u16string ToWide(const std::string& utf8);
std::string ToNarrow(const std::u16string& text);
