// platform/profile/IniSettings.cpp — see IniSettings.h.
#include "IniSettings.h"

#include "IniSyntax.h"

#include <algorithm>

namespace {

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
// whose name reads as "general".
QByteArray SectionHeader(const QString& section)
{
    QByteArray name;
    ini::AppendEscapedKey(section, name);
    if (name.isEmpty()) return "[General]\n";
    if (name.compare("general", Qt::CaseInsensitive) == 0) return "[%General]\n";
    return '[' + name + "]\n";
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
    if (text.startsWith("\xef\xbb\xbf")) text = text.sliced(3);
    IniSettings settings;
    QString section;
    qsizetype pos = 0;
    QByteArrayView line;
    qsizetype equals = -1;
    while (ini::ReadLine(text, pos, line, equals)) {
        if (line.startsWith('[')) {
            section = SectionPrefix(line);
        } else if (equals >= 0) {
            QString name = section;
            ini::AppendUnescapedKey(line.first(equals).trimmed(), name);
            settings.m_values[name] = ini::UnescapedValue(line.sliced(equals + 1));
        }
    }
    return settings;
}

QByteArray IniSettings::Text() const
{
    // Section, then the name inside it: both sorted, as QSettings writes them.
    std::map<QString, std::map<QString, const QVariant*>> sections;
    for (const auto& [name, value] : m_values) {
        const qsizetype slash = name.indexOf(u'/');
        const QString section = slash < 0 ? QString() : name.left(slash);
        sections[section][slash < 0 ? name : name.mid(slash + 1)] = &value;
    }
    QByteArray text;
    for (const auto& [section, values] : sections) {
        if (!text.isEmpty()) text += '\n';
        text += SectionHeader(section);
        for (const auto& [name, value] : values) {
            ini::AppendEscapedKey(name, text);
            text += '=';
            ini::AppendEscapedValue(*value, text);
            text += '\n';
        }
    }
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
