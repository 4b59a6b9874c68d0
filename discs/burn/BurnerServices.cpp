// discs/burn/BurnerServices.cpp — the installed burner shell, or the default one.
#include "BurnerServices.h"

namespace {
IBurnerServices g_defaultBurnerServices;
IBurnerServices* g_burnerShell = nullptr;
}  // namespace

IBurnerServices* SetBurnerServices(IBurnerServices* shell)
{
    IBurnerServices* previous = g_burnerShell;
    g_burnerShell = shell;
    return previous;
}

IBurnerServices& BurnerServices()
{
    return g_burnerShell ? *g_burnerShell : g_defaultBurnerServices;
}
