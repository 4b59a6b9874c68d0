// platform/controls/DrawTextFlags.h — the text-drawing flags that stored item formats use, and
// their meaning as Qt alignment for one line of text.
#pragma once
#include <Qt>

namespace DrawText {
// clang-format off
inline constexpr int kTop         = 0x0000;
inline constexpr int kLeft        = 0x0000;
inline constexpr int kCenter      = 0x0001;
inline constexpr int kRight       = 0x0002;
inline constexpr int kVCenter     = 0x0004;
inline constexpr int kBottom      = 0x0008;
inline constexpr int kSingleLine  = 0x0020;
inline constexpr int kEndEllipsis = 0x8000;
// clang-format on
}  // namespace DrawText

// Alignment of a single line drawn with these flags.
inline Qt::Alignment AlignmentFromDrawTextFlags(int flags)
{
    Qt::Alignment a = (flags & DrawText::kCenter)  ? Qt::AlignHCenter
                      : (flags & DrawText::kRight) ? Qt::AlignRight
                                                   : Qt::AlignLeft;
    a |= (flags & DrawText::kVCenter)  ? Qt::AlignVCenter
         : (flags & DrawText::kBottom) ? Qt::AlignBottom
                                       : Qt::AlignTop;
    return a;
}
