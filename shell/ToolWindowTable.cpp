// shell/ToolWindowTable.cpp
#include "ToolWindowTable.h"

const ToolWindowRow* FindToolWindowRow(unsigned commandId)
{
    for (const ToolWindowRow& row : kToolWindows)
        if (row.commandId == commandId) return &row;
    return nullptr;
}
