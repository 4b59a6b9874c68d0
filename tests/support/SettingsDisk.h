// tests/support/SettingsDisk.h — the settings file written onto a disk of a given room, and the
// writes of it counted: while a SettingsDisk lives, the settings store's work copy is written
// through a stand-in for ::write that takes what still fits (a short write, as the system's)
// and then fails with ENOSPC, as a full disk does. One new settings file is one call when it
// fits, so the calls count the files written.
#pragma once
#include "platform/profile/SettingsFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <unistd.h>

class SettingsDisk {
public:
    explicit SettingsDisk(long long room = 1LL << 40)
        : m_previous(SetSettingsFileWriteCall(&SettingsDisk::Write))
    {
        Room() = room;
        Calls() = 0;
    }
    ~SettingsDisk() { SetSettingsFileWriteCall(m_previous); }
    SettingsDisk(const SettingsDisk&) = delete;
    SettingsDisk& operator=(const SettingsDisk&) = delete;

    // The write calls since it was made (or since ResetCalls).
    int WriteCalls() const { return Calls(); }
    void ResetCalls() { Calls() = 0; }

private:
    static std::atomic<long long>& Room()
    {
        static std::atomic<long long> room{0};
        return room;
    }
    static std::atomic<int>& Calls()
    {
        static std::atomic<int> calls{0};
        return calls;
    }
    static ssize_t Write(int fd, const void* data, size_t size)
    {
        ++Calls();
        const long long room = Room().load();
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t put = ::write(fd, data, std::min<size_t>(size, size_t(room)));
        if (put > 0) Room() -= put;
        return put;
    }

    SettingsFileWriteCall m_previous;
};
