// library/TuneRecord.cpp — TUNERECORD.
#include "TuneRecord.h"

#include <ctime>

#include "engine/PathHelpers.h"
#include "engine/codecs/Id3TagFile.h"

void TUNERECORD::Clear()
{
    *this = TUNERECORD();
    Bits = 0;
}

QString TUNERECORD::FullPath() const
{
    return JoinPath(Path, FileName);
}

void TUNERECORD::CapTexts()
{
    for (QString* text : {&Title, &Album, &Artist, &Genre}) *text = TuneTextShown(*text);
}

QString TuneTextShown(const QString& text)
{
    return CapTagText(text, Id3TagTexts::kMaxChars);
}

QString TuneDateText(int64_t secondsSince1970)
{
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t t = time_t(secondsSince1970);
    struct tm parts {};
    if (!localtime_r(&t, &parts)) return QString(24, QLatin1Char(' '));
    return QString::asprintf("%s %s %2d %02d:%02d:%02d %04d", kDays[parts.tm_wday % 7],
                             kMonths[parts.tm_mon % 12], parts.tm_mday, parts.tm_hour, parts.tm_min,
                             parts.tm_sec, parts.tm_year + 1900);
}
