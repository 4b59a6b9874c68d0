// document/RunLockedCommands.h — the commands of an audio window that a filter run locks out:
// every one that changes, closes, replaces or reads through the files the run works on (the
// document's source and destination and their buffers). While g_bRunActive is set they show
// disabled and do nothing when one arrives anyway (a key, or a click queued before the run).
// Playing is locked by its own rule; closing the window puts the close off until the run ends.
#pragma once
#include "platform/ui/CommandTarget.h"

bool IsLockedDuringRun(unsigned id);
// For an OnCmdMsg override: true when the request is answered here because a run locks the
// command (an update disables it, a command is dropped); false to route it on.
bool AnswerLockedDuringRun(unsigned id, CmdMsg kind, CmdUI* ui);
