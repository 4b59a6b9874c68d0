// platform/ui/WindowMessageIds.h — the numbers of the window messages the program exchanges.
// Private messages lie above kWmUser; each comment names sender -> receiver and whether the
// message is posted (PostWindowMessage) or sent (SendWindowMessage).
#pragma once

namespace Wm {

inline constexpr unsigned kUser = 0x400;   // first private message number
inline constexpr unsigned kTimer = 0x113;  // a timer by id fired: wParam = timer id

// Multimedia wave device callbacks -> main frame (posted).
inline constexpr unsigned kWaveOutDone = 0x3BD;  // an output block finished playing
inline constexpr unsigned kWaveInData = 0x3C0;   // an input block was filled

// clang-format off
inline constexpr unsigned kTimerRecordStart = kUser + 3;   // timed recording -> main frame, posted; data = file name
inline constexpr unsigned kTimerRecordStop  = kUser + 4;   // timed recording -> main frame, posted; wParam passed on
inline constexpr unsigned kPlaybackDone     = kUser + 5;   // transport -> its owner window, posted
inline constexpr unsigned kGraphEvent       = kUser + 6;   // video graph -> video view
inline constexpr unsigned kEnhancerDisplay  = kUser + 32;  // enhancer filter -> its dialog, posted
inline constexpr unsigned kDynamicsDisplay  = kUser + 33;  // compressor, forensic filters -> their dialogs, posted
inline constexpr unsigned kNumEditLostFocus = kUser + 34;  // numeric edit -> parent dialog, posted
inline constexpr unsigned kAdaptiveDisplay  = kUser + 35;  // adaptive filter -> its dialog, posted
inline constexpr unsigned kXyRefresh        = kUser + 36;  // XY display -> itself, posted
inline constexpr unsigned kLibrarySearch    = kUser + 258; // library search bar -> library frame
inline constexpr unsigned kBurnerFirst      = kUser + 259; // burner workers -> burner windows,
inline constexpr unsigned kBurnerLast       = kUser + 263; //   progress and completion reports
// clang-format on

}  // namespace Wm
