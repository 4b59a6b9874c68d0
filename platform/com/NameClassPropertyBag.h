// platform/com/NameClassPropertyBag.h — the property bag a moniker binds to when all it tells is
// a class's friendly name and class id: "FriendlyName" and "CLSID" read as strings, any other
// name is E_INVALIDARG.
#pragma once
#include "ComBase.h"
#include "Moniker.h"

#include <string>

// A new bag holding one reference.
IPropertyBag* NewNameClassPropertyBag(std::string friendlyName, const CLSID& clsid);
