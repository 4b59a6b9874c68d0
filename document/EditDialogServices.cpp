// document/EditDialogServices.cpp — the installed edit dialog hooks.
#include "EditDialogServices.h"

namespace {
EditDialogServices& Hooks()
{
    static EditDialogServices hooks;
    return hooks;
}
}  // namespace

void SetEditDialogServices(const EditDialogServices& hooks)
{
    Hooks() = hooks;
}

const EditDialogServices& GetEditDialogServices()
{
    return Hooks();
}
