// library/XmlText.cpp — entities, the node scanner, attributes and encodings of XML text.
#include "XmlText.h"

#include <array>
#include <cstring>

namespace xml {
namespace {

// clang-format off
// Windows-1252 characters of the bytes 0x80..0x9F; the five unassigned bytes stand for the C1
// control of the same value, so that every byte reads as some character and writes back.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
// clang-format on

std::string Format(const char* what, size_t offset, const char* pattern)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, what, int(offset));
    return buffer;
}

XmlNode Rejected(std::string_view text, size_t offset, const char* what)
{
    XmlNode node;
    node.kind = kNodeRejected;
    node.start = offset;
    const size_t close = text.find('>', offset);
    node.end = close == std::string_view::npos ? text.size() : close + 1;
    node.message = Format(what, offset, "Incorrect %s at offset %d");
    return node;
}

XmlNode Unterminated(std::string_view text, size_t offset, const char* what)
{
    XmlNode node;
    node.kind = kNodeUnterminated;
    node.start = offset;
    node.end = text.size();
    node.message = Format(what, offset, "%s at offset %d unterminated");
    return node;
}

// A node that ends just after the first `closer` from `from`, or runs off the end.
XmlNode Delimited(std::string_view text, size_t offset, size_t from, std::string_view closer,
                  int kind, const char* what)
{
    const size_t at = text.find(closer, from);
    if (at == std::string_view::npos) return Unterminated(text, offset, what);
    XmlNode node;
    node.kind = kind;
    node.start = offset;
    node.end = at + closer.size();
    return node;
}

// Compared one by one: strchr would also find a NUL byte (the string's own end), and an
// attribute name that ends before its first byte never moves the scan on.
bool EndsAttributeName(char c)
{
    return IsXmlSpace(c) || c == '=' || c == '>' || c == '/' || c == '?';
}

size_t NameEndFrom(std::string_view text, size_t i)
{
    while (i < text.size() && !EndsTagName(text[i])) ++i;
    return i;
}

XmlNode ScanStartTag(std::string_view text, size_t offset)
{
    XmlNode node;
    node.kind = kNodeElement;
    node.start = offset;
    node.nameEnd = NameEndFrom(text, offset + 1);
    char quote = 0;
    size_t lastCloseQuote = std::string_view::npos;
    for (size_t i = node.nameEnd; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
                lastCloseQuote = i;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            node.end = i + 1;
            if (i > node.nameEnd && text[i - 1] == '/') {
                const size_t slash = i - 1;
                node.empty = slash == node.nameEnd || IsXmlSpace(text[slash - 1]) ||
                             slash - 1 == lastCloseQuote;
            }
            return node;
        }
    }
    return Unterminated(text, offset, "Element tag");
}

XmlNode ScanDoctype(std::string_view text, size_t offset)
{
    size_t i = offset + 2;
    while (i < text.size()) {
        const size_t at = text.find_first_of("<>", i);
        if (at == std::string_view::npos) break;
        if (text[at] == '>') {
            XmlNode node;
            node.kind = kNodeDoctype;
            node.start = offset;
            node.end = at + 1;
            return node;
        }
        const std::string_view rest = text.substr(at);
        size_t skipTo = at + 1;
        if (rest.substr(0, 4) == "<!--") {
            const size_t close = text.find("-->", at + 4);
            if (close == std::string_view::npos) break;
            skipTo = close + 3;
        } else if (rest.size() > 2 && rest[1] == '!' &&
                   (rest[2] == 'E' || rest[2] == 'A' || rest[2] == 'N')) {
            const size_t close = text.find('>', at + 3);
            if (close == std::string_view::npos) break;
            skipTo = close + 1;
        }
        i = skipTo;
    }
    return Unterminated(text, offset, "Doctype");
}

XmlNode ScanBang(std::string_view text, size_t offset)
{
    const std::string_view rest = text.substr(offset);
    if (rest.size() < 3) return Unterminated(text, offset, "tag");
    if (rest[2] == '-') {
        if (rest.size() < 4) return Unterminated(text, offset, "tag");
        if (rest[3] != '-') return Rejected(text, offset, "comment tag");
        return Delimited(text, offset, offset + 4, "-->", kNodeComment, "Comment");
    }
    if (rest[2] == '[') {
        if (rest.size() < 4) return Unterminated(text, offset, "tag");
        if (rest[3] != 'C') return Rejected(text, offset, "tag");
        return Delimited(text, offset, offset + 4, "]]>", kNodeCData, "CDATA Section");
    }
    if (rest[2] == 'D') return ScanDoctype(text, offset);
    return Rejected(text, offset, "! tag");
}

XmlNode ScanMarkup(std::string_view text, size_t offset)
{
    if (offset + 1 >= text.size()) return Unterminated(text, offset, "tag");
    const unsigned char c = static_cast<unsigned char>(text[offset + 1]);
    if ((c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x61)
        return ScanStartTag(text, offset);
    if (c == '/') {
        XmlNode node = Delimited(text, offset, offset + 2, ">", kNodeEndTag, "Element end tag");
        node.nameEnd = NameEndFrom(text, offset + 2);
        return node;
    }
    if (c == '?') {
        XmlNode node =
            Delimited(text, offset, offset + 2, "?>", kNodeProcessing, "Processing instruction");
        node.nameEnd = NameEndFrom(text, offset + 2);
        return node;
    }
    if (c == '!') return ScanBang(text, offset);
    return Rejected(text, offset, "tag name character");
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A numeric reference at text[i] ("&#..."): its code and length, or false.
bool NumericReference(std::string_view text, size_t i, uint32_t& code, size_t& length)
{
    size_t j = i + 2;
    const bool hex = j < text.size() && text[j] == 'x';
    if (hex) ++j;
    const size_t digitsStart = j;
    uint32_t value = 0;
    while (j < text.size() && j - digitsStart < 8 &&
           (hex ? IsHex(text[j]) : (text[j] >= '0' && text[j] <= '9'))) {
        const char c = text[j];
        const uint32_t digit = c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
        value = value * (hex ? 16 : 10) + digit;
        ++j;
    }
    const size_t digits = j - digitsStart;
    if (digits == 0 || digits > 7 || j >= text.size() || text[j] != ';') return false;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    code = value;
    length = j + 1 - i;
    return true;
}

}  // namespace

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool EndsTagName(char c)
{
    return IsXmlSpace(c) || std::strchr("<>=\\/?!", c) != nullptr;
}

std::string EscapeXmlText(std::string_view text, int flags)
{
    std::string out;
    out.reserve(text.size() + 16);
    const bool attribute = (flags & kEscapeAttribute) != 0;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\'':
                out += attribute ? "&apos;" : "'";
                break;
            case '"':
                out += attribute ? "&quot;" : "\"";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string UnescapeXmlText(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"&lt;", '<'}, {"&amp;", '&'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool done = false;
        for (const auto& [entity, c] : kNamed)
            if (text.substr(i, entity.size()) == entity) {
                out += c;
                i += entity.size();
                done = true;
                break;
            }
        if (done) continue;
        uint32_t code = 0;
        size_t length = 0;
        if (i + 1 < text.size() && text[i + 1] == '#' && NumericReference(text, i, code, length)) {
            AppendUtf8(out, code);
            i += length;
            continue;
        }
        out += '&';
        ++i;
    }
    return out;
}

XmlNode ScanXmlNode(std::string_view text, size_t offset)
{
    if (text[offset] == '<') return ScanMarkup(text, offset);
    XmlNode node;
    node.start = offset;
    const size_t next = text.find('<', offset);
    node.end = next == std::string_view::npos ? text.size() : next;
    node.kind = kNodeWhitespace;
    for (size_t i = offset; i < node.end; ++i)
        if (!IsXmlSpace(text[i])) {
            node.kind = kNodeText;
            break;
        }
    return node;
}

namespace {

// Where the text of a tag ending before tagEnd stops: before its ">" and a "/" or "?" that
// closes it.
size_t TagBodyEnd(std::string_view text, size_t tagEnd)
{
    size_t end = tagEnd;
    if (end > 0 && text[end - 1] == '>') --end;
    if (end > 0 && (text[end - 1] == '/' || text[end - 1] == '?')) --end;
    return end;
}

}  // namespace

bool FindXmlAttribute(std::string_view text, size_t nameEnd, size_t tagEnd, std::string_view name,
                      XmlAttribute& found)
{
    tagEnd = std::min(tagEnd, text.size());
    size_t i = nameEnd;
    while (i < tagEnd) {
        const char c = text[i];
        if (IsXmlSpace(c) || c == '/' || c == '?' || c == '=') {
            ++i;
            continue;
        }
        if (c == '>') break;
        XmlAttribute a;
        a.nameStart = i;
        while (i < tagEnd && !EndsAttributeName(text[i])) ++i;
        a.nameEnd = i;
        size_t j = i;
        while (j < tagEnd && IsXmlSpace(text[j])) ++j;
        if (j < tagEnd && text[j] == '=') {
            a.hasValue = true;
            i = j + 1;
            while (i < tagEnd && IsXmlSpace(text[i])) ++i;
            if (i < tagEnd && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i];
                a.quoted = true;
                a.valueStart = i + 1;
                const size_t close = text.find(quote, a.valueStart);
                if (close == std::string_view::npos || close >= tagEnd) {
                    // An unclosed value runs to the tag's own end, which stays the tag's: a
                    // value written over it must not take the ">" (or "/>", "?>") with it.
                    a.valueEnd = a.spanEnd = std::max(a.valueStart, TagBodyEnd(text, tagEnd));
                } else {
                    a.valueEnd = close;
                    a.spanEnd = close + 1;
                }
            } else {
                a.valueStart = i;
                while (i < tagEnd && !IsXmlSpace(text[i]) && text[i] != '>') ++i;
                a.valueEnd = a.spanEnd = i;
            }
            i = a.spanEnd;
        } else {
            a.valueStart = a.nameStart;
            a.valueEnd = a.spanEnd = a.nameEnd;
        }
        if (text.substr(a.nameStart, a.nameEnd - a.nameStart) == name) {
            found = a;
            return true;
        }
    }
    return false;
}

XmlEncoding EncodingNamed(std::string_view name)
{
    std::string lower;
    for (char c : name) lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower.empty() || lower.rfind("utf-8", 0) == 0) return XmlEncoding::Utf8;
    for (const char* latin1 : {"iso-8859-1", "iso8859-1", "latin1", "latin-1", "l1"})
        if (lower == latin1) return XmlEncoding::Latin1;
    for (const char* cp : {"windows-1252", "cp1252"})
        if (lower == cp) return XmlEncoding::Windows1252;
    return XmlEncoding::Other;
}

XmlEncoding DeclaredEncoding(std::string_view text)
{
    const size_t lt = text.find('<');
    if (lt == std::string_view::npos || lt + 1 >= text.size() || text[lt + 1] != '?')
        return XmlEncoding::Utf8;
    const size_t close = text.find("?>", lt + 2);
    if (close == std::string_view::npos) return XmlEncoding::Utf8;
    XmlAttribute a;
    if (!FindXmlAttribute(text, NameEndFrom(text, lt + 2), close, "encoding", a))
        return XmlEncoding::Utf8;
    return EncodingNamed(text.substr(a.valueStart, a.valueEnd - a.valueStart));
}

void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

namespace {

// Decodes one UTF-8 sequence at i; false for a bad one (overlong, surrogate, beyond U+10FFFF).
bool DecodeUtf8(std::string_view text, size_t& i, uint32_t& code)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    uint32_t min = 0;
    if (lead < 0x80) {
        code = lead;
        ++i;
        return true;
    }
    if ((lead & 0xE0) == 0xC0)
        extra = 1, code = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, code = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, code = lead & 0x07, min = 0x10000;
    else
        return false;
    if (i + size_t(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + size_t(k)]);
        if ((c & 0xC0) != 0x80) return false;
        code = (code << 6) | (c & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += size_t(extra) + 1;
    return true;
}

uint32_t SingleByteCode(unsigned char byte, XmlEncoding encoding)
{
    if (encoding == XmlEncoding::Windows1252 && byte >= 0x80 && byte <= 0x9F)
        return kCp1252High[byte - 0x80];
    return byte;
}

bool SingleByteOf(uint32_t code, XmlEncoding encoding, char& byte)
{
    if (encoding == XmlEncoding::Windows1252) {
        if (code >= 0x80 && code <= 0x9F) {
            // Only the five unassigned bytes stand for their C1 control.
            if (code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D) {
                byte = char(code);
                return true;
            }
            return false;
        }
        for (size_t k = 0; k < kCp1252High.size(); ++k)
            if (kCp1252High[k] == code && code > 0xFF) {
                byte = char(0x80 + k);
                return true;
            }
    }
    if (code > 0xFF) return false;
    byte = char(code);
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    uint32_t code = 0;
    for (size_t i = 0; i < bytes.size();)
        if (!DecodeUtf8(bytes, i, code)) return false;
    return true;
}

std::string SingleByteToUtf8(std::string_view bytes, XmlEncoding encoding)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) AppendUtf8(out, SingleByteCode(static_cast<unsigned char>(c), encoding));
    return out;
}

bool Utf8ToSingleByte(std::string_view text, XmlEncoding encoding, std::string& out,
                      size_t& badOffset)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        uint32_t code = 0;
        char byte = 0;
        if (!DecodeUtf8(text, i, code) || !SingleByteOf(code, encoding, byte)) {
            badOffset = at;
            return false;
        }
        out += byte;
    }
    return true;
}

}  // namespace xml
