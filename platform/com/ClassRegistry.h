// platform/com/ClassRegistry.h — classes that can be made by identifier: property pages, and
// audio filters that the plug-in enumerator lists besides the LADSPA plug-ins. A class is
// registered with a factory (a new object holding one reference) and, for a filter, a friendly
// name; "clsid:{...}" display names parse to monikers of registered filters, whose property
// bag gives "FriendlyName" and "CLSID". Thread-safe.
#pragma once
#include "ComPtr.h"
#include "Moniker.h"

#include <functional>
#include <string>
#include <vector>

constexpr HRESULT REGDB_E_CLASSNOTREG = int32_t(0x80040154u);
constexpr HRESULT CLASS_E_NOAGGREGATION = int32_t(0x80040110u);

using ClassFactory = std::function<IUnknown*()>;

enum class ClassKind { PropertyPage, AudioFilter };

void RegisterComClass(const CLSID& clsid, ClassKind kind, const std::string& friendlyName,
                      ClassFactory make);
void UnregisterComClass(const CLSID& clsid);

// Makes an object of a registered class and asks it for `iid`; no aggregation.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context, const IID& iid,
                         void** object);

// Monikers of the registered audio filters, in the order they were registered.
std::vector<ComPtr<IMoniker>> RegisteredFilterMonikers();
// The identifier of "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; false when the text is not one.
bool ParseGuid(const std::string& text, GUID* guid);
