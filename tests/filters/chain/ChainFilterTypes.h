// tests/filters/chain/ChainFilterTypes.h — the filter types the chain tests build nodes of.
#pragma once

inline constexpr int kFileConversion = 0, kHighPass = 12, kNotch = 13, kLowPass = 19,
                     kParagraphic = 26, kDeClipper = 37, kNarrowCrackle = 54;
