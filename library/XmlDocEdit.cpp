// library/XmlDocEdit.cpp — CXmlDoc editing: elements and attributes are inserted into the text,
// then the records around and behind the insertion are adjusted. Only the elements that follow
// the insertion are visited (later siblings of the insertion's ancestors), so appending at the
// end of a long list costs the depth of the tree, not the number of records.
#include "XmlDoc.h"

#include "XmlText.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

// Walks the element and its descendants with an explicit stack instead of recursion, so deep
// nesting costs heap memory and not call stack. Only starts change; the lengths stay valid because
// the whole block moves as one. The root's own siblings are left to the caller.
void CXmlDoc::ShiftSubtree(int32_t root, int64_t delta)
{
    std::vector<int32_t> pending{root};
    while (!pending.empty()) {
        const int32_t p = pending.back();
        pending.pop_back();
        m_records[size_t(p)].start += delta;
        for (int32_t c = m_records[size_t(p)].firstChild; c; c = m_records[size_t(c)].nextSibling)
            pending.push_back(c);
    }
}

// For an edit inside the parent's start tag: the parent's own start stays, and everything below it
// moves.
void CXmlDoc::ShiftChildren(int32_t parent, int64_t delta)
{
    for (int32_t c = m_records[size_t(parent)].firstChild; c; c = m_records[size_t(c)].nextSibling)
        ShiftSubtree(c, delta);
}

void CXmlDoc::GrowAround(int32_t inside, int64_t delta)
{
    // The start of each enclosing element stays put, since the edit lies behind it. Siblings after
    // `inside` are moved here too, but its children are not: the caller shifts those that lie
    // behind the edit. The climb ends after record 0, whose length grows as well.
    for (int32_t a = inside;; a = m_records[size_t(a)].parent) {
        m_records[size_t(a)].length += delta;
        if (a == 0) break;
        for (int32_t s = m_records[size_t(a)].nextSibling; s; s = m_records[size_t(s)].nextSibling)
            ShiftSubtree(s, delta);
    }
}

namespace {

void Insert(std::string& text, size_t at, std::string_view what)
{
    // Reserves half as much again, so a long run of insertions does not reallocate each time: 1000
    // bytes plus 24 reserve 1664.
    if (text.size() + what.size() > text.capacity())
        text.reserve((text.size() + what.size()) * 3 / 2 + 128);
    text.insert(at, what);
}

// True when tag, alone, scans as one element start tag to its last byte, empty as before.
bool ReadsAsTheSameTag(const std::string& tag, bool empty)
{
    const xml::XmlNode node = xml::ScanXmlNode(tag, 0);
    return node.kind == xml::kNodeElement && node.end == tag.size() && node.empty == empty;
}

}  // namespace

bool CXmlDoc::AddElement(const char* name, const QString& text, int flags)
{
    if (!name || !*name) return false;
    const bool asChild = (flags & kAddChild) != 0;
    if (asChild && !m_current) return false;
    const int32_t parent = asChild ? m_current : m_parent;
    int32_t after = asChild ? m_child : m_current;
    // With no current position to insert behind, the new element goes behind the parent's last
    // child.
    if (!after) after = LastChild(parent);

    const std::string tag(name);
    const std::string body = xml::EscapeXmlText(text.toUtf8().toStdString());
    const std::string element =
        body.empty() ? "<" + tag + "/>" : "<" + tag + ">" + body + "</" + tag + ">";
    const int32_t record = NewRecord();
    // Taken only after NewRecord, because growing m_records can move its elements and leave an
    // older reference dangling.
    XMLELEMENT& e = m_records[size_t(record)];
    e.startTagLength = body.empty() ? int64_t(element.size()) : int64_t(tag.size() + 2);
    e.endTagLength = body.empty() ? 0 : int64_t(tag.size() + 3);
    e.length = int64_t(element.size());
    if (body.empty()) e.flags |= XMLELEMENT::kEmpty;

    // A copy, so the cases below still see the parent's old offsets and flags while the records
    // are changed.
    const XMLELEMENT p = m_records[size_t(parent)];
    int64_t delta = 0;
    if (after || parent == 0) {
        // Skipping the white space behind the preceding element puts the new one after that
        // element's line end, directly before the next markup or text.
        size_t at = after ? size_t(m_records[size_t(after)].start + m_records[size_t(after)].length)
                          : m_text.size();
        while (at < m_text.size() && xml::IsXmlSpace(m_text[at])) ++at;
        Insert(m_text, at, element + std::string(kLineEnd));
        m_records[size_t(record)].start = int64_t(at);
        delta = int64_t(element.size() + kLineEnd.size());
    } else if (p.flags & XMLELEMENT::kEmpty) {
        // "<List/>" becomes "<List>", the new line and "</List>".
        const std::string parentName(NameAt(parent));
        // The "/" is replaced and the old ">" ends up closing the new end tag. Adding "<Tune/>" to
        // "<List/>" replaces 1 byte by 18, so delta is 17 and the parent grows from 7 to 24 bytes;
        // its start tag shrinks from 7 to 6 and its end tag is 7.
        const size_t slash = size_t(p.start + p.startTagLength - 2);
        const std::string insert =
            ">" + std::string(kLineEnd) + element + std::string(kLineEnd) + "</" + parentName;
        m_text.replace(slash, 1, insert);
        m_records[size_t(record)].start = int64_t(slash + 1 + kLineEnd.size());
        delta = int64_t(insert.size()) - 1;
        XMLELEMENT& q = m_records[size_t(parent)];
        q.startTagLength -= 1;
        q.endTagLength = int64_t(parentName.size() + 3);
        q.flags &= ~XMLELEMENT::kEmpty;
    } else if (p.startTagLength + p.endTagLength == p.length) {
        // The parent has both tags and nothing between them, so a line end is also needed in front
        // of the new element.
        const size_t at = size_t(p.start + p.startTagLength);
        Insert(m_text, at, std::string(kLineEnd) + element + std::string(kLineEnd));
        m_records[size_t(record)].start = int64_t(at + kLineEnd.size());
        delta = int64_t(element.size() + 2 * kLineEnd.size());
    } else {
        // The parent holds text or white space but no child element; the new element goes directly
        // before the end tag.
        const size_t at = size_t(p.start + p.length - p.endTagLength);
        Insert(m_text, at, element + std::string(kLineEnd));
        m_records[size_t(record)].start = int64_t(at);
        delta = int64_t(element.size() + kLineEnd.size());
    }
    // Linking comes first because the loop below finds the elements to move through the new
    // record's nextSibling. The record itself already has its final start and must not be shifted.
    // GrowAround then handles the parent, its ancestors and what follows them.
    LinkAfter(parent, after, record);
    for (int32_t s = m_records[size_t(record)].nextSibling; s; s = m_records[size_t(s)].nextSibling)
        ShiftSubtree(s, delta);
    GrowAround(parent, delta);
    if (asChild) {
        // The parent stays current, so repeated kAddChild calls append in call order.
        m_child = record;
    } else {
        m_current = record;
        m_child = 0;
    }
    return true;
}

bool CXmlDoc::AddElementInt(const char* name, int32_t value, int flags)
{
    return AddElement(name, QString::number(value), flags);
}

bool CXmlDoc::SetAttribute(const char* name, const QString& value)
{
    if (m_current <= 0 || !name || !*name) return false;
    const XMLELEMENT e = m_records[size_t(m_current)];
    // The edit is made on a copy of the start tag, so a refusal further down leaves text and
    // records untouched.
    std::string tag = m_text.substr(size_t(e.start), size_t(e.startTagLength));
    const size_t nameEnd = 1 + NameAt(m_current).size();
    const std::string quoted =
        "\"" + xml::EscapeXmlText(value.toUtf8().toStdString(), xml::kEscapeAttribute) + "\"";
    xml::XmlAttribute a;
    if (xml::FindXmlAttribute(tag, nameEnd, tag.size(), name, a)) {
        // An existing value is replaced together with its opening quote, because the new one
        // brings its own double quotes. An attribute without a value gets the "=" and the value
        // behind its name.
        const size_t from = a.hasValue ? (a.quoted ? a.valueStart - 1 : a.valueStart) : a.nameEnd;
        tag.replace(from, a.spanEnd - from, a.hasValue ? quoted : "=" + quoted);
    } else {
        size_t at = tag.size() - 1;  // the ">"
        // Steps back over the "/" of an empty element: in "<Tune/>" the position goes from 6 to 5,
        // giving "<Tune a=\"1\"/>". In an element that is not empty, a "/" before the ">" is not
        // part of the tag's end and stays in front.
        if (at > nameEnd &&
            (tag[at - 1] == '?' || (tag[at - 1] == '/' && (e.flags & XMLELEMENT::kEmpty))))
            --at;
        Insert(tag, at, " " + std::string(name) + "=" + quoted);
    }
    // A damaged tag (a stray quote inside an unquoted value) can read differently once a value
    // is written into it: such an edit is refused rather than change where the tag ends.
    if (!ReadsAsTheSameTag(tag, (e.flags & XMLELEMENT::kEmpty) != 0)) return false;
    // Negative when the new value is shorter; the same shifts then move everything back.
    const int64_t delta = int64_t(tag.size()) - e.startTagLength;
    m_text.replace(size_t(e.start), size_t(e.startTagLength), tag);
    m_records[size_t(m_current)].startTagLength += delta;
    ShiftChildren(m_current, delta);
    GrowAround(m_current, delta);
    return true;
}

bool CXmlDoc::SetAttributeInt(const char* name, int32_t value)
{
    return SetAttribute(name, QString::number(value));
}
