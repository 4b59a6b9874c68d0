// tests/support/InstallCodecs.cpp — linked as an object into the test executables that open
// MP3, WMA or AIFF files: the codec sources are in the engine's table before any test runs, as
// the program installs them at start-up.
#include "engine/codecs/CodecSources.h"

namespace {

const bool g_installed = (InstallCodecSources(), true);

}  // namespace
