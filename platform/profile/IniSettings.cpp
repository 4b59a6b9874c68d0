// platform/profile/IniSettings.cpp — see IniSettings.h.
#include "IniSettings.h"

#include "IniSyntax.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kByteOrderMark[] = "\xef\xbb\xbf";  // UTF-8's, which a file may start with

// The full-name prefix of a group's contents: "" for the top, "group/" otherwise.
QString GroupPrefix(const QString& group)
{
    const QString name = NormalizedSettingName(group);
    return name.isEmpty() ? name : name + u'/';
}

// The section a "[...]" line opens, as the prefix of its names ("" for [General]).
QString SectionPrefix(QByteArrayView line)
{
    qsizetype close = line.indexOf(']');
    if (close < 0) close = line.size();
    const QByteArray name = line.first(close).sliced(1).trimmed().toByteArray();
    if (name.compare("general", Qt::CaseInsensitive) == 0) return QString();
    QString prefix;
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        prefix = QString::fromLatin1(name.mid(1));
    else
        ini::AppendUnescapedKey(name, prefix);
    return prefix + u'/';
}

// A section's header line: "[General]" for the names without one, "[%General]" for a section
// whose name reads as "general" (in the name's own letter case, which it reads back in).
QByteArray SectionHeader(const QString& section)
{
    QByteArray name;
    ini::AppendEscapedKey(section, name);
    if (name.isEmpty()) return "[General]\n";
    if (name.compare("general", Qt::CaseInsensitive) == 0) return "[%" + name + "]\n";
    return '[' + name + "]\n";
}

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The line of `text` that `part` starts, up to its line break; `pos` moves there.
QByteArrayView WholeLine(QByteArrayView text, QByteArrayView part, qsizetype& pos)
{
    const qsizetype start = part.data() - text.data();
    qsizetype end = start;
    while (end < text.size() && !IsLineBreak(text.at(end))) ++end;
    pos = end;
    return text.sliced(start, end - start);
}

// True when the line has an '=' before any ';' that is outside quotes (a value's line).
bool HasValueEquals(QByteArrayView line)
{
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\')
            ++i;
        else if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && (c == '=' || c == ';'))
            return c == '=';
    }
    return false;
}

// True, with `note` the line and `pos` past it, when the next line that is not blank is no
// section and no value: no '=' stands in it outside quotes and before a comment. Such a line is
// taken whole, on its own, so that what follows it never changes how it reads (a quote or a
// backslash in it would otherwise carry it into the lines after it).
bool NextNote(QByteArrayView text, qsizetype& pos, QByteArrayView& note)
{
    qsizetype start = pos;
    while (start < text.size() &&
           (text.at(start) == ' ' || text.at(start) == '\t' || IsLineBreak(text.at(start))))
        ++start;
    if (start >= text.size() || text.at(start) == '[') return false;
    qsizetype next = start;
    const QByteArrayView line = WholeLine(text, text.sliced(start), next);
    if (HasValueEquals(line)) return false;
    note = line;
    pos = next;
    return true;
}

}  // namespace

QString NormalizedSettingName(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'/' && (result.isEmpty() || result.back() == u'/')) continue;
        result += c;
    }
    if (result.endsWith(u'/')) result.chop(1);
    return result;
}

IniSettings IniSettings::Parse(QByteArrayView text)
{
    if (text.startsWith(kByteOrderMark)) text = text.sliced(3);
    IniSettings settings;
    QString section;
    QString anchor;  // the full name of the last value read, or the section's prefix
    qsizetype pos = 0;
    for (;;) {
        QByteArrayView line;
        if (NextNote(text, pos, line)) {
            settings.m_notes.emplace(anchor, line.toByteArray());
            continue;
        }
        qsizetype equals = -1;
        if (!ini::ReadLine(text, pos, line, equals)) break;
        if (line.startsWith('[')) {
            section = SectionPrefix(line);
            anchor = GroupPrefix(section);
            continue;
        }
        QString key;
        if (equals >= 0) ini::AppendUnescapedKey(line.first(equals).trimmed(), key);
        if (NormalizedSettingName(key).isEmpty()) {  // no '=' outside quotes, or no name
            settings.m_notes.emplace(anchor, WholeLine(text, line, pos).toByteArray());
            continue;
        }
        const QString name = NormalizedSettingName(section + key);
        settings.m_values[name] = ini::UnescapedValue(line.sliced(equals + 1));
        anchor = name;
    }
    return settings;
}

QByteArray IniSettings::Text() const
{
    // Section, then the name inside it: both sorted, as QSettings writes them. A section's
    // entry of the empty name holds only the lines kept right after its header.
    struct Entry {
        const QVariant* value = nullptr;
        std::vector<const QByteArray*> notes;
    };
    std::map<QString, std::map<QString, Entry>> sections;
    const auto entryOf = [&sections](const QString& name) -> Entry& {
        const qsizetype slash = name.indexOf(u'/');
        const QString section = slash < 0 ? QString() : name.left(slash);
        return sections[section][slash < 0 ? name : name.mid(slash + 1)];
    };
    for (const auto& [name, value] : m_values) entryOf(name).value = &value;
    for (const auto& [anchor, note] : m_notes) entryOf(anchor).notes.push_back(&note);
    QByteArray text;
    const auto appendNotes = [&text](const Entry& entry) {
        for (const QByteArray* note : entry.notes) text += *note + '\n';
    };
    bool sectionWritten = false;
    for (const auto& [section, entries] : sections) {
        bool headerWritten = false;
        for (const auto& [name, entry] : entries) {
            // A header before the section's first line; the lines above the first value
            // without a section stay above every header, where they read back as they were.
            if (!headerWritten && (entry.value || !section.isEmpty())) {
                if (sectionWritten) text += '\n';
                sectionWritten = headerWritten = true;
                text += SectionHeader(section);
            }
            if (entry.value) {
                ini::AppendEscapedKey(name, text);
                text += '=';
                ini::AppendEscapedValue(*entry.value, text);
                text += '\n';
            }
            appendNotes(entry);
        }
    }
    // A kept line that starts with a byte-order mark is not read as the file's own mark.
    if (text.startsWith(kByteOrderMark)) text.prepend('\n');
    return text;
}

QVariant IniSettings::Value(const QString& name) const
{
    const auto found = m_values.find(NormalizedSettingName(name));
    return found == m_values.end() ? QVariant() : found->second;
}

bool IniSettings::Contains(const QString& name) const
{
    return m_values.count(NormalizedSettingName(name)) != 0;
}

void IniSettings::SetValue(const QString& name, const QVariant& value)
{
    m_values[NormalizedSettingName(name)] = value;
}

bool IniSettings::Remove(const QString& name)
{
    const QString exact = NormalizedSettingName(name);
    const QString below = GroupPrefix(exact);
    bool removed = m_values.erase(exact) != 0;
    for (auto i = m_values.lower_bound(below); i != m_values.end() && i->first.startsWith(below);) {
        i = m_values.erase(i);
        removed = true;
    }
    return removed;
}

QStringList IniSettings::NamesBelow(const QString& group) const
{
    const QString prefix = GroupPrefix(group);
    QStringList names;
    for (auto i = m_values.lower_bound(prefix); i != m_values.end() && i->first.startsWith(prefix);
         ++i)
        names.append(i->first.mid(prefix.size()));
    return names;
}

QStringList IniSettings::ChildKeys(const QString& group) const
{
    QStringList keys;
    for (const QString& name : NamesBelow(group))
        if (!name.contains(u'/')) keys.append(name);
    return keys;
}

QStringList IniSettings::ChildGroups(const QString& group) const
{
    QStringList groups;
    for (const QString& name : NamesBelow(group)) {
        const qsizetype slash = name.indexOf(u'/');
        if (slash >= 0) groups.append(name.left(slash));
    }
    groups.sort();
    groups.removeDuplicates();
    return groups;
}
