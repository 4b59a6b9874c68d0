// dxadapter/ladspa/LadspaMoniker.h — the moniker of an installed LADSPA plug-in,
// "ladspa:<file name>:<label>": it binds to a new filter object of the plug-in, and to a
// property bag whose "FriendlyName" is the plug-in's name and whose "CLSID" derives from its
// unique ID. Registering makes MkParseDisplayName take such names.
#pragma once
#include "platform/com/Moniker.h"

void RegisterLadspaMonikers();
// The class identifier of a plug-in's unique ID: {4C414453-0000-0000-0000-00000000XXXX}.
GUID LadspaClassId(unsigned long uniqueId);
