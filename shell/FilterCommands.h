// shell/FilterCommands.h — the Filter, Effects and Forensics menu commands: each opens (or
// brings back) the one modeless dialog of a filter type. The six simple filters share one
// dialog between them. All filter commands are always enabled.
#pragma once
#include <array>
#include <span>

struct FilterCommand {
    unsigned commandId;
    int filterType;
    bool sharedSimple;  // one window for the six simple filters
};

// clang-format off
inline constexpr std::array<FilterCommand, 37> kFilterCommands{{
    {32794,  0, false}, {32993,  2, true},  {32778,  6, true},  {32987,  8, false},
    {32777, 11, true},  {32989, 12, true},  {32817, 13, true},  {32773, 15, false},
    {32799, 18, false}, {32775, 19, true},  {32822, 20, false}, {32853, 21, false},
    {32868, 22, false}, {32869, 23, false}, {32855, 24, false}, {32872, 25, false},
    {32873, 26, false}, {32894, 29, false}, {32900, 30, false}, {32901, 31, false},
    {32907, 33, false}, {32934, 34, false}, {32938, 35, false}, {32941, 36, false},
    {32962, 37, false}, {32968, 43, false}, {32969, 44, false}, {32973, 45, false},
    {32975, 46, false}, {32977, 47, false}, {32981, 49, false}, {32985, 51, false},
    {33000, 53, false}, {33060, 54, false}, {33063, 55, false}, {33077, 57, false},
    {33159, 58, false},
}};
// clang-format on

// The row of a command id, or null.
const FilterCommand* FindFilterCommand(unsigned commandId);
