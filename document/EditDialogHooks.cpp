// document/EditDialogHooks.cpp — the installed edit dialog hooks.
#include "EditDialogHooks.h"

namespace {
EditDialogHooks& Hooks()
{
    static EditDialogHooks hooks;
    return hooks;
}
}  // namespace

void SetEditDialogHooks(const EditDialogHooks& hooks)
{
    Hooks() = hooks;
}

const EditDialogHooks& GetEditDialogHooks()
{
    return Hooks();
}
