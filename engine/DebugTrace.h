// engine/DebugTrace.h — the trace-line channel to the debug window. Code in any library and on
// any thread calls IsDebugTraceOn() before formatting a line (cheap: one atomic load) and then
// DebugTrace(line). Lines go to the one installed sink; while none is installed (the debug
// window is closed) nothing is formatted, kept or written anywhere.
#pragma once
#include <QString>

#include <functional>

// Receives each traced line. Called on the tracing thread, under the channel's lock: it must be
// quick and thread-safe (the debug window posts the line to the GUI thread) and must not call
// DebugTrace or SetDebugTraceSink itself.
using DebugTraceSink = std::function<void(const QString& line)>;

// True while a sink is installed. Any thread.
bool IsDebugTraceOn();

// Hands the line to the installed sink as it is (callers supply their own line breaks); does
// nothing when none is installed. Any thread.
void DebugTrace(const QString& line);

// Installs the sink of `owner`, replacing any other. Any thread.
void SetDebugTraceSink(const void* owner, DebugTraceSink sink);
// Removes the sink when `owner` installed it. Once this returns, that sink is not running and is
// never called again. Any thread.
void RemoveDebugTraceSink(const void* owner);
