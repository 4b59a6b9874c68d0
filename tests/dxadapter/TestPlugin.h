// tests/dxadapter/TestPlugin.h — an in-tree plug-in for the cases no installed LADSPA plug-in
// can show: factory presets, a state size it will not tell, pages it names or fails to make,
// and a count of how many were made. Display names "testplugin:<name>"; the name chooses:
//   "presets"  three factory presets "Hall", "Room", "Plate" (selecting i sets the value 100 + i)
//   "nosize"   GetSizeMax fails
//   "pages"    names one page; "nopages" names none; "broken" fails GetPages
//   "excluded" like "pages", with the class {F8388A40-D5BB-11D0-BE5A-0080C706568E}
// Its state is one 32-bit value. The property bag gives "FriendlyName" (the name) and "CLSID"
// (none for "nameless").
#pragma once
#include "platform/com/ComBase.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Moniker.h"

#include <atomic>
#include <string>

void RegisterTestPluginMonikers();
// Objects made by binding a test plug-in's moniker, since the start.
int TestPluginsMade();
// The value of a test plug-in's filter object.
int32_t& TestPluginValue(IUnknown* filter);
ComPtr<IMoniker> TestPluginMoniker(const std::string& name);
// A new test plug-in object of that kind, with one reference (a class factory's answer).
IUnknown* MakeTestPlugin(const std::string& kind);
// The page class a "pages" plug-in names.
inline constexpr GUID kTestPageClsid = MakeGuid("{7E570000-0000-4000-8000-000000000001}");
