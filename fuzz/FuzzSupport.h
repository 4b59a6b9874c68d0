// fuzz/FuzzSupport.h — what every fuzz target shares: a private scratch folder, the input
// written to a file there, message boxes answered silently, and a check that stops the run
// with the failed property's name (libFuzzer then keeps the input that broke it).
#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// A folder of this process under the system temp folder, made once.
QString FuzzFolder();
// Writes the bytes to FuzzFolder()/name and returns the absolute path.
QString WriteFuzzInput(const uint8_t* data, size_t size, const char* name);
// Writes a seed: the bytes as folder/name, the folder made when missing (for fuzz_make_seeds).
void WriteFuzzSeed(const QString& folder, const QString& name, const QByteArray& bytes);
// Installs the silent message-box handler (answers "No"); call once from each target.
void SilenceMessageBoxes();
// Aborts with the message when the property does not hold.
void FuzzCheck(bool holds, const char* property);
