// platform/controls/DecimalSpinBox.h — CDecimalSpinBox, the program's spin box for numbers with a
// fraction: it shows its value in the user's locale, as Qt's spin box does, and takes a typed or
// pasted ',' or '.' as that locale's decimal point (no field takes a thousands separator), so
// "1,5" and "1.5" are one and a half in every locale. GUI thread only.
#pragma once
#include <QDoubleSpinBox>

class CDecimalSpinBox : public QDoubleSpinBox {
public:
    explicit CDecimalSpinBox(QWidget* parent = nullptr);

    // QDoubleSpinBox: the number between prefix and suffix gets the locale's decimal point for
    // each ',' and '.' before Qt's own check.
    QValidator::State validate(QString& text, int& pos) const override;
};
