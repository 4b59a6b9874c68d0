// tests/shell/ScribbleFreedMemory.cpp — an AddressSanitizer default for the hand-over tests:
// freed memory is overwritten (0x55 bytes). Qt's own libraries are not instrumented, so a return
// into a socket freed under Qt's feet is not reported, and the sanitizer's quarantine keeps the
// freed bytes intact; overwritten, they make such a return crash here as it crashes a release
// build. Options given in ASAN_OPTIONS still win.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "max_free_fill_size=1048576";
}
#endif
