// tests/support/FileHelpers.h — whole-file reads and writes for test fixtures and checks.
#pragma once

#include <QByteArray>
#include <QString>

// The file's bytes; empty when it cannot be opened.
QByteArray ReadFileBytes(const QString& path);

// The file's bytes as UTF-8 text; empty when it cannot be opened.
QString ReadFileText(const QString& path);

// The bytes of a RIFF wave's "data" chunk, as far as the file holds them; empty when the file
// cannot be read or has no such chunk.
QByteArray DataBytes(const QString& path);

// Creates or replaces the file with the bytes; fails the test (fatally, in this helper) when
// the file cannot be opened or fully written. Wrap in ASSERT_NO_FATAL_FAILURE to stop the test.
void WriteFileBytes(const QString& path, const QByteArray& bytes);
