// platform/profile/HundredthsKey.h — a real number (seconds, say) stored as a whole number of
// hundredths under an integer rule. It reads as the stored hundredths / 100 and is written as
// ToHundredths of the value, so that a value read is written back as the same number.
#pragma once
#include "SettingKey.h"

struct HundredthsKey {
    const char* section;
    const char* name;
    int defaultHundredths;
    setting_rules::Rule rule = setting_rules::AnyValue;  // on the stored hundredths

    double Read() const;
    bool Write(double value) const;

    // A value in hundredths, truncated toward zero; a value within rounding error of the next
    // hundredth counts as that hundredth (0.29 is 28.999... hundredths and gives 29). A value
    // that is no number gives 0; one beyond an int's range its nearer end.
    static int ToHundredths(double value);
};
