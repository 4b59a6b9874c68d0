// platform/com/Moniker.cpp — system strings, variants, bind contexts and display-name parsing.
#include "Moniker.h"

#include "ComObject.h"

#include <cstring>
#include <map>
#include <mutex>

namespace {

class CBindCtx final : public CComObjectCount, public IBindCtx {
public:
    COM_OBJECT_IUNKNOWN(CBindCtx, IBindCtx)
};

std::mutex g_parsersLock;
std::map<std::u16string, MonikerParser>& Parsers()
{
    static std::map<std::u16string, MonikerParser> parsers;
    return parsers;
}

}  // namespace

OleString SysAllocString(const std::u16string& text)
{
    // A 4-byte length before the characters, as system strings carry.
    auto* block = static_cast<char*>(std::malloc(4 + (text.size() + 1) * sizeof(char16_t)));
    if (!block) return nullptr;
    const auto bytes = uint32_t(text.size() * sizeof(char16_t));
    std::memcpy(block, &bytes, 4);
    auto* chars = reinterpret_cast<char16_t*>(block + 4);
    std::memcpy(chars, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return chars;
}

void SysFreeString(OleString text)
{
    if (text) std::free(reinterpret_cast<char*>(text) - 4);
}

void VariantClear(VARIANT* value)
{
    if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
    *value = VARIANT{};
}

IBindCtx* CreateBindCtx()
{
    return new CBindCtx;
}

void RegisterMonikerParser(const std::u16string& prefix, MonikerParser parser)
{
    std::lock_guard hold(g_parsersLock);
    Parsers()[prefix] = std::move(parser);
}

HRESULT MkParseDisplayName(IBindCtx*, const char16_t* name, uint32_t* eaten, IMoniker** moniker)
{
    if (!name || !moniker) return E_POINTER;
    *moniker = nullptr;
    const std::u16string text(name);
    MonikerParser parser;
    {
        std::lock_guard hold(g_parsersLock);
        for (const auto& [prefix, p] : Parsers())
            if (text.rfind(prefix, 0) == 0) parser = p;
    }
    if (parser) *moniker = parser(text);
    if (eaten) *eaten = *moniker ? uint32_t(text.size()) : 0;
    return *moniker ? S_OK : E_INVALIDARG;
}

std::u16string ToWide(const std::string& utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = uint8_t(utf8[i]);
        const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        uint32_t code = extra < 0 ? 0xFFFD : extra == 0 ? b : b & (0x3F >> extra);
        size_t j = i + 1;
        for (int k = 0; k < extra && j < utf8.size(); ++k, ++j) code = code << 6 | (utf8[j] & 0x3F);
        i = j;
        if (code >= 0x10000) {
            code -= 0x10000;
            out += char16_t(0xD800 + (code >> 10));
            out += char16_t(0xDC00 + (code & 0x3FF));
        } else {
            out += char16_t(code);
        }
    }
    return out;
}

std::string ToNarrow(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}
