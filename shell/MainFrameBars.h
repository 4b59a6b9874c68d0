// shell/MainFrameBars.h — the main frame's bars as data: the six toolbars (id, title, button
// command ids in order, 0 = separator), the status-bar indicator panes and the ids of the
// other control bars. Every button is 20 by 20 pixels.
#pragma once
#include <array>
#include <span>

namespace MainFrameBars {

inline constexpr int kButtonSizePx = 20;

// Control-bar ids.
inline constexpr unsigned kFileBarId = 2;
inline constexpr unsigned kFilterBarId = 165;
inline constexpr unsigned kPlayBarId = 193;
inline constexpr unsigned kChannelBarId = 378;
inline constexpr unsigned kForensicsBarId = 606;
inline constexpr unsigned kEffectsBarId = 673;
inline constexpr unsigned kMeterBarId = 33055;
inline constexpr unsigned kStatusBarId = 59393;
// Dynamic property holding a control bar's id on its widget.
inline constexpr const char* kBarIdProperty = "controlBarId";

// clang-format off
inline constexpr std::array<unsigned, 11> kFileButtons{
    57601, 32960, 57635, 57634, 57637, 57607, 57669, 0, 32965, 32905, 32827};
inline constexpr std::array<unsigned, 19> kFilterButtons{
    32773, 32987, 33060, 32868, 32799, 0, 32775, 32777, 32989, 32817, 32778, 32993, 0,
    32822, 32975, 32985, 32873, 32794, 32850};
inline constexpr std::array<unsigned, 16> kPlayButtons{
    32783, 32931, 32997, 109, 32932, 0, 108, 32782, 32780, 32882, 33165, 0,
    32787, 32788, 106, 32892};
inline constexpr std::array<unsigned, 16> kChannelButtons{
    32947, 32945, 32946, 0, 32890, 32973, 33077, 32856, 0, 32981, 32968, 33063, 33159, 0,
    33068, 33175};
inline constexpr std::array<unsigned, 7> kForensicsButtons{
    32901, 0, 32900, 32941, 32934, 32962, 32977};
inline constexpr std::array<unsigned, 10> kEffectsButtons{
    32869, 33000, 32855, 0, 32872, 32894, 32907, 32853, 32969, 32938};
// clang-format on

struct ToolbarDef {
    unsigned id;
    const char* title;
    std::span<const unsigned> buttons;
};

// In the order the frame creates them.
inline constexpr std::array<ToolbarDef, 6> kToolbars{{
    {kFileBarId, "File", kFileButtons},
    {kFilterBarId, "Filter", kFilterButtons},
    {kEffectsBarId, "Effects", kEffectsButtons},
    {kPlayBarId, "Play Controls", kPlayButtons},
    {kForensicsBarId, "Forensics", kForensicsButtons},
    {kChannelBarId, "Channel", kChannelButtons},
}};

// Status-bar indicator panes after pane 0; the initial text (string id = pane id) fixes the
// width.
inline constexpr unsigned kPaneChannels = 13;
inline constexpr unsigned kPaneSampleRate = 14;
inline constexpr unsigned kPaneBits = 18;
inline constexpr unsigned kPaneTime = 59144;
inline constexpr unsigned kPaneDiskFree = 121;
inline constexpr std::array<unsigned, 5> kIndicatorPanes{kPaneChannels, kPaneSampleRate, kPaneBits,
                                                         kPaneTime, kPaneDiskFree};

}  // namespace MainFrameBars
