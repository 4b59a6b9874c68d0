// shell/FilterCommands.cpp
#include "FilterCommands.h"

// Scans the constant table in order; null means the id isn't a filter command.
const FilterCommand* FindFilterCommand(unsigned commandId)
{
    for (const FilterCommand& row : kFilterCommands)
        if (row.commandId == commandId) return &row;
    return nullptr;
}
