// platform/profile/IniSettings.h — the values of one INI settings file in memory, by their full
// names ("Section/Sub/Name", compared exactly), read from and written to the text QSettings'
// IniFormat uses (IniSyntax.h): Text() of what Parse read is the text QSettings writes for the
// same values (sections and names sorted, "[General]" for names without a section). The
// settings store (Profile.cpp) finds names ignoring case on top of it.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>

class IniSettings {
public:
    // The values of INI text, their names made as QSettings makes them (escapes resolved,
    // slashes around and doubled inside dropped: "k\ =v" is "k", "%2Fa" is "a"). A line that is
    // no section and no value (a comment, a user's note, a half-edited line, a value without a
    // name) is kept as written, after the value or section header it followed.
    static IniSettings Parse(QByteArrayView text);
    // The INI text of the values, as QSettings writes it ("\n" line ends), with the kept lines
    // each after its value (or header; those above every header stay at the top), or where its
    // value would stand when that value is gone.
    QByteArray Text() const;

    // The value of a full name; invalid when there is none.
    QVariant Value(const QString& name) const;
    bool Contains(const QString& name) const;
    // Stores a value under a full name (slashes around and doubled in it are dropped).
    void SetValue(const QString& name, const QVariant& value);
    // Removes the value of a name and every value below it ("name/..."); true when one existed.
    bool Remove(const QString& name);
    // The names directly inside a group ("" for the top) that hold a value, sorted.
    QStringList ChildKeys(const QString& group) const;
    // The groups directly inside a group, sorted.
    QStringList ChildGroups(const QString& group) const;

    bool operator==(const IniSettings& other) const
    {
        return m_values == other.m_values && m_notes == other.m_notes;
    }

private:
    // The full names inside a group (at any depth), without the group's prefix, sorted.
    QStringList NamesBelow(const QString& group) const;

    std::map<QString, QVariant> m_values;  // by full name
    // The kept lines, as written, by the full name of the value they followed ("Section/" after
    // the section's header, "" at the top), in the order read.
    std::multimap<QString, QByteArray> m_notes;
};

// A name without slashes at its ends or doubled inside it, as QSettings keeps names.
QString NormalizedSettingName(const QString& name);
