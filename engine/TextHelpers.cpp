// engine/TextHelpers.cpp — numbers in and out of text, C locale throughout (std::from_chars
// and QString::asprintf never follow the user's locale).
#include "TextHelpers.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

// The start of the number in a field, as the C library skips blanks and a '+' before it.
const char* NumberStart(const char* first, const char* last)
{
    while (first != last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    return first;
}

int ReadInt(const char* first, const char* last)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(NumberStart(first, last), last, value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return *NumberStart(first, last) == '-' ? INT_MIN : INT_MAX;
    if (error != std::errc())
        return 0;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double ReadDouble(const char* first, const char* last)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(NumberStart(first, last), last, value);
    (void)end;
    return error == std::errc() ? value : 0.0;
}

// Calls store(field) for each field that a comma ends, at most maxCount times.
template <typename Store>
int ForEachCommaField(const QString& text, int maxCount, Store store)
{
    const QByteArray bytes = text.toUtf8();
    const char* pos = bytes.constData();
    const char* const end = pos + bytes.size();
    int count = 0;
    while (count < maxCount) {
        const char* comma = std::find(pos, end, ',');
        if (comma == end)
            break;
        store(count++, pos, comma);
        pos = comma + 1;
    }
    return count;
}

}  // namespace

int ParseIntList(const QString& text, int* values, int maxCount)
{
    return ForEachCommaField(text, maxCount, [values](int i, const char* first, const char* last) {
        values[i] = ReadInt(first, last);
    });
}

int ParseDoubleList(const QString& text, double* values, int maxCount)
{
    return ForEachCommaField(text, maxCount, [values](int i, const char* first, const char* last) {
        values[i] = ReadDouble(first, last);
    });
}

double RoundDownToStep(double value, double step)
{
    if (step == 0.0)
        return value;
    return step * std::trunc(value / step);
}

QString FormatKiloValue(double value)
{
    if (value < 100.0)
        return QString::asprintf("%6.1f", value);
    if (value <= 1000.0)
        return QString::asprintf("%6.0f", value);
    if (value < 10000.0)
        return QString::asprintf("%6.2fk", value / 1000.0);
    if (value < 100000.0)
        return QString::asprintf("%6.1fk", value / 1000.0);
    return QString();
}

QString ExpandTrackNameTemplate(TrackNaming& naming)
{
    naming.nameTemplate.replace(QStringLiteral("<Track>"),
                                QString::asprintf("%02d", naming.trackNumber));
    naming.nameTemplate.replace(QStringLiteral("<Title>"), naming.title);
    naming.nameTemplate.replace(QStringLiteral("<Artist>"), naming.artist);
    naming.nameTemplate.replace(QStringLiteral("<Album>"), naming.album);
    return naming.nameTemplate;
}
