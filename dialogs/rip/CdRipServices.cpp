// dialogs/rip/CdRipServices.cpp
#include "CdRipServices.h"

namespace {

CdRipServices& CdRipServicesSlot()
{
    static CdRipServices services;
    return services;
}

}  // namespace

void SetCdRipServices(CdRipServices services)
{
    CdRipServicesSlot() = std::move(services);
}

const CdRipServices& CurrentCdRipServices()
{
    return CdRipServicesSlot();
}
