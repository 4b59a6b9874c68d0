// platform/profile/IniSyntax.cpp — see IniSyntax.h.
#include "IniSyntax.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace ini {

namespace {

// Converts between the bytes of an INI file and keys and QVariant values. Writing has two layers:
// a value becomes tagged text such as "@Size(3 4)", then that text gets its escapes and quotes.
// Reading runs the other way: ReadLine cuts one logical line and finds its '=', ValueReader
// resolves escapes and splits items, and the tags are interpreted last. Keys have percent escapes
// of their own. Nothing is kept between calls; callers carry the position and own the buffers
// appended to.
constexpr char kHexUpper[] = "0123456789ABCDEF";

int HexDigit(char16_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int OctalDigit(char16_t c)
{
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

bool IsNameCharacter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// ---- values: writing ----

constexpr QLatin1String kByteArrayTag("@ByteArray(");
constexpr QLatin1String kStringTag("@String(");
constexpr QLatin1String kVariantTag("@Variant(");
constexpr QLatin1String kDateTimeTag("@DateTime(");

// "<tag>body)".
QString Tagged(QLatin1String tag, const QString& body)
{
    return QString(tag) + body + QLatin1Char(')');
}

// A value of a type without a text form, as its data stream (Qt 4.0 format; a date and time
// in the Qt 5.6 one) in Latin-1 characters.
QString StreamedText(const QVariant& value)
{
    const bool dateTime = value.userType() == QMetaType::QDateTime;
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        stream << value;
    }
    return Tagged(dateTime ? kDateTimeTag : kVariantTag, QString::fromLatin1(bytes));
}

// One value as its tagged text (before escaping).
QString TaggedText(const QVariant& value)
{
    switch (value.userType()) {
        case QMetaType::UnknownType:
            return QStringLiteral("@Invalid()");
        case QMetaType::QByteArray:
            return Tagged(kByteArrayTag, QString::fromLatin1(value.toByteArray()));
        case QMetaType::QString:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Bool:
        case QMetaType::Float:
        case QMetaType::Double:
        case QMetaType::QKeySequence: {
            // Numbers and bools share the plain path with strings, so their type is not kept: an
            // int 5 goes out as 5 and TextValue gives back the string "5".
            const QString text = value.toString();
            if (text.contains(QChar::Null)) return Tagged(kStringTag, text);
            // Doubling a leading '@' keeps ordinary text from being taken for a tag: "@home" is
            // written "@@home", and reading drops one '@'.
            return text.startsWith(u'@') ? QLatin1Char('@') + text : text;
        }
        case QMetaType::QRect: {
            const QRect r = value.toRect();
            return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
        }
        case QMetaType::QSize: {
            const QSize s = value.toSize();
            return QString::asprintf("@Size(%d %d)", s.width(), s.height());
        }
        case QMetaType::QPoint: {
            const QPoint p = value.toPoint();
            return QString::asprintf("@Point(%d %d)", p.x(), p.y());
        }
        default:
            return StreamedText(value);
    }
}

// One text with C escapes; UTF-8 except in the streamed forms, whose characters above 0x7E are
// escaped. A hex digit right after a numeric escape is escaped too, so it does not join it.
void AppendEscapedText(const QString& text, QByteArray& out)
{
    // A plain string that begins with one of these tags does not match, since TaggedText has
    // already doubled its '@'.
    const bool utf8 = !(text.startsWith(kByteArrayTag) || text.startsWith(kVariantTag) ||
                        text.startsWith(kDateTimeTag));
    const qsizetype start = out.size();
    // One encoder serves the whole text because a character beyond U+FFFF arrives as two QChars:
    // it holds the first half until the second completes the UTF-8 sequence.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    bool quote = false;
    bool afterNumericEscape = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=') quote = true;
        // U+0001 followed by "b" becomes \x1\x62, since \x1b would read as one character. The flag
        // stays set across this continue, because the new escape is numeric too and the next digit
        // could join it.
        if (afterNumericEscape && HexDigit(c) >= 0) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        afterNumericEscape = false;
        static constexpr char kNamed[][2] = {{'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'},
                                             {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'},
                                             {'\v', 'v'}, {'"', '"'},  {'\\', '\\'}};
        const auto* named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                         [c](const char(&e)[2]) { return e[0] == c; });
        if (c == 0) {
            out += "\\0";
            afterNumericEscape = true;
        } else if (named != std::end(kNamed)) {
            out += '\\';
            out += (*named)[1];
        } else if (c <= 0x1F || (c >= 0x7F && !utf8)) {
            out += "\\x" + QByteArray::number(c, 16);
            afterNumericEscape = true;
        } else if (utf8) {
            out += QByteArray(toUtf8(QStringView(&qc, 1)));
        } else {
            out += char(c);
        }
    }
    // Outside quotes, blanks at the ends would be cut, ',' would split the value and ';' would end
    // the line. The size test keeps an empty text from being indexed.
    if (quote || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// ---- values: reading ----

// The arguments of "@Rect(1 2 3 4)" from the index of its '('.
QStringList SplitArguments(const QString& text, qsizetype open)
{
    QStringList arguments;
    QString item;
    // Every blank or ')' closes an argument, so two blanks in a row yield an empty one and the
    // caller's count test then refuses the tag.
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u')' || c == u' ') {
            arguments.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return arguments;
}

QVariant StreamedValue(const QString& text, bool dateTime)
{
    // The closing ')' stays behind the streamed bytes; the stream reads a single variant and
    // leaves it unread. The version has to match the one StreamedText wrote with.
    QByteArray bytes = text.mid(dateTime ? kDateTimeTag.size() : kVariantTag.size()).toLatin1();
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
    QVariant value;
    stream >> value;
    return value;
}

// A geometry tag's value; invalid (and `ok` false) when its arguments do not fit.
QVariant GeometryValue(const QString& text, bool& ok)
{
    ok = true;
    if (text.startsWith(QLatin1String("@Rect("))) {
        const QStringList a = SplitArguments(text, 5);
        if (a.size() == 4) return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
    } else if (text.startsWith(QLatin1String("@Size("))) {
        const QStringList a = SplitArguments(text, 5);
        if (a.size() == 2) return QSize(a[0].toInt(), a[1].toInt());
    } else if (text.startsWith(QLatin1String("@Point("))) {
        const QStringList a = SplitArguments(text, 6);
        if (a.size() == 2) return QPoint(a[0].toInt(), a[1].toInt());
    }
    ok = false;
    return QVariant();
}

// A tagged text read back.
QVariant TextValue(const QString& text)
{
    if (!text.startsWith(u'@')) return text;
    if (text.endsWith(u')')) {
        if (text.startsWith(kByteArrayTag))
            return text.mid(kByteArrayTag.size(), text.size() - kByteArrayTag.size() - 1)
                .toLatin1();
        if (text.startsWith(kStringTag))
            return text.mid(kStringTag.size(), text.size() - kStringTag.size() - 1);
        if (text.startsWith(kVariantTag)) return StreamedValue(text, false);
        if (text.startsWith(kDateTimeTag)) return StreamedValue(text, true);
        bool geometry = false;
        const QVariant value = GeometryValue(text, geometry);
        if (geometry) return value;
        if (text == QLatin1String("@Invalid()")) return QVariant();
    }
    // Reached by a doubled '@' and by unknown or malformed tags: "@@home" becomes "@home", while
    // "@foo" is returned as it stands.
    return text.startsWith(QLatin1String("@@")) ? QVariant(text.mid(1)) : QVariant(text);
}

// A list read back: texts, or typed values when one of them carries a tag.
QVariant ListValue(const QStringList& items)
{
    // The loop strips doubled '@' in a copy, since a tag found later means starting over from the
    // raw items: for "@@a" and "@Size(1 2)" the first is already "@a" when the second turns the
    // result into a QVariantList.
    QStringList texts = items;
    for (QString& text : texts) {
        if (!text.startsWith(u'@')) continue;
        if (text.size() < 2 || text.at(1) != u'@') {
            QVariantList values;
            for (const QString& item : items) values.append(TextValue(item));
            return values;
        }
        text.remove(0, 1);
    }
    return texts;
}

// Reads a value's text: its items (one unless it is a list) with escapes resolved, quotes
// removed, and blanks cut around unquoted items (never blanks an escape made).
class ValueReader {
public:
    explicit ValueReader(QByteArrayView text) : m_text(text) {}

    // Consumes the reader: position and items are not reset, so call it once, and ask IsList only
    // afterwards.
    QStringList Items()
    {
        SkipBlanks();
        while (m_pos < m_text.size()) {
            const char c = m_text.at(m_pos);
            if (c == '\\') {
                if (!Escape()) return Finish(false);
            } else if (c == '"') {
                ++m_pos;
                m_quoted = true;
                m_inQuotes = !m_inQuotes;
                if (!m_inQuotes) SkipBlanks();
            } else if (c == ',' && !m_inQuotes) {
                EndItem();
                ++m_pos;
                SkipBlanks();
            } else {
                Run();
            }
        }
        return Finish(true);
    }

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text.at(m_pos) == ' ' || m_text.at(m_pos) == '\t'))
            ++m_pos;
        // Everything read so far is now protected from CutBlanks; right after EndItem the item is
        // empty, so this also resets the mark to 0.
        m_keep = m_item.size();
    }

    // Plain characters up to the next escape, quote or comma.
    void Run()
    {
        // Taking the first character without a test guarantees progress and lets a quoted comma
        // in: for "a,b" in quotes, the first run stops at the comma and the second takes ",b".
        qsizetype end = m_pos + 1;
        while (end < m_text.size() && m_text.at(end) != '\\' && m_text.at(end) != '"' &&
               m_text.at(end) != ',')
            ++end;
        m_item += QString(m_fromUtf8(m_text.sliced(m_pos, end - m_pos)));
        m_pos = end;
    }

    void CutBlanks()
    {
        // For a\x20 followed by two plain blanks, m_keep is 2 after the escape, so only the plain
        // ones go and the escaped blank stays.
        while (m_item.size() > m_keep && (m_item.back() == u' ' || m_item.back() == u'\t'))
            m_item.chop(1);
    }

    void EndItem()
    {
        if (!m_quoted) CutBlanks();
        m_items.append(m_item);
        m_item.clear();
        m_quoted = false;
        ++m_separators;
    }

    // Numeric escape digits from m_pos on; false when the text ends in them.
    bool Number(int base)
    {
        char16_t value = 0;
        for (;;) {
            if (m_pos >= m_text.size()) {
                m_item += QChar(value);
                return false;
            }
            const char16_t c = char16_t(uchar(m_text.at(m_pos)));
            const int digit = base == 16 ? HexDigit(c) : OctalDigit(c);
            if (digit < 0) break;
            // The number of digits is not limited; the cast keeps the low 16 bits, so \x12345
            // gives U+2345.
            value = char16_t(value * base + digit);
            ++m_pos;
        }
        m_item += QChar(value);
        return true;
    }

    // The escape at m_pos; false when the text ends inside it.
    bool Escape()
    {
        static constexpr char kNamed[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                             {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                             {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
        if (++m_pos >= m_text.size()) return false;
        const char c = m_text.at(m_pos++);
        const auto* named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                         [c](const char(&e)[2]) { return e[0] == c; });
        if (named != std::end(kNamed)) {
            m_item += QLatin1Char((*named)[1]);
        } else if (c == 'x') {
            if (m_pos >= m_text.size()) return false;
            if (HexDigit(char16_t(uchar(m_text.at(m_pos)))) >= 0 && !Number(16)) return false;
        } else if (OctalDigit(char16_t(uchar(c))) >= 0) {
            // Back to the first digit, which Number has to read itself: \101 is 1*64 + 0*8 + 1 =
            // 65, an 'A'.
            --m_pos;
            if (!Number(8)) return false;
        } else if ((c == '\n' || c == '\r') && m_pos < m_text.size()) {
            const char next = m_text.at(m_pos);
            if ((next == '\n' || next == '\r') && next != c) ++m_pos;  // a continued line
        }
        m_keep = m_item.size();
        return true;
    }

    // `atEnd`: the text ended outside an escape (unquoted blanks at the end are cut then).
    QStringList Finish(bool atEnd)
    {
        // A numeric escape cut off by the end of the text has added its character without moving
        // m_keep; a final \x20 would lose its blank if the cut ran then too.
        if (atEnd && !m_quoted) CutBlanks();
        m_items.append(m_item);
        return m_items;
    }

public:
    bool IsList() const { return m_separators > 0; }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
    QString m_item;
    qsizetype m_keep = 0;  // m_item's characters that blanks are never cut from
    QStringList m_items;
    int m_separators = 0;
    bool m_quoted = false;
    bool m_inQuotes = false;
    // A byte-order mark inside a value is a character of it, wherever the value's text starts.
    QStringDecoder m_fromUtf8{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
};

}  // namespace

void AppendEscapedKey(const QString& key, QByteArray& out)
{
    for (const QChar qc : key) {
        char16_t c = qc.unicode();
        if (c == '/') {
            // A real backslash is no name character and goes out as %5C, so a backslash written
            // into a key can only mean a slash.
            out += '\\';
        } else if (IsNameCharacter(c)) {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHexUpper[c / 16];
            out += kHexUpper[c % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHexUpper[(c >> shift) & 0xF];
        }
    }
}

void AppendUnescapedKey(QByteArrayView key, QString& out)
{
    const QString text = QString::fromUtf8(key);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        const bool wide = c == u'%' && i + 1 < text.size() && text.at(i + 1) == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        // A '%' without enough valid digits stands for itself: "50%" stays "50%", whereas "%41"
        // gives 4*16 + 1 = 65, an 'A'. The value is used only when ok holds, so a digit of -1
        // never gets out.
        bool ok = c == u'%' && i + 1 < text.size() && first + digits <= text.size();
        char16_t value = 0;
        for (qsizetype d = 0; ok && d < digits; ++d) {
            const int digit = HexDigit(text.at(first + d).unicode());
            ok = digit >= 0;
            value = char16_t(value * 16 + digit);
        }
        if (ok) {
            out += QChar(value);
            i = first + digits;
        } else {
            out += c;
            ++i;
        }
    }
}

void AppendEscapedValue(const QVariant& value, QByteArray& out)
{
    // A QVariantList of one item has no comma to mark it as a list, so it goes out as a streamed
    // @Variant instead. A QStringList of one is written plainly and reads back as a single value.
    const int type = value.userType();
    if (type != QMetaType::QStringList &&
        !(type == QMetaType::QVariantList && value.toList().size() != 1)) {
        AppendEscapedText(TaggedText(value), out);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty()) {
        out += "@Invalid()";
        return;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        AppendEscapedText(TaggedText(items[i]), out);
    }
}

QVariant UnescapedValue(QByteArrayView text)
{
    ValueReader reader(text);
    const QStringList items = reader.Items();
    // front() is valid even for an empty text, because Finish appends the last item whatever it
    // holds.
    return reader.IsList() ? ListValue(items) : TextValue(items.front());
}

// Scans one logical line from pos, which quotes and backslashes can carry over line breaks. pos
// ends on the character that stopped the scan, not past it: for a=1 ;x the line is "a=1 " and the
// next call starts at the ';' and skips the rest as a comment. False means that only blanks and
// comments were left.
bool ReadLine(QByteArrayView text, qsizetype& pos, QByteArrayView& line, qsizetype& equals)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    qsizetype start = pos;
    while (start < text.size() && isSpace(text.at(start))) ++start;
    equals = -1;
    bool inQuotes = false;
    qsizetype i = start;
    for (; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '=') {
            // Later '=' belong to the value: a=b=c gives 1. The index is into text here and
            // becomes relative to the line at the end.
            if (!inQuotes && equals < 0) equals = i;
        } else if (c == '\n' || c == '\r') {
            if (i == start)
                ++start;
            else if (!inQuotes)
                break;
        } else if (c == '\\') {
            if (i + 1 < text.size()) {
                // The escaped character is stepped over, so \" does not switch quoting; a
                // two-character line break counts as one, or its second half would end the line.
                const char next = text.at(++i);
                if (i + 1 < text.size()) {
                    const char after = text.at(i + 1);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n')) ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start) {  // a comment line: skip it and the blanks after it
                while (i < text.size() && text.at(i) != '\n' && text.at(i) != '\r') ++i;
                while (i < text.size() && isSpace(text.at(i))) ++i;
                // The loop's own ++i returns to start, so the first character after the comment is
                // examined like any other and may open another comment.
                start = i--;
            } else if (!inQuotes) {
                break;
            }
        }
    }
    pos = i;
    line = text.sliced(start, i - start);
    if (equals >= 0) equals -= start;
    return i > start;
}

}  // namespace ini
