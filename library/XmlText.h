// library/XmlText.h — the text helpers of the XML document class: entities, the node scanner
// and the conversions between a file's bytes and the UTF-8 text kept in memory. Offsets are
// byte offsets into UTF-8 text. Pure functions; any thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace xml {

// Flag of EscapeXmlText: also escape the apostrophe and the double quote (attribute values).
inline constexpr int kEscapeAttribute = 0x100;

// "<" "&" ">" (and with kEscapeAttribute "'" and '"') replaced by their entities.
std::string EscapeXmlText(std::string_view text, int flags = 0);
// The five named entities and numeric references ("&#233;", "&#xE9;", up to 7 digits) decoded;
// a reference decodes to its character as UTF-8, except code 0, surrogates and codes above
// U+10FFFF. Anything else keeps its "&" and decoding goes on after it.
std::string UnescapeXmlText(std::string_view text);

// The kinds of node the scanner finds (the values are the node types of the document).
enum NodeKind : int {
    kNodeEndTag = 0,
    kNodeElement = 1,
    kNodeText = 2,
    kNodeWhitespace = 4,
    kNodeCData = 8,
    kNodeProcessing = 16,
    kNodeComment = 32,
    kNodeDoctype = 64,
    kNodeRejected = -1,     // message says why; the node ends at the next ">"
    kNodeUnterminated = -2  // the text ended inside it; message says what
};

struct XmlNode {
    int kind = kNodeText;
    size_t start = 0;
    size_t end = 0;       // one past the node's last byte
    size_t nameEnd = 0;   // tags: one past the tag name (the name starts after "<" or "</")
    bool empty = false;   // element start tag closed by "/>"
    std::string message;  // rejected and unterminated nodes
};

// Scans the node that starts at offset (offset < text.size()).
XmlNode ScanXmlNode(std::string_view text, size_t offset);

// True for the bytes that end a tag name: whitespace and "<>=\/?!".
bool EndsTagName(char c);
bool IsXmlSpace(char c);

// One attribute of a start tag or processing instruction.
struct XmlAttribute {
    size_t nameStart = 0, nameEnd = 0;
    size_t valueStart = 0, valueEnd = 0;  // the value without its quotes
    size_t spanEnd = 0;                   // one past the value and its closing quote
    bool quoted = false;
    bool hasValue = false;  // false: written without "=" (its value is its name)
};
// Finds the attribute of that name between the end of the tag name and tagEnd. False when the
// tag has none.
bool FindXmlAttribute(std::string_view text, size_t nameEnd, size_t tagEnd, std::string_view name,
                      XmlAttribute& found);

// File bytes and memory text. What a declaration's "encoding" names, as far as the document
// converts it.
enum class XmlEncoding { Utf8, Latin1, Windows1252, Other };
XmlEncoding EncodingNamed(std::string_view name);
// The encoding the text's declaration names (Utf8 when it has no declaration or names none).
XmlEncoding DeclaredEncoding(std::string_view text);

bool IsValidUtf8(std::string_view bytes);
// Each byte as its Windows-1252 (or ISO-8859-1) character, written as UTF-8.
std::string SingleByteToUtf8(std::string_view bytes, XmlEncoding encoding);
// The UTF-8 text in the single-byte encoding; false (and out unspecified) when a character has
// no byte there or the text is not UTF-8. badOffset receives the offending byte offset.
bool Utf8ToSingleByte(std::string_view text, XmlEncoding encoding, std::string& out,
                      size_t& badOffset);
// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, uint32_t code);

}  // namespace xml
