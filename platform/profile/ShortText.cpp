// platform/profile/ShortText.cpp — the cut of a short text, and its stored form.
#include "ShortText.h"

#include "SettingKey.h"

#include <algorithm>

QString CutShortText(const QString& text, qsizetype length)
{
    const qsizetype end = text.indexOf(QChar());
    const QString whole = end < 0 ? text : text.left(end);
    qsizetype kept = std::min(whole.size(), std::max<qsizetype>(length, 0));
    // With length 3, "ab" followed by a surrogate pair (4 units) would end on the pair's first
    // half, so 2 units are kept. A text that fits whole is not touched.
    if (kept > 0 && kept < whole.size() && whole.at(kept - 1).isHighSurrogate()) --kept;
    return whole.left(kept);
}

QString ReadShortTextKey(const char* section, const char* name, const char* defaultValue)
{
    return StringKey{section, name, defaultValue}.Read();
}

bool WriteShortTextKey(const char* section, const char* name, const QString& text)
{
    return StringKey{section, name}.Write(text);
}
