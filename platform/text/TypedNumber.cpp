// platform/text/TypedNumber.cpp — the decimal point of typed numbers.
#include "TypedNumber.h"

bool IsTypedDecimalPoint(QChar ch)
{
    return ch == u'.' || ch == u',';
}

QString WithDecimalPoint(QString text, QChar point)
{
    for (QChar& ch : text)
        if (IsTypedDecimalPoint(ch)) ch = point;
    return text;
}

double ReadTypedNumber(const QString& text, bool* ok)
{
    // QString reads in the C locale and takes no group separator.
    return WithDecimalPoint(text).toDouble(ok);
}
