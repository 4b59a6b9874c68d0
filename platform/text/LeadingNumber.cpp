// platform/text/LeadingNumber.cpp — the leading number of a text under a reader's rules.
#include "LeadingNumber.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

bool IsBlank(char c, NumberRules::Blanks blanks)
{
    switch (blanks) {
        case NumberRules::Blanks::None:
            return false;
        case NumberRules::Blanks::SpacesAndTabs:
            return c == ' ' || c == '\t';
        case NumberRules::Blanks::CSpaces:
            return c == ' ' || (c >= '\t' && c <= '\r');
    }
    return false;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where std::from_chars is to start: after the blanks, and after a '+' that another sign does
// not follow (from_chars takes a '-' but no '+'). Null when the rules allow no number there.
const char* NumberStart(const char* first, const char* last, const NumberRules& rules)
{
    while (first != last && IsBlank(*first, rules.blanks)) ++first;
    if (first == last) return first;
    if (!rules.sign) return *first == '-' || *first == '+' ? nullptr : first;
    if (*first == '+' && last - first > 1 && first[1] != '-') ++first;
    return first;
}

// True when the text at p starts with digits or a point and a digit (after a '-'): not
// "inf", "nan" or a lone point.
bool StartsWithDigits(const char* p, const char* last)
{
    if (p != last && *p == '-') ++p;
    if (p != last && *p == '.') ++p;
    return p != last && IsDigit(*p);
}

// True when the number in [first, last) has a negative exponent: too small, not too large.
bool HasNegativeExponent(const char* first, const char* last)
{
    for (const char* p = first; p + 1 < last; ++p)
        if ((*p == 'e' || *p == 'E') && p[1] == '-') return true;
    return false;
}

}  // namespace

LeadingInteger ReadLeadingInteger(std::string_view text, const NumberRules& rules)
{
    const char* const first = text.data();
    const char* const last = first + text.size();
    const char* start = NumberStart(first, last, rules);
    if (!start) return {};
    int64_t value = 0;
    const auto [end, error] = std::from_chars(start, last, value);
    if (error == std::errc::result_out_of_range)
        value = *start == '-' ? std::numeric_limits<int64_t>::min()
                              : std::numeric_limits<int64_t>::max();
    else if (error != std::errc())
        return {};
    return {value, size_t(end - first), true};
}

int LeadingInt(std::string_view text, const NumberRules& rules)
{
    return int(std::clamp<int64_t>(ReadLeadingInteger(text, rules).value, INT_MIN, INT_MAX));
}

int LeadingInt(QStringView text, const NumberRules& rules)
{
    const QByteArray bytes = text.toUtf8();
    return LeadingInt(std::string_view(bytes.constData(), size_t(bytes.size())), rules);
}

double LeadingReal(std::string_view text, const NumberRules& rules)
{
    const char* const last = text.data() + text.size();
    const char* start = NumberStart(text.data(), last, rules);
    if (!start || (!rules.nonFinite && !StartsWithDigits(start, last))) return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(start, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (rules.outOfRange == NumberRules::OutOfRange::Zero || HasNegativeExponent(start, end))
            return 0.0;
        return *start == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return error == std::errc() ? value : 0.0;
}

double LeadingReal(QStringView text, const NumberRules& rules)
{
    const QByteArray bytes = text.toUtf8();
    return LeadingReal(std::string_view(bytes.constData(), size_t(bytes.size())), rules);
}
