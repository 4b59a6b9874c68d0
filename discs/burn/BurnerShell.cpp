// discs/burn/BurnerShell.cpp — the installed burner shell, or the default one.
#include "BurnerShell.h"

namespace {
IBurnerShell g_defaultBurnerShell;
IBurnerShell* g_burnerShell = nullptr;
}  // namespace

IBurnerShell* SetBurnerShell(IBurnerShell* shell)
{
    IBurnerShell* previous = g_burnerShell;
    g_burnerShell = shell;
    return previous;
}

IBurnerShell& BurnerShell()
{
    return g_burnerShell ? *g_burnerShell : g_defaultBurnerShell;
}
