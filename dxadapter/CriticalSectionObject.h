// dxadapter/CriticalSectionObject.h — TICriticalSection, one lock shared as a counted object, so
// that a filter and its pins hold the same one. Re-entrant for the thread that holds it.
#pragma once
#include "platform/com/ComObject.h"

#include <mutex>

class ICriticalSection : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{B992A77A-3490-438C-87F1-5B67C09332A3}");
    virtual void Enter() = 0;
    virtual void Leave() = 0;
};

class TICriticalSection final : public CComObjectCount, public ICriticalSection {
public:
    static TICriticalSection* Create() { return new TICriticalSection; }

    COM_OBJECT_IUNKNOWN(TICriticalSection, ICriticalSection)

    // ICriticalSection
    void Enter() override { m_lock.lock(); }
    void Leave() override { m_lock.unlock(); }

private:
    TICriticalSection() = default;
    std::recursive_mutex m_lock;
};
