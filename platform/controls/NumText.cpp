// platform/controls/NumText.cpp — reading, showing and filtering the numbers of the bindings.
#include "NumText.h"

#include "SliderMapping.h"
#include "platform/text/LeadingNumber.h"
#include "platform/text/TypedNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

// Turns typed text into the bound integers and back, and decides which keystrokes an edit accepts.
// Reading multiplies the leading number by the divisor and checks the range; only a product inside
// the range is rounded. A number too large for a double comes through as infinity, so the range
// check settles it. The formatters undo the scaling, and the keystroke filter judges the text as
// it stands before the character goes in.
double ReadLeadingNumber(const QString& text)
{
    NumberRules rules;
    rules.outOfRange = NumberRules::OutOfRange::Infinity;  // clamping follows in the callers
    return LeadingReal(QStringView(WithDecimalPoint(text)), rules);
}

namespace {

// The integer part, toward zero, of the product written with one decimal.
int RoundToOneDecimalThenTruncate(double product)
{
    // Rounding before truncating absorbs binary error: 0.29 times 100 is 28.999999999999996, which
    // prints as 29.0 and gives 29, where plain truncation would give 28.
    const QString text = QString::asprintf("%8.1f", product);
    return TruncToInt(text.trimmed().toDouble());
}

// True when the product lies outside what the clamping keeps (compared in doubles, so that a
// product beyond the int range or a fraction past an end still counts).
bool OutsideNumEditRange(double product, int min, int max, int sign)
{
    // A negative sign mirrors the range: min 10 and max 50 become -10 and -50, so the ends swap
    // order and are sorted again below.
    const double a = static_cast<double>(min) * (sign >= 0 ? 1 : -1);
    const double b = static_cast<double>(max) * (sign >= 0 ? 1 : -1);
    if (sign >= 0) return product < a || product > b;
    return product < std::min(a, b) || product > std::max(a, b);
}

}  // namespace

int NumEditTextToValue(const QString& text, int divisor, int min, int max, int sign)
{
    const double product = ReadLeadingNumber(text) * divisor;
    if (OutsideNumEditRange(product, min, max, sign))
        return ClampNumEditValue(TruncToInt(product), min, max, sign);
    return RoundToOneDecimalThenTruncate(product);
}

int SliderEditTextToValue(const QString& text, int divisor, int min, int max)
{
    const double product = ReadLeadingNumber(text) * divisor;
    if (product < min) return min;
    if (product > max) return max;
    return RoundToOneDecimalThenTruncate(product);
}

QString FormatNumEditValue(int value, int divisor)
{
    if (divisor <= 1) return QString::number(value);
    const double shown = static_cast<double>(value) / divisor;
    // The strict comparisons give powers of ten just the decimals they need: divisor 100 takes 2,
    // so 1234 shows as 12.34, padded to six characters.
    const int decimals = divisor > 10000  ? 5
                         : divisor > 1000 ? 4
                         : divisor > 100  ? 3
                         : divisor > 10   ? 2
                                          : 1;
    return QString::asprintf("%6.*f", decimals, shown);
}

QString FormatSliderEditValue(int value, int divisor)
{
    if (divisor <= 1) return QString::number(value);
    const double shown = static_cast<double>(value) / divisor;
    return QString::asprintf("%6.*f", divisor > 100 ? 3 : 2, shown);
}

TypedCharAction FilterTypedChar(QChar ch, const QString& text, int caret)
{
    const bool hasExponent = text.contains(u'e', Qt::CaseInsensitive);
    // A caret at the front or beyond the text leaves a null character, which matches no exponent
    // mark.
    const QChar before = caret > 0 && caret <= text.size() ? text[caret - 1] : QChar();
    const bool afterExponentMark = before == u'e' || before == u'E';
    if (ch == u'\b' || (ch.isDigit() && ch.unicode() < 128)) return {true, true};
    if (ch == u'-') {
        const bool atFront = caret == 0 && (text.isEmpty() || !text.startsWith(u'-'));
        return {atFront || afterExponentMark, true};
    }
    if (ch == u'e' || ch == u'E') {
        if ((caret == 1 && text.startsWith(u'-')) || hasExponent) return {false, false};
        if (caret == 0) return {false, true};
        return {true, true};
    }
    if (IsTypedDecimalPoint(ch)) {
        // For the exponent only the part before the caret counts, so 12e5 with the caret at 1 may
        // still become 1.2e5; a point is looked for in the whole text.
        const bool exponentBefore = text.left(caret).contains(u'e', Qt::CaseInsensitive);
        const bool hasPoint = std::any_of(text.begin(), text.end(), IsTypedDecimalPoint);
        if (hasPoint || exponentBefore) return {false, false};
        return {true, true};
    }
    return {false, true};
}
