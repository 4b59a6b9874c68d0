// library/RegularFileRead.h — reading a list or document file that came from outside: regular
// files only (a named pipe would wait for a writer, a device such as /dev/zero never ends) and
// no more than the format's sane size. Any thread.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

enum class OutsideFileError { None, CannotOpen, NotRegular, TooLarge, ReadError };

// Opens path for reading into file when it is a regular file of at most maxBytes. On failure
// error holds a one-line reason and file stays closed.
OutsideFileError OpenRegularFile(const QString& path, qint64 maxBytes, QFile& file, QString& error);

// The whole file (at most maxBytes, also when it grows while being read).
OutsideFileError ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
                                 QString& error);
