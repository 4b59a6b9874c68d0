// engine/GlobalHelpers.h — the small program-wide helpers every subsystem uses, by group:
// paths and the last used folder, new file names, numbers in text, outside programs, the
// event loop and system version, the main window's placement. They hold no state of their
// own, apart from the last temp number handed out.
#pragma once
#include "ExternalProgram.h"
#include "PathHelpers.h"
#include "SystemInfo.h"
#include "TempNames.h"
#include "TextHelpers.h"
#include "WindowPlacement.h"
