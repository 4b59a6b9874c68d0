// engine/SystemInfo.cpp — the event loop and the kernel version.
#include "SystemInfo.h"

#include "platform/text/LeadingNumber.h"

#include <sys/utsname.h>
#include <QCoreApplication>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

struct Version {
    long major = 0;
    long minor = 0;
    long patch = 0;
};

// The number at pos, or null when there is none; the position after it otherwise.
const char* ReadNumber(const char* pos, const char* end, long& value)
{
    const NumberRules digitsOnly{NumberRules::Blanks::None, false};
    const LeadingInteger number =
        ReadLeadingInteger(std::string_view(pos, size_t(end - pos)), digitsOnly);
    if (!number.found) return nullptr;
    value = long(number.value);
    return pos + number.length;
}

// Reads "major.minor[.patch]" from the front of a kernel release; anything may follow.
std::optional<Version> ParseRelease(const char* release)
{
    const char* const end = release + std::strlen(release);
    Version version;
    const char* pos = ReadNumber(release, end, version.major);
    if (pos == nullptr || pos == end || *pos != '.') return std::nullopt;
    pos = ReadNumber(pos + 1, end, version.minor);
    if (pos == nullptr) return std::nullopt;
    if (pos != end && *pos == '.')
        ReadNumber(pos + 1, end, version.patch);  // stays 0 when there is no number
    return version;
}

}  // namespace

int PumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

bool IsReleaseAtLeast(const char* release, int major, int minor, unsigned short servicePack)
{
    const std::optional<Version> version = ParseRelease(release);
    if (!version) return false;
    if (version->major != major) return version->major > major;
    if (version->minor != minor) return version->minor > minor;
    // patch * 0x100 >= servicePack, without overflowing on a large patch level
    return servicePack == 0 || version->patch >= (servicePack + 0xFF) / 0x100;
}

bool IsWindowsVersionAtLeast(int major, int minor, unsigned short servicePack)
{
    utsname names{};
    if (uname(&names) != 0) return false;
    return IsReleaseAtLeast(names.release, major, minor, servicePack);
}
