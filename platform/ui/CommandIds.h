// platform/ui/CommandIds.h — command ids that belong to this layer rather than to one window:
// the entries of the recent-file list in the File menu. The program's own command ids are
// defined with the windows that handle them.
#pragma once

namespace Cmd {

// "&1 path" ... one id per entry of the recent-file list, newest first; UiApp handles them.
inline constexpr unsigned kRecentFileFirst = 57616;
inline constexpr unsigned kRecentFileLast = 57631;  // room for 16 entries; the program keeps 4

}  // namespace Cmd
