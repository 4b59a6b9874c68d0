// tests/shell/OvGlobalsTestAccess.h — the settings object's one test seam: puts a value in a
// read-only field of COvGlobals without Set and without the store. Tests build the state a load
// is expected to give with it, and reach the values Set never writes (the warning flags, the
// values Load derives); every other change in a test goes through Set, as the program's do.
#pragma once
#include "shell/OvGlobals.h"

#include <type_traits>

struct OvGlobalsTestAccess {
    template <typename T>
    static void Put(COvGlobals& globals, ReadOnlyField<T> COvGlobals::*field,
                    const std::type_identity_t<T>& value)
    {
        COvGlobals::Writable(globals.*field) = value;
    }
};
