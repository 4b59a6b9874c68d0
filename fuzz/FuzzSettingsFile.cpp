// Fuzzed text as the settings file, edited by hand: read, written and read again it gives the
// same names and values, and writing that again gives the same text (no name, value or kept
// line moves or changes on a later write). Every name read is one a lookup finds.
#include "FuzzSupport.h"

#include "platform/profile/IniSettings.h"
#include "platform/profile/IniSyntax.h"

#include <vector>

namespace {

// Every full name that holds a value, walked through the groups.
QStringList AllNames(const IniSettings& settings)
{
    QStringList names;
    std::vector<QString> groups{QString()};
    while (!groups.empty()) {
        const QString group = groups.back();
        groups.pop_back();
        const QString prefix = group.isEmpty() ? group : group + u'/';
        for (const QString& key : settings.ChildKeys(group)) names.append(prefix + key);
        for (const QString& child : settings.ChildGroups(group)) groups.push_back(prefix + child);
    }
    names.sort();
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniSettings first = IniSettings::Parse(text);
    const QStringList names = AllNames(first);
    for (const QString& name : names) {
        FuzzCheck(NormalizedSettingName(name) == name, "a name read is its lookup name");
        FuzzCheck(first.Contains(name), "a name read is found");
    }
    const QByteArray written = first.Text();
    const IniSettings second = IniSettings::Parse(written);
    FuzzCheck(AllNames(second) == names, "the written text holds the same names");
    for (const QString& name : names) {
        QByteArray a, b;
        ini::AppendEscapedValue(first.Value(name), a);
        ini::AppendEscapedValue(second.Value(name), b);
        FuzzCheck(a == b, "the written text holds the same values");
    }
    FuzzCheck(second.Text() == written, "a second write changes nothing");
    return 0;
}
