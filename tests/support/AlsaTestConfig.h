// tests/support/AlsaTestConfig.h — an ALSA configuration of the test's own, read through
// ALSA_CONFIG_PATH: "testout", a file sink writing raw frames to outPath, and "testin", a file
// source reading raw frames from inPath (created empty; fill it before capturing). Both run over
// the null device, so no sound card is needed. ALSA reloads the configuration at once.
#pragma once
#include <QString>

// Fails the calling test fatally when the files cannot be written.
void WriteTestAlsaConfig(const QString& outPath, const QString& inPath);

// Makes `text` the whole ALSA configuration ("<test folder>/asoundrc"), read from now on.
void UseTestAlsaConfig(const QString& text);

// Fills inPath with `seconds` of a 1 kHz sine of the given peak amplitude, 16-bit stereo at
// 44.1 kHz with both channels alike: the input "testin" then captures.
void WriteToneCaptureInput(const QString& inPath, double amplitude, int seconds);
