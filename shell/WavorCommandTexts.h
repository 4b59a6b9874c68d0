// shell/WavorCommandTexts.h — the program's command table: every command's menu text (with
// its shortcut), status-bar prompt, tooltip and accelerator keys, one row per id. Registered
// with platform/ui's CommandTable when the main frame is built; the menus and toolbars take
// their texts from it.
#pragma once
#include "platform/ui/CommandTable.h"

#include <span>

std::span<const CommandText> WavorCommandTexts();
// Registers the rows (once per program; again is harmless).
void RegisterWavorCommandTexts();
