// library/XmlDoc.cpp — CXmlDoc: parsing into element records, navigation, loading and saving.
// Editing (AddElement, SetAttribute and the offset shifts) is in XmlDocEdit.cpp.
#include "XmlDoc.h"

#include "RegularFileRead.h"
#include "XmlText.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <unordered_map>

namespace {

QString Formatted(const char* pattern, const std::string& a, int64_t b)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, a.c_str(), int(b));
    return QString::fromUtf8(buffer);
}

// A system error text cut at its first line end.
QString FirstLine(const QString& text)
{
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? text : text.left(end);
}

QString ByteCount(qint64 bytes)
{
    return QStringLiteral("%1 bytes").arg(bytes);
}

}  // namespace

// The parse: one pass over the nodes with a stack of open elements.
class CXmlDoc::Parser {
public:
    explicit Parser(CXmlDoc& doc) : m_doc(doc), m_text(doc.m_text) {}

    // The first error found, empty when none.
    std::string Run()
    {
        m_open.reserve(6);
        for (size_t offset = 0; offset < m_text.size();) {
            const xml::XmlNode node = xml::ScanXmlNode(m_text, offset);
            Take(node);
            offset = node.end;
        }
        CloseNotEnded(0, nullptr, 0);
        return m_error;
    }

private:
    void Note(const std::string& message)
    {
        m_doc.m_records[0].flags |= XMLELEMENT::kIllFormed;
        if (m_error.empty()) m_error = message;
    }

    void Take(const xml::XmlNode& node)
    {
        switch (node.kind) {
            case xml::kNodeElement:
                StartTag(node);
                break;
            case xml::kNodeEndTag:
                EndTag(node);
                break;
            case xml::kNodeRejected:
            case xml::kNodeUnterminated:
                Note(node.message);
                break;
            default:
                break;  // text, whitespace, CDATA, comments, instructions, DOCTYPE
        }
    }

    void StartTag(const xml::XmlNode& node)
    {
        const int32_t parent = m_open.empty() ? 0 : m_open.back();
        const int32_t record = m_doc.NewRecord();
        XMLELEMENT& e = m_doc.m_records[size_t(record)];
        e.start = int64_t(node.start);
        e.startTagLength = int64_t(node.end - node.start);
        if (node.empty) {
            e.flags |= XMLELEMENT::kEmpty;
            e.length = e.startTagLength;
        }
        m_doc.LinkAfter(parent, m_doc.LastChild(parent), record);
        if (!node.empty) Push(record);
    }

    void Push(int32_t record)
    {
        const std::string_view name = m_doc.NameAt(record);
        m_open.push_back(record);
        m_openNames.push_back(name);
        ++m_openCount[name];
    }

    // Shortens the stack of open elements to size.
    void PopTo(size_t size)
    {
        while (m_open.size() > size) {
            auto count = m_openCount.find(m_openNames.back());
            if (--count->second == 0) m_openCount.erase(count);
            m_open.pop_back();
            m_openNames.pop_back();
        }
    }

    void EndTag(const xml::XmlNode& node)
    {
        const std::string_view name(m_text.data() + node.start + 2, node.nameEnd - node.start - 2);
        // An end tag that no open element matches is told without walking the stack, so that
        // many of them under deep nesting cost no more than their own length; a walk that finds
        // its element pops everything it passed.
        if (!m_openCount.count(name)) {
            NoStartTag(name, int64_t(node.start));
            return;
        }
        size_t k = m_open.size() - 1;
        while (m_openNames[k] != name) --k;
        CloseNotEnded(k + 1, &name, int64_t(node.start));
        XMLELEMENT& e = m_doc.m_records[size_t(m_open[k])];
        e.length = int64_t(node.end) - e.start;
        e.endTagLength = int64_t(node.end - node.start);
        PopTo(k);
    }

    void NoStartTag(std::string_view name, int64_t offset)
    {
        if (!m_error.empty()) {  // only the first error is kept: spare the formatting
            Note({});
            return;
        }
        Note(Formatted("No start tag for end tag '%s' at offset %d", std::string(name), offset)
                 .toStdString());
    }

    // Closes the open elements from position `from` of the stack, outermost first: each
    // becomes an empty element and its children follow it as siblings under its parent.
    void CloseNotEnded(size_t from, const std::string_view* endName, int64_t endOffset)
    {
        for (size_t k = from; k < m_open.size(); ++k) {
            const int32_t record = m_open[k];
            const std::string name(m_doc.NameAt(record));
            const int64_t start = m_doc.m_records[size_t(record)].start;
            char buffer[600];
            if (endName)
                std::snprintf(
                    buffer, sizeof buffer,
                    "End tag '%s' at offset %d does not match start tag '%s' at offset %d",
                    std::string(*endName).c_str(), int(endOffset), name.c_str(), int(start));
            else
                std::snprintf(buffer, sizeof buffer, "Element '%s' at offset %d not ended",
                              name.c_str(), int(start));
            Note(buffer);
            MakeEmpty(record);
        }
        PopTo(from);
    }

    void MakeEmpty(int32_t record)
    {
        auto& records = m_doc.m_records;
        XMLELEMENT& e = records[size_t(record)];
        e.flags |= XMLELEMENT::kEmpty | XMLELEMENT::kErrorInside;
        e.length = e.startTagLength;
        e.endTagLength = 0;
        const int32_t first = e.firstChild;
        if (!first) return;
        const int32_t parent = e.parent;
        const int32_t last = records[size_t(first)].prevSibling;
        for (int32_t c = first; c; c = records[size_t(c)].nextSibling) {
            records[size_t(c)].parent = parent;
            records[size_t(c)].flags &= ~XMLELEMENT::kFirstChild;
        }
        const int32_t oldNext = e.nextSibling;
        e.firstChild = 0;
        e.nextSibling = first;
        records[size_t(first)].prevSibling = record;
        records[size_t(last)].nextSibling = oldNext;
        const int32_t parentFirst = records[size_t(parent)].firstChild;
        if (oldNext)
            records[size_t(oldNext)].prevSibling = last;
        else
            records[size_t(parentFirst)].prevSibling = last;
    }

    CXmlDoc& m_doc;
    const std::string& m_text;
    std::vector<int32_t> m_open;                            // the open elements, outermost first
    std::vector<std::string_view> m_openNames;              // their names (views into the text)
    std::unordered_map<std::string_view, int> m_openCount;  // open elements by name
    std::string m_error;
};

CXmlDoc::CXmlDoc()
{
    Parse();
}

CXmlDoc::~CXmlDoc() = default;

int32_t CXmlDoc::NewRecord()
{
    if (m_records.size() == m_records.capacity())
        m_records.reserve(m_records.size() + m_records.size() / 2 + 8);
    m_records.emplace_back();
    return int32_t(m_records.size() - 1);
}

bool CXmlDoc::Parse()
{
    const QString remembered = m_result;
    m_result.clear();
    m_parent = m_current = m_child = 0;
    m_records.clear();
    m_records.reserve(m_text.size() / 64 + 8);
    m_records.emplace_back();
    std::string error;
    if (m_text.empty()) {
        error = "Empty document";
    } else {
        error = Parser(*this).Run();
        XMLELEMENT& document = m_records[0];
        document.length = int64_t(m_text.size());
        if (!document.firstChild)
            error = "No root element";
        else if (m_records[size_t(document.firstChild)].nextSibling)
            error = "Root element has sibling";
    }
    m_records[0].length = int64_t(m_text.size());
    const QString message = QString::fromUtf8(error);
    if (!remembered.isEmpty() && !message.isEmpty())
        m_result = remembered + QStringLiteral(", ") + message;
    else
        m_result = message.isEmpty() ? remembered : message;
    m_parent = m_current = m_child = 0;
    return IsWellFormed();
}

bool CXmlDoc::IsWellFormed() const
{
    const XMLELEMENT& document = m_records[0];
    return !(document.flags & XMLELEMENT::kIllFormed) && document.firstChild &&
           !m_records[size_t(document.firstChild)].nextSibling;
}

bool CXmlDoc::SetDocument(std::string_view text)
{
    m_text.assign(text.data(), text.size());
    m_result.clear();
    return Parse();
}

bool CXmlDoc::LoadFile(const QString& path)
{
    QByteArray bytes;
    QString error;
    if (ReadRegularFile(path, kMaxFileBytes, bytes, error) != OutsideFileError::None) {
        m_result = FirstLine(error);
        return false;
    }
    const std::string_view raw(bytes.constData(), size_t(bytes.size()));
    // No XML text holds a NUL byte; the scanner's byte tests would read one as the text's end.
    if (const size_t nul = raw.find('\0'); nul != std::string_view::npos) {
        m_result = QStringLiteral("Incorrect character at offset %1").arg(qulonglong(nul));
        return false;
    }
    switch (xml::DeclaredEncoding(raw)) {
        case xml::XmlEncoding::Utf8:
            m_text = xml::IsValidUtf8(raw)
                         ? std::string(raw)
                         : xml::SingleByteToUtf8(raw, xml::XmlEncoding::Windows1252);
            break;
        case xml::XmlEncoding::Latin1:
            m_text = xml::SingleByteToUtf8(raw, xml::XmlEncoding::Latin1);
            break;
        case xml::XmlEncoding::Windows1252:
            m_text = xml::SingleByteToUtf8(raw, xml::XmlEncoding::Windows1252);
            break;
        case xml::XmlEncoding::Other:
            m_text.assign(raw);
            break;
    }
    m_result = ByteCount(bytes.size());
    return Parse();
}

bool CXmlDoc::SaveFile(const QString& path)
{
    return WriteText(path, m_text, m_result);
}

bool CXmlDoc::WriteText(const QString& path, const std::string& text, QString& result)
{
    const xml::XmlEncoding encoding = xml::DeclaredEncoding(text);
    std::string converted;
    const std::string* out = &text;
    if (encoding == xml::XmlEncoding::Latin1 || encoding == xml::XmlEncoding::Windows1252) {
        size_t bad = 0;
        if (!xml::Utf8ToSingleByte(text, encoding, converted, bad)) {
            result = QStringLiteral("Character at offset %1 has no byte in the declared encoding")
                         .arg(qulonglong(bad));
            return false;
        }
        out = &converted;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result = FirstLine(file.errorString());
        return false;
    }
    const qint64 written = file.write(out->data(), qint64(out->size()));
    if (written != qint64(out->size()) || !file.commit()) {
        result = FirstLine(file.errorString());
        return false;
    }
    result = ByteCount(written);
    return true;
}

std::string_view CXmlDoc::NameAt(int32_t position) const
{
    if (position <= 0 || position >= RecordCount()) return {};
    const XMLELEMENT& e = m_records[size_t(position)];
    size_t end = size_t(e.start) + 1;
    while (end < m_text.size() && !xml::EndsTagName(m_text[end])) ++end;
    return std::string_view(m_text).substr(size_t(e.start) + 1, end - size_t(e.start) - 1);
}

bool CXmlDoc::NameIs(int32_t position, const char* name) const
{
    return !name || !*name || NameAt(position) == std::string_view(name);
}

int CXmlDoc::Level(int32_t position) const
{
    int level = -1;
    for (int32_t p = position; p > 0; p = m_records[size_t(p)].parent) ++level;
    return level;
}

int32_t CXmlDoc::LastChild(int32_t parent) const
{
    const int32_t first = m_records[size_t(parent)].firstChild;
    return first ? m_records[size_t(first)].prevSibling : 0;
}

void CXmlDoc::LinkAfter(int32_t parent, int32_t after, int32_t record)
{
    XMLELEMENT& e = m_records[size_t(record)];
    e.parent = parent;
    XMLELEMENT& p = m_records[size_t(parent)];
    if (!p.firstChild) {
        p.firstChild = record;
        e.prevSibling = record;
        e.nextSibling = 0;
        e.flags |= XMLELEMENT::kFirstChild;
        return;
    }
    if (!after) after = LastChild(parent);
    const int32_t next = m_records[size_t(after)].nextSibling;
    e.prevSibling = after;
    e.nextSibling = next;
    m_records[size_t(after)].nextSibling = record;
    if (next)
        m_records[size_t(next)].prevSibling = record;
    else
        m_records[size_t(p.firstChild)].prevSibling = record;
}

int32_t CXmlDoc::FindSibling(int32_t parent, int32_t after, const char* name) const
{
    if (m_records.size() < 2) return 0;
    int32_t p = after ? m_records[size_t(after)].nextSibling : m_records[size_t(parent)].firstChild;
    for (; p; p = m_records[size_t(p)].nextSibling)
        if (NameIs(p, name)) return p;
    return 0;
}

bool CXmlDoc::FindElement(const char* name)
{
    const int32_t found = FindSibling(m_parent, m_current, name);
    if (!found) return false;
    m_current = found;
    m_child = 0;
    return true;
}

bool CXmlDoc::FindChildElement(const char* name)
{
    if (!m_current && !FindElement(nullptr)) return false;
    const int32_t found = FindSibling(m_current, m_child, name);
    if (!found) return false;
    m_child = found;
    return true;
}

bool CXmlDoc::EnterElement()
{
    if (!m_current) return false;
    m_parent = m_current;
    m_current = m_child;
    m_child = 0;
    return true;
}

bool CXmlDoc::SetPosition(int32_t parent, int32_t current, int32_t child)
{
    for (int32_t p : {parent, current, child})
        if (p < 0 || p >= RecordCount()) return false;
    m_parent = parent;
    m_current = current;
    m_child = child;
    return true;
}

bool CXmlDoc::LeaveElement()
{
    if (!m_parent) return false;
    m_child = m_current;
    m_current = m_parent;
    m_parent = m_records[size_t(m_parent)].parent;
    return true;
}

std::string CXmlDoc::GetDataAt(int32_t position) const
{
    if (position <= 0 || position >= RecordCount()) return {};
    const XMLELEMENT& e = m_records[size_t(position)];
    if (e.firstChild || (e.flags & XMLELEMENT::kEmpty)) return {};
    const size_t from = size_t(e.start + e.startTagLength);
    const size_t to = size_t(e.start + e.length - e.endTagLength);
    if (to <= from) return {};
    const std::string_view content = std::string_view(m_text).substr(from, to - from);
    if (content.find('<') == std::string_view::npos) return xml::UnescapeXmlText(content);
    std::string out;
    for (size_t offset = 0; offset < content.size();) {
        const xml::XmlNode node = xml::ScanXmlNode(content, offset);
        const std::string_view part = content.substr(node.start, node.end - node.start);
        if (node.kind == xml::kNodeText || node.kind == xml::kNodeWhitespace)
            out += xml::UnescapeXmlText(part);
        else if (node.kind == xml::kNodeCData && part.size() >= 12)
            out.append(part.substr(9, part.size() - 12));
        offset = node.end;
    }
    return out;
}

QString CXmlDoc::GetData() const
{
    return QString::fromUtf8(GetDataAt(m_child));
}

QString CXmlDoc::GetAttribute(const char* name) const
{
    if (m_current <= 0 || !name) return {};
    const XMLELEMENT& e = m_records[size_t(m_current)];
    const size_t nameEnd = size_t(e.start) + 1 + NameAt(m_current).size();
    xml::XmlAttribute a;
    if (!xml::FindXmlAttribute(m_text, nameEnd, size_t(e.start + e.startTagLength), name, a))
        return {};
    return QString::fromUtf8(xml::UnescapeXmlText(
        std::string_view(m_text).substr(a.valueStart, a.valueEnd - a.valueStart)));
}
