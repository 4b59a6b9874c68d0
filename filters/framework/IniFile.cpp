// filters/framework/IniFile.cpp — see IniFile.h.
#include "IniFile.h"

#include "platform/riff/RegularFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Windows-1252 characters 0x80..0x9F; the five unassigned codes map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return text;
}

QString HeaderName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'[')) return QString();
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool IsHeader(const QString& line)
{
    return line.trimmed().startsWith(u'[');
}

// The key of a "key=value" line; empty for comments and lines without '='.
QString KeyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u';')) return QString();
    const qsizetype eq = t.indexOf(u'=');
    return eq <= 0 ? QString() : t.left(eq).trimmed();
}

QString ValueOf(const QString& line)
{
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString DecodeStoredText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeCp1252(bytes) : text;
}

bool IniFile::Load(const QString& path)
{
    SetText(QString());
    if (!QFile::exists(path)) return true;
    QFile file;
    if (!riff::OpenRegularFile(file, path, kMaxFileBytes)) return false;
    // What the file holds when opened (never more than the cap it was opened under): a buffer of
    // the cap's size would be made for every small file, and a file growing meanwhile adds nothing.
    SetText(DecodeStoredText(file.read(std::min(file.size(), kMaxFileBytes))));
    return true;
}

bool IniFile::Save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = Text().toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void IniFile::SetText(const QString& text)
{
    m_lineEnd =
        text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = normal.split(u'\n');
    if (!m_lines.isEmpty() && m_lines.back().isEmpty())
        m_lines.removeLast();  // the text's final line end
}

QString IniFile::Text() const
{
    return m_lines.isEmpty() ? QString() : m_lines.join(m_lineEnd) + m_lineEnd;
}

std::optional<IniFile::Span> IniFile::FindSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (!IsHeader(m_lines[i]) || !SameName(HeaderName(m_lines[i]), section)) continue;
        int end = i + 1;
        while (end < m_lines.size() && !IsHeader(m_lines[end])) ++end;
        return Span{i, end};
    }
    return std::nullopt;
}

int IniFile::FindKey(const Span& span, const QString& key) const
{
    for (int i = span.header + 1; i < span.end; ++i) {
        if (SameName(KeyOf(m_lines[i]), key)) return i;
    }
    return -1;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const
{
    const auto span = FindSection(section);
    const int line = span ? FindKey(*span, key) : -1;
    if (line < 0) return std::nullopt;
    return ValueOf(m_lines[line]);
}

bool IniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    // A name with a line break would split its line and be lost on the next read.
    const auto breaks = [](const QString& name) {
        return name.contains(u'\r') || name.contains(u'\n');
    };
    if (breaks(section) || breaks(key)) return false;
    QString flat = value;  // a value is one line
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString entry = key + u'=' + flat;
    const auto span = FindSection(section);
    if (!span) {
        m_lines << u'[' + section + u']' << entry;
        return true;
    }
    const int line = FindKey(*span, key);
    if (line >= 0) {
        m_lines[line] = entry;
        return true;
    }
    int last = span->end - 1;  // after the section's last line that is not blank
    while (last > span->header && m_lines[last].trimmed().isEmpty()) --last;
    m_lines.insert(last + 1, entry);
    return true;
}

QStringList IniFile::Sections() const
{
    QStringList names;
    for (const QString& line : m_lines) {
        if (IsHeader(line)) names << HeaderName(line);
    }
    return names;
}
