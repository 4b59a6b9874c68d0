// discs/burn/BurnerServices.cpp — the installed burner shell, or the default one.
#include "BurnerServices.h"

#include "platform/ServiceSlot.h"

namespace {
IBurnerServices g_defaultBurnerServices;
ServiceSlot<IBurnerServices> g_burnerShell;
}  // namespace

IBurnerServices* SetBurnerServices(IBurnerServices* shell)
{
    return g_burnerShell.Install(shell);
}

IBurnerServices& BurnerServices()
{
    return g_burnerShell.Or(g_defaultBurnerServices);
}
