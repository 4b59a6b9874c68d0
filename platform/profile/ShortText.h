// platform/profile/ShortText.h — a text setting of at most N characters (UTF-16 code units).
// The value cuts a longer text as it is made, so that what a reader gets, what the program holds
// after a write and what the file is given are one text: the text up to its first null
// character, at most N units, one less when the last would be the first half of a surrogate
// pair.
#pragma once
#include <QString>

// text cut to at most `length` code units as ShortText cuts it.
QString CutShortText(const QString& text, qsizetype length);

template <int N>
class ShortText {
public:
    ShortText() = default;
    // A text converts to a short text, cut: `setting.Write(text)` holds and stores the cut text.
    ShortText(const QString& text) : m_text(CutShortText(text, N)) {}  // NOLINT(implicit)

    const QString& Text() const { return m_text; }
    bool operator==(const ShortText&) const = default;

private:
    QString m_text;
};

// A ShortText stored as it is. A missing value reads as the default, cut.
template <int N>
struct ShortTextKey {
    const char* section;
    const char* name;
    const char* defaultValue;

    ShortText<N> Read() const;
    bool Write(const ShortText<N>& value) const;
};

// The key's stored text, through StringKey (ShortText.cpp).
QString ReadShortTextKey(const char* section, const char* name, const char* defaultValue);
bool WriteShortTextKey(const char* section, const char* name, const QString& text);

template <int N>
ShortText<N> ShortTextKey<N>::Read() const
{
    return ReadShortTextKey(section, name, defaultValue);
}

template <int N>
bool ShortTextKey<N>::Write(const ShortText<N>& value) const
{
    return WriteShortTextKey(section, name, value.Text());
}
