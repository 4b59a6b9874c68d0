// platform/controls/DecimalSpinBox.cpp — a spin box whose decimal point is typed ',' or '.'.
#include "DecimalSpinBox.h"

#include "platform/text/TypedNumber.h"

#include <algorithm>

// Rewrites the typed number's decimal point in place, then leaves the verdict to Qt's own
// validation.
CDecimalSpinBox::CDecimalSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

QValidator::State CDecimalSpinBox::validate(QString& text, int& pos) const
{
    const qsizetype from = text.startsWith(prefix()) ? prefix().size() : 0;
    const qsizetype suffixSize = text.endsWith(suffix()) ? suffix().size() : 0;
    // Clamped because prefix and suffix may match overlapping characters in a short text, which
    // would make the length negative.
    const qsizetype length = std::max<qsizetype>(0, text.size() - from - suffixSize);
    const QString point = locale().decimalPoint();
    if (point.size() == 1)
        text.replace(from, length, WithDecimalPoint(text.mid(from, length), point.at(0)));
    return QDoubleSpinBox::validate(text, pos);
}
