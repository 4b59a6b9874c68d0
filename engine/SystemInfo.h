// engine/SystemInfo.h — the event loop and the system version, as long operations and
// version-dependent features ask for them.
#pragma once

// Dispatches every event waiting for the calling (GUI) thread, so that menu commands, the
// stop button and timers run inside a long operation; the caller checks g_bAbort afterwards.
// Returns 0.
int PumpMessages();

// True when the running kernel is at least the version asked. The kernel release
// "major.minor.patch..." (uname) stands for the system version: a higher major version gives
// true, a lower false; with equal majors the minor decides the same way. With equal versions
// the answer is true when servicePack is 0, otherwise whether the patch level, placed in the
// high byte as a service pack is (patch 2 = 0x200), is at least servicePack. A release that
// cannot be read gives false.
bool IsWindowsVersionAtLeast(int major, int minor, unsigned short servicePack);
// The same test against a given release text, such as "6.1.0-18-amd64".
bool IsReleaseAtLeast(const char* release, int major, int minor, unsigned short servicePack);
