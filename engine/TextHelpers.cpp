// engine/TextHelpers.cpp — numbers in and out of text, C locale throughout (std::from_chars
// and QString::asprintf never follow the user's locale).
#include "TextHelpers.h"

#include "platform/text/LeadingNumber.h"

#include <QByteArray>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A field read as the C library reads a number: blanks, a sign, digits; 0 when none.
int ReadInt(const char* first, const char* last)
{
    return LeadingInt(std::string_view(first, size_t(last - first)));
}

double ReadDouble(const char* first, const char* last)
{
    NumberRules rules;
    rules.nonFinite = true;  // "inf" and "nan" as strtod reads them
    return LeadingReal(std::string_view(first, size_t(last - first)), rules);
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
        if (comma == end) break;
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
    if (step == 0.0) return value;
    return step * std::trunc(value / step);
}

QString FormatKiloValue(double value)
{
    if (value < 100.0) return QString::asprintf("%6.1f", value);
    if (value <= 1000.0) return QString::asprintf("%6.0f", value);
    if (value < 10000.0) return QString::asprintf("%6.2fk", value / 1000.0);
    if (value < 100000.0) return QString::asprintf("%6.1fk", value / 1000.0);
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
