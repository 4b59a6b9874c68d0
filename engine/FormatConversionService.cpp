// engine/FormatConversionService.cpp — the installed format conversion; see the header.
#include "FormatConversionService.h"

namespace {

IFormatConversionService* g_service = nullptr;

}  // namespace

IFormatConversionService* InstallFormatConversionService(IFormatConversionService* service)
{
    IFormatConversionService* previous = g_service;
    g_service = service;
    return previous;
}

IFormatConversionService* FormatConversionService()
{
    return g_service;
}
