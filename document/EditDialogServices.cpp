// document/EditDialogServices.cpp — the installed edit dialog hooks.
#include "EditDialogServices.h"

#include "platform/ServiceSlot.h"

namespace {
ValueSlot<EditDialogServices> g_hooks;
}

EditDialogServices SetEditDialogServices(EditDialogServices hooks)
{
    return g_hooks.Install(std::move(hooks));
}

const EditDialogServices& GetEditDialogServices()
{
    return g_hooks.Get();
}
