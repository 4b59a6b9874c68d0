// platform/com/ComBase.h — the small COM-style object model the plug-in adapter library and the
// program share: result codes, 128-bit identifiers, 32-bit truths and the reference-counted
// base interface. No binary compatibility with any other system is intended: interfaces are
// C++ abstract classes whose virtual functions follow the documented slot order, and a method
// whose result is an interface takes the address of the caller's result variable first.
#pragma once
#include <cstdint>
#include <string>

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = int32_t(0x80004001u);
constexpr HRESULT E_NOINTERFACE = int32_t(0x80004002u);
constexpr HRESULT E_POINTER = int32_t(0x80004003u);
constexpr HRESULT E_FAIL = int32_t(0x80004005u);
constexpr HRESULT E_UNEXPECTED = int32_t(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = int32_t(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = int32_t(0x80070057u);

constexpr bool Succeeded(HRESULT hr)
{
    return hr >= 0;
}

// Truth values crossing an interface are 32 bits: true is written as -1 (all bits set), and any
// nonzero value reads as true.
using ComBool = int32_t;
constexpr ComBool kComTrue = -1;
constexpr ComBool kComFalse = 0;
constexpr ComBool ToComBool(bool value)
{
    return value ? kComTrue : kComFalse;
}
constexpr bool FromComBool(ComBool value)
{
    return value != 0;
}

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return false;
        return true;
    }
};
using IID = GUID;
using CLSID = GUID;

namespace com_detail {
constexpr uint32_t HexDigit(char c)
{
    return c >= '0' && c <= '9'   ? uint32_t(c - '0')
           : c >= 'a' && c <= 'f' ? uint32_t(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? uint32_t(c - 'A' + 10)
                                  : throw "not a hexadecimal digit";
}
constexpr uint32_t Hex(const char* s, int digits)
{
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) v = v * 16 + HexDigit(s[i]);
    return v;
}
}  // namespace com_detail

// An identifier from its registry text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", at compile time.
constexpr GUID MakeGuid(const char (&text)[39])
{
    using com_detail::Hex;
    GUID g;
    g.Data1 = Hex(text + 1, 8);
    g.Data2 = uint16_t(Hex(text + 10, 4));
    g.Data3 = uint16_t(Hex(text + 15, 4));
    g.Data4[0] = uint8_t(Hex(text + 20, 2));
    g.Data4[1] = uint8_t(Hex(text + 22, 2));
    for (int i = 0; i < 6; ++i) g.Data4[2 + i] = uint8_t(Hex(text + 25 + 2 * i, 2));
    return g;
}

// The registry text of an identifier, upper-case, with braces.
std::string GuidToString(const GUID& guid);

inline constexpr GUID GUID_NULL{};

// Slots 0-2 of every interface. A new object is handed out with one reference; the receiver
// releases it. Objects are destroyed by their last Release, never by delete.
class IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{00000000-0000-0000-C000-000000000046}");
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// Stores `value` into an interface variable the way an interface assignment does: the new
// reference is counted first, then the one held before is released.
template <class I>
void AssignInterface(I** slot, I* value)
{
    if (value) value->AddRef();
    I* old = *slot;
    *slot = value;
    if (old) old->Release();
}

// Hands a newly made object (holding its one reference) to the caller's result variable,
// releasing what the variable held before.
template <class I>
void StoreNewInterface(I** slot, I* fresh)
{
    I* old = *slot;
    *slot = fresh;
    if (old) old->Release();
}
