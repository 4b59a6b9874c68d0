// dxadapter/AutoLock.h — holds a shared lock object for the life of a scope.
#pragma once
#include "CriticalSectionObject.h"

class CAutoLock {
public:
    explicit CAutoLock(ICriticalSection* lock) : m_lock(lock) { m_lock->Enter(); }
    ~CAutoLock() { m_lock->Leave(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    ICriticalSection* m_lock;
};
