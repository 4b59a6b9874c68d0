// platform/profile/SettingKey.cpp — reading and writing a setting through its key.
#include "SettingKey.h"

#include "Profile.h"
#include "platform/text/LeadingNumber.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The leading unsigned number of a text, base from its prefix, as strtoul reads it.
unsigned LeadingUnsigned(const QString& text)
{
    // The blanks go first because the sign test below looks at the first character only; strtoull
    // would skip them by itself.
    const std::string s = text.trimmed().toStdString();
    const unsigned long long value = std::strtoull(s.c_str(), nullptr, 0);
    const bool negative = !s.empty() && s.front() == '-';
    // For "-2" strtoull returns 0xFFFFFFFFFFFFFFFE and the cast keeps the low 32 bits, 0xFFFFFFFE;
    // the limit below would turn it into 0xFFFFFFFF.
    if (negative) return static_cast<unsigned>(value);  // wraps as strtoul does
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(value);
}

int ColorComponent(const QString& section, const QString& name, int defaultValue)
{
    // The mask wraps and does not clamp: a stored 256 reads as 0 and -1 as 255.
    return GetProfileInt(section, name, defaultValue) & 0xFF;
}

// A key's default text; a null default is a null string.
QString DefaultText(const char* defaultValue)
{
    return defaultValue ? QString::fromUtf8(defaultValue) : QString();
}

}  // namespace

double ReadProfileReal(const QString& section, const QString& name, const QString& defaultText)
{
    // The view points into the temporary trimmed string, which lives until the whole expression
    // ends, so LeadingReal must be done with it when it returns.
    return LeadingReal(QStringView(GetProfileString(section, name, defaultText).trimmed()));
}

bool WriteProfileReal(const QString& section, const QString& name, double value)
{
    return WriteProfileString(section, name, RealKey::Text(value));
}

std::uint32_t ReadProfileColor(const QString& section, const QString& prefix,
                               std::uint32_t defaultColor)
{
    // Each component falls back on its own byte of the default: with 0x00112233 a missing B reads
    // as 0x11, G as 0x22 and R as 0x33. The top byte of the default is dropped.
    const int b = ColorComponent(section, prefix + 'B', int((defaultColor >> 16) & 0xFF));
    const int g = ColorComponent(section, prefix + 'G', int((defaultColor >> 8) & 0xFF));
    const int r = ColorComponent(section, prefix + 'R', int(defaultColor & 0xFF));
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16;
}

bool WriteProfileColor(const QString& section, const QString& prefix, std::uint32_t color)
{
    bool ok = WriteProfileInt(section, prefix + 'R', int(color & 0xFF));
    // The write stands left of && so that it is made even when an earlier one failed; the result
    // is true only when all three succeeded.
    ok = WriteProfileInt(section, prefix + 'G', int((color >> 8) & 0xFF)) && ok;
    return WriteProfileInt(section, prefix + 'B', int((color >> 16) & 0xFF)) && ok;
}

unsigned ReadProfileUnsignedText(const QString& section, const QString& name,
                                 const QString& defaultText)
{
    return LeadingUnsigned(GetProfileString(section, name, defaultText));
}

int IntKey::ReadOr(int fallback) const
{
    // The fallback goes through the rule as well when the value is missing: under AtLeast<1> a
    // fallback of 0 reads as 1, while InRange<1, 10> hands the 0 back unchanged.
    return rule(GetProfileInt(section, name, fallback), fallback);
}

bool IntKey::Write(int value) const
{
    // The rule is not applied here: a value it refuses is passed on as it is, and only the next
    // read replaces or adjusts it.
    return WriteProfileInt(section, name, value);
}

bool BoolKey::ReadOr(bool fallback) const
{
    return GetProfileInt(section, name, fallback ? 1 : 0) != 0;
}

bool BoolKey::Write(bool value) const
{
    return WriteProfileInt(section, name, value ? 1 : 0);
}

QString StringKey::Read() const
{
    return ReadOr(DefaultText(defaultValue));
}

QString StringKey::ReadOr(const QString& fallback) const
{
    return GetProfileString(section, name, fallback);
}

bool StringKey::Write(const QString& value) const
{
    return WriteProfileString(section, name, value);
}

QString SectionStringKey::Read(const QString& section) const
{
    return GetProfileString(section, name, DefaultText(defaultValue));
}

bool SectionStringKey::Write(const QString& section, const QString& value) const
{
    return WriteProfileString(section, name, value);
}

double RealKey::Read() const
{
    return ReadProfileReal(section, name, QString::fromLatin1(defaultText));
}

bool RealKey::Write(double value) const
{
    return WriteProfileReal(section, name, value);
}

QString RealKey::Text(double value)
{
    // %g keeps six significant digits, so 1234567 is stored as "1.23457e+06" and reads back as
    // 1234570.
    return QString::asprintf("%g", value);
}

std::uint32_t ColorKey::Read() const
{
    return ReadProfileColor(section, prefix, defaultValue);
}

bool ColorKey::Write(std::uint32_t color) const
{
    return WriteProfileColor(section, prefix, color);
}

unsigned UnsignedTextKey::Read() const
{
    return ReadProfileUnsignedText(section, name, QString::fromLatin1(defaultText));
}

DeviceIdKey::Id DeviceIdKey::ReadOr(const Id& current) const
{
    const QByteArray bytes = GetProfileBinary(section, name, QByteArray());
    // Only a null array counts as missing. An empty one that is not null goes on with a count of 0
    // and gives `current` back unchanged.
    if (bytes.isNull()) return Id{};
    Id id = current;
    // The smaller size keeps the copy inside both arrays: 4 stored bytes replace id[0] to id[3],
    // and 20 stop after id[15].
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), id.size());
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), count, id.begin());
    return id;
}

bool DeviceIdKey::Write(const Id& id) const
{
    return WriteProfileBinary(
        section, name,
        QByteArray(reinterpret_cast<const char*>(id.data()), static_cast<qsizetype>(id.size())));
}
