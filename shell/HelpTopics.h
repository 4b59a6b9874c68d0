// shell/HelpTopics.h — which help page answers a help request. Requests carry a context:
// a command id + 0x10000, a dialog id + 0x20000, a frame area + 0x40000 or a control id
// + 0x50000. Each known context maps to one topic; every other context shows the general
// topic 1002. The help pages themselves are the program's own HTML pages (HelpWindow.h).
#pragma once

namespace HelpContext {
inline constexpr unsigned kCommand = 0x10000;
inline constexpr unsigned kDialog = 0x20000;
inline constexpr unsigned kFrameArea = 0x40000;
inline constexpr unsigned kControl = 0x50000;
}  // namespace HelpContext

inline constexpr int kHelpDefaultTopic = 1002;
inline constexpr int kHelpRestoringTopic = 1018;
inline constexpr int kHelpDemoTopic = 1016;

int HelpTopicForContext(unsigned context);
