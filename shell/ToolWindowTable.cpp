// shell/ToolWindowTable.cpp
#include "ToolWindowTable.h"

#include "document/DocumentCommandIds.h"

namespace {

// clang-format off
constexpr unsigned kDisplayCommands[] = {
    DocCmd::kPlayStopKey, DocCmd::kGotoEnd, AppCmd::kRecordFile,
    AppCmd::kFileOpen, DocCmd::kSaveDestinationKey, DocCmd::kFilePrint,
    DocCmd::kPauseKey};  // last: DisplayButEnter leaves it out
// clang-format on

}  // namespace

// Returns a pointer into the constant table, so it stays valid for the whole run; null means that
// the command opens no tool window.
const ToolWindowRow* FindToolWindowRow(unsigned commandId)
{
    for (const ToolWindowRow& row : kToolWindows)
        if (row.commandId == commandId) return &row;
    return nullptr;
}

std::span<const unsigned> LentCommands(LentKeys lent)
{
    const std::span<const unsigned> all(kDisplayCommands);
    switch (lent) {
        case LentKeys::None:
            return {};
        case LentKeys::Display:
            return all;
        case LentKeys::DisplayButEnter:
            // Drops the last of the seven entries, kPauseKey, leaving six; a command added after
            // it would be left out in its place.
            return all.first(all.size() - 1);
    }
    return {};
}
