// platform/text/LeadingNumber.h — the number at the front of a text, as the program reads typed
// values, settings, preset lists and list texts: C locale whatever the user's locale, decimal
// only (no hexadecimal), over std::from_chars. The readers differ in what may stand before the
// number and in what a number out of range becomes; each difference is a rule here, so every
// reader names its own and all share one parser.
#pragma once
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string_view>

struct NumberRules {
    enum class Blanks {
        None,           // the number starts at the first character
        SpacesAndTabs,  // ' ' and '\t' may come first
        CSpaces,        // ' ', '\t', '\n', '\v', '\f', '\r' may come first, as the C library skips
    };
    enum class OutOfRange {
        Zero,      // a real too large or too small for a double reads as 0
        Infinity,  // too large reads as the infinity of its sign, too small as 0
    };
    Blanks blanks = Blanks::CSpaces;
    // A '-' or a '+' may lead the digits; a '+' right before another sign makes no number.
    bool sign = true;
    OutOfRange outOfRange = OutOfRange::Zero;  // reals only
    bool nonFinite = false;  // reals only: "inf", "infinity" and "nan" read as numbers
};

// The integer at the front of a text: its value (held at the int64 limits when the digits go
// beyond them), how many characters it took with the blanks before it, and whether there was
// one (value 0 and length 0 when not).
struct LeadingInteger {
    int64_t value = 0;
    size_t length = 0;
    bool found = false;
};
LeadingInteger ReadLeadingInteger(std::string_view text, const NumberRules& rules = {});

// The leading integer held to the int range; 0 when the text starts with no number.
int LeadingInt(std::string_view text, const NumberRules& rules = {});
int LeadingInt(QStringView text, const NumberRules& rules = {});

// The leading real number (digits, a fraction, an exponent); 0 when the text starts with none.
double LeadingReal(std::string_view text, const NumberRules& rules = {});
double LeadingReal(QStringView text, const NumberRules& rules = {});
