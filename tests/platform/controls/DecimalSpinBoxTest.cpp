// tests/platform/controls/DecimalSpinBoxTest.cpp — the spin box of numbers with a fraction: a
// ',' or a '.' typed is the decimal point of the locale it shows its value in.
#include "ControlsTestHelpers.h"
#include "platform/controls/DecimalSpinBox.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QLocale>

TEST(DecimalSpinBox, TypedCommaOrDotIsTheDecimalPointInEveryLocale)
{
    // clang-format off
    struct Case { const char* typed; double value; };
    const Case cases[] = {{"1,5", 1.5}, {"1.5", 1.5}, {"-0,25", -0.25}, {"2,5,", 2.5},
                          {"12,345", 12.345}, {"3", 3}};
    // clang-format on
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        CDecimalSpinBox box;
        box.setLocale(locale);
        box.setRange(-100.0, 100.0);
        box.setDecimals(3);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            box.selectAll();
            TypeText(&box, QString::fromLatin1(c.typed));
            PressKey(&box, Qt::Key_Return);
            EXPECT_DOUBLE_EQ(box.value(), c.value);
            // What the box shows, in its locale, reads back as the same value.
            EXPECT_EQ(box.text(), locale.toString(c.value, 'f', 3));
            box.selectAll();
            TypeText(&box, box.text());
            PressKey(&box, Qt::Key_Return);
            EXPECT_DOUBLE_EQ(box.value(), c.value);
        }
    }
}
