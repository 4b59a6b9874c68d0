// platform/controls/NumText.h — the text side of the numeric bindings: reading a typed number,
// showing a value, and the character filter of the numeric edit. Numbers are shown with '.' as
// the decimal point whatever the user's locale, as the program's dialogs always have; a typed
// ',' is the decimal point as much as a '.' (TypedNumber.h). A value is an integer in 1/divisor
// units of the number shown.
#pragma once
#include <QChar>
#include <QString>

// The leading decimal number of a text (optional blanks, sign, digits, fraction, exponent), as
// a standard string-to-double conversion reads it, its decimal point '.' or ','; 0 when the
// text starts with no number. Hexadecimal, "inf" and "nan" are not numbers here.
double ReadLeadingNumber(const QString& text);

// The numeric edit's reading of its text: the number times the divisor, clamped to the range
// (see ClampNumEditValue); an unclamped product is rounded to one decimal ("%8.1f") and its
// integer part taken toward zero, so 2.96 reads as 3 and 2.94 as 2 with divisor 1.
int NumEditTextToValue(const QString& text, int divisor, int min, int max, int sign);
// The slider binding's reading: the same with plain min..max clamping.
int SliderEditTextToValue(const QString& text, int divisor, int min, int max);

// Display text of the numeric edit: value / divisor with a precision chosen by the divisor
// ("%6.5f" above 10000, "%6.4f" above 1000, "%6.3f" above 100, "%6.2f" above 10, "%6.1f"
// above 1), the plain integer for divisors up to 1.
QString FormatNumEditValue(int value, int divisor);
// Display text of the slider binding: "%6.3f" above 100, "%6.2f" above 1, else the integer.
QString FormatSliderEditValue(int value, int divisor);

// What the numeric edit does with one typed character, given its text and the caret's index.
struct TypedCharAction {
    bool insert = false;     // the edit control processes the character
    bool moveBuddy = false;  // then the buddy follows the typed value
    bool operator==(const TypedCharAction&) const = default;
};
// Backspace and digits are processed; '-' only at the front of a text without one or right
// after an exponent mark; one 'e'/'E' not at the front and not right behind a leading '-';
// one decimal point, '.' or ',', not behind an exponent mark. Every other character, control
// characters (the clipboard shortcuts among them) too, is dropped.
TypedCharAction FilterTypedChar(QChar ch, const QString& text, int caret);
