// engine/WindowPlacement.cpp — the window placement text in the settings.
#include "WindowPlacement.h"

#include "ShellServices.h"
#include "platform/profile/Profile.h"
#include "platform/text/LeadingNumber.h"

#include <QByteArray>
#include <climits>
#include <string_view>

namespace {

constexpr int kFieldCount = 10;

// Reads up to kFieldCount comma-separated integers as sscanf would ("%d,%d,..."): blanks may
// precede a number, anything may follow the last. False unless all were read and in range.
bool ReadFields(const QByteArray& text, long long (&fields)[kFieldCount])
{
    NumberRules rules;
    rules.blanks = NumberRules::Blanks::SpacesAndTabs;
    std::string_view rest(text.constData(), size_t(text.size()));
    for (int i = 0; i < kFieldCount; ++i) {
        if (i > 0) {
            if (rest.empty() || rest.front() != ',') return false;
            rest.remove_prefix(1);
        }
        const LeadingInteger field = ReadLeadingInteger(rest, rules);
        const long long low = i < 2 ? 0 : INT_MIN;
        const long long high = i < 2 ? UINT_MAX : INT_MAX;
        if (!field.found || field.value < low || field.value > high) return false;
        fields[i] = field.value;
        rest.remove_prefix(field.length);
    }
    return true;
}

}  // namespace

bool LoadWindowPlacement(WindowPlacement& placement)
{
    const QString text = GetProfileString(kSectionSettings, kValueWindowPos);
    long long f[kFieldCount] = {};
    if (!ReadFields(text.toLatin1(), f)) return false;
    placement = WindowPlacement{unsigned(f[0]), unsigned(f[1]), int(f[2]), int(f[3]), int(f[4]),
                                int(f[5]),      int(f[6]),      int(f[7]), int(f[8]), int(f[9])};
    return true;
}

bool SaveWindowPlacement(const WindowPlacement& p)
{
    const QString text =
        QString::asprintf("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showState, p.minX, p.minY,
                          p.maxX, p.maxY, p.normalLeft, p.normalTop, p.normalRight, p.normalBottom);
    return WriteProfileString(kSectionSettings, kValueWindowPos, text);
}
