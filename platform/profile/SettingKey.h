// platform/profile/SettingKey.h — one stored setting described once: its section, its value name,
// its default and the rule its stored value must meet. Every reader and writer of a setting goes
// through its key, so that all of them see the same value for the same stored text. Keys are
// constant expressions; the program's own keys are declared together in engine/SettingKeys.h,
// a window's private ones in that window's file.
#pragma once
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

// Rules of integer settings: given the stored value and the value to use when the stored one is
// refused (the default, or a reader's current value), the value the readers get.
namespace setting_rules {

using Rule = int (*)(int stored, int fallback);

constexpr int AnyValue(int stored, int)
{
    return stored;
}

template <int Lo, int Hi>
constexpr int InRange(int stored, int fallback)
{
    return stored >= Lo && stored <= Hi ? stored : fallback;
}

constexpr int NotNegative(int stored, int fallback)
{
    return stored >= 0 ? stored : fallback;
}

// A value below Min counts as Min.
template <int Min>
constexpr int AtLeast(int stored, int)
{
    return std::max(stored, Min);
}

// A value outside Lo..Hi counts as the nearer end.
template <int Lo, int Hi>
constexpr int ClampedTo(int stored, int)
{
    return std::clamp(stored, Lo, Hi);
}

// A power of two from Lo to Hi.
template <int Lo, int Hi>
constexpr int PowerOfTwoIn(int stored, int fallback)
{
    return stored >= Lo && stored <= Hi && (stored & (stored - 1)) == 0 ? stored : fallback;
}

}  // namespace setting_rules

// An integer. A missing value reads as the default; a stored one as its rule makes it.
struct IntKey {
    const char* section;
    const char* name;
    int defaultValue;
    setting_rules::Rule rule = setting_rules::AnyValue;

    int Read() const { return ReadOr(defaultValue); }
    // The stored value under the rule, fallback in place of the default.
    int ReadOr(int fallback) const;
    // True when the value was stored.
    bool Write(int value) const;
};

// A switch stored as 1 or 0; any stored number but 0 reads as set.
struct BoolKey {
    const char* section;
    const char* name;
    bool defaultValue;

    bool Read() const { return ReadOr(defaultValue); }
    bool ReadOr(bool fallback) const;
    bool Write(bool value) const;
};

// A text. A null default reads a missing value as a null string.
struct StringKey {
    const char* section;
    const char* name;
    const char* defaultValue = nullptr;

    QString Read() const;
    // The stored text, or fallback when there is none (for defaults known only at run time).
    QString ReadOr(const QString& fallback) const;
    bool Write(const QString& value) const;
};

// A text kept under one value name in each of many sections named only at run time (one per
// filter, say): the section is given at each call. A null default reads a missing value as a
// null string.
struct SectionStringKey {
    const char* name;
    const char* defaultValue = nullptr;

    QString Read(const QString& section) const;
    bool Write(const QString& section, const QString& value) const;
};

// The conversions of the stored forms, for keys and for readers of names known only at run time.
double ReadProfileReal(const QString& section, const QString& name, const QString& defaultText);
bool WriteProfileReal(const QString& section, const QString& name, double value);
std::uint32_t ReadProfileColor(const QString& section, const QString& prefix,
                               std::uint32_t defaultColor);
bool WriteProfileColor(const QString& section, const QString& prefix, std::uint32_t color);
unsigned ReadProfileUnsignedText(const QString& section, const QString& name,
                                 const QString& defaultText);

// A real number stored as text ("%g", C locale). Reads the leading number of the stored text
// (blanks skipped), 0 when the text starts with none; a missing value reads the default text.
struct RealKey {
    const char* section;
    const char* name;
    const char* defaultText;

    double Read() const;
    bool Write(double value) const;
    // The text Write stores for a value.
    static QString Text(double value);
};

// A colour (0x00BBGGRR) stored as three integers "<prefix>R", "<prefix>G", "<prefix>B"; each
// stored component is cut to its low 8 bits.
struct ColorKey {
    const char* section;
    const char* prefix;
    std::uint32_t defaultValue;

    std::uint32_t Read() const;
    bool Write(std::uint32_t color) const;
};

// An unsigned number stored as text, its base taken from the text ("0x" hexadecimal, a leading
// "0" octal); 0 when the text is no number, 0xFFFFFFFF when it overflows.
struct UnsignedTextKey {
    const char* section;
    const char* name;
    const char* defaultText;

    unsigned Read() const;
};

// A sound device id: 16 bytes stored as they are. A missing value reads as 16 zero bytes.
struct DeviceIdKey {
    using Id = std::array<std::uint8_t, 16>;
    const char* section;
    const char* name;

    Id Read() const { return ReadOr(Id{}); }
    // The stored bytes copied over `current`: a short value replaces only its length, a longer
    // one its first 16 bytes; a missing value reads as 16 zero bytes whatever `current` holds.
    Id ReadOr(const Id& current) const;
    bool Write(const Id& id) const;
};
