// dialogs/rip/CdRipServices.cpp
#include "CdRipServices.h"

#include "platform/ServiceSlot.h"

namespace {
// Keeps one program-wide set of services, which installing swaps and reading lends out by const
// reference.
ValueSlot<CdRipServices> g_services;
}

CdRipServices SetCdRipServices(CdRipServices services)
{
    return g_services.Install(std::move(services));
}

const CdRipServices& CurrentCdRipServices()
{
    return g_services.Get();
}
