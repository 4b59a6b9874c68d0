// platform/text/TypedNumber.h — numbers as the user types them into the program's fields: a ','
// is the decimal point as much as a '.', whatever the locale, and no field takes a thousands
// separator, so "1,5" and "1.5" are both one and a half. Fields show their numbers as they
// always have, and what a field shows reads back as the same value. Numbers stored in files and
// settings are not read here: they stay in the C locale (LeadingNumber.h).
#pragma once
#include <QChar>
#include <QString>

// True for the two characters typed as the decimal point, '.' and ','.
bool IsTypedDecimalPoint(QChar ch);

// The text with each ',' and '.' written as `point`: the form a reader of one decimal point
// takes ("1,5" gives "1.5"; for a field that shows ',' pass it as the point).
QString WithDecimalPoint(QString text, QChar point = u'.');

// The whole typed text as a number, blanks around it allowed; false in ok (and 0) when the
// text is no number ("1,5," and "1,000.5" are none: one decimal point only).
double ReadTypedNumber(const QString& text, bool* ok = nullptr);
