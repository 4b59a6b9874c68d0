// library/XmlDoc.h — CXmlDoc, the program's small XML document: the whole text in memory plus
// one record of offsets per element, walked with a current position and edited in place. It
// holds no object tree: reading copies no markup, and writing inserts text and shifts the
// offsets behind the insertion. The tune database, the playlists and the spectrum traces
// build one on the stack for one load or one save.
//
// Text is UTF-8 in memory and offsets are byte offsets. A file without a declared encoding or
// declared UTF-8 loads unchanged when it is valid UTF-8, and as Windows-1252 otherwise; a file
// declared ISO-8859-1 or Windows-1252 is converted on load and written back in that encoding
// (a character it cannot hold fails the save); any other declared encoding keeps its bytes.
// Saving writes a new file beside the old one and renames it over. Nothing is thrown: calls
// answer false or an empty text, and Result() says what went wrong. One thread at a time.
#pragma once
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One element: offsets into the document text. Record 0 stands for the whole document.
struct XMLELEMENT {
    int64_t start = 0;   // offset of the element's "<"
    int64_t length = 0;  // "<" to the end of the end tag (an empty element: its start tag)
    int64_t startTagLength = 0;
    int64_t endTagLength = 0;  // 0 for an empty element
    uint32_t flags = 0;        // kFirstChild, kEmpty, kErrorInside, kIllFormed
    int32_t parent = 0;        // enclosing element, 0 = the document
    int32_t firstChild = 0;    // 0 = none
    int32_t nextSibling = 0;   // 0 at the last child
    int32_t prevSibling = 0;   // the first child's is the last child (a ring)

    static constexpr uint32_t kFirstChild = 1u << 19;
    static constexpr uint32_t kEmpty = 1u << 20;
    static constexpr uint32_t kErrorInside = 1u << 21;
    static constexpr uint32_t kIllFormed = 1u << 23;  // on record 0
};

class CXmlDoc {
public:
    // AddElement flag: insert as a child of the current element (after the current child).
    static constexpr int kAddChild = 0x4000;
    // The largest file LoadFile reads: far above any tune library or list, far below what would
    // exhaust memory.
    static constexpr qint64 kMaxFileBytes = qint64(128) << 20;

    CXmlDoc();
    ~CXmlDoc();
    CXmlDoc(const CXmlDoc&) = delete;
    CXmlDoc& operator=(const CXmlDoc&) = delete;

    // Replaces the text and parses it; true only for a well-formed text with one root element.
    bool SetDocument(std::string_view text);
    bool SetDocument(const char* text) { return SetDocument(std::string_view(text ? text : "")); }
    // Reads, converts and parses a file. False when it cannot be opened, is not a regular file,
    // is larger than kMaxFileBytes or holds a NUL byte (the document stays as it was, the
    // result text says why) or does not parse well-formed.
    bool LoadFile(const QString& path);
    // Converts and writes the text; true when the whole text was written. The document in
    // memory is unchanged.
    bool SaveFile(const QString& path);
    // Writes a document's text as SaveFile does (converted to the encoding its declaration
    // names; the file replaced only when whole). `result` receives the byte count or why not.
    static bool WriteText(const QString& path, const std::string& text, QString& result);

    // Navigation (see the positions below): name null or empty matches any element. Tag names
    // are compared case-sensitively, whole.
    bool FindElement(const char* name);
    bool FindChildElement(const char* name);
    bool EnterElement();
    bool LeaveElement();

    // The decoded text of the current child element; empty for an element with children.
    QString GetData() const;
    // The decoded value of an attribute of the current element; empty when absent.
    QString GetAttribute(const char* name) const;
    bool SetAttribute(const char* name, const QString& value);
    bool SetAttributeInt(const char* name, int32_t value);
    // Inserts "<name>text</name>" (or "<name/>" for an empty text) and CR LF: as a sibling
    // after the current element, or with kAddChild as a child after the current child.
    bool AddElement(const char* name, const QString& text, int flags);
    bool AddElementInt(const char* name, int32_t value, int flags);

    // The message of the last load or save and the first error of the last parse.
    const QString& Result() const { return m_result; }
    // The document text as it stands in memory (UTF-8).
    const std::string& Text() const { return m_text; }

    // Positions: record indices. Exposed for tests and walkers.
    int32_t ParentPosition() const { return m_parent; }
    int32_t CurrentPosition() const { return m_current; }
    int32_t ChildPosition() const { return m_child; }
    int32_t RecordCount() const { return int32_t(m_records.size()); }
    const XMLELEMENT& Record(int32_t position) const { return m_records[size_t(position)]; }
    // Moves the position as a walker needs it (each a record index, 0 = none); false and no
    // change when one is out of range.
    bool SetPosition(int32_t parent, int32_t current, int32_t child);
    // Depth of an element: 0 for the root, its children 1 ...; -1 for the document.
    int Level(int32_t position) const;
    // The tag name of an element.
    std::string_view NameAt(int32_t position) const;
    // The text of the element at a position (as GetData).
    std::string GetDataAt(int32_t position) const;
    bool IsWellFormed() const;

private:
    class Parser;

    bool Parse();
    int32_t NewRecord();
    bool NameIs(int32_t position, const char* name) const;
    int32_t FindSibling(int32_t parent, int32_t after, const char* name) const;
    int32_t LastChild(int32_t parent) const;
    void LinkAfter(int32_t parent, int32_t after, int32_t record);
    // Grows every enclosing element of `inside` (inside included) by delta and moves the
    // starts of everything that follows it in the text (its later siblings and theirs).
    void GrowAround(int32_t inside, int64_t delta);
    void ShiftSubtree(int32_t root, int64_t delta);
    void ShiftChildren(int32_t parent, int64_t delta);

    std::string m_text;
    QString m_result;
    int32_t m_parent = 0;
    int32_t m_current = 0;
    int32_t m_child = 0;
    std::vector<XMLELEMENT> m_records;  // record 0: the document
};
