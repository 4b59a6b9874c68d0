// dialogs/batch/BatchFile.h — the batch set-up and its files. A batch file (".fbt") is a
// little-endian archive: the header string, the operation's type id (-1: none), the range mode,
// the first, last, from and to seconds (IEEE doubles), the preset text, the file count and the
// paths. An archive string is a length prefix and the bytes without a terminator: one byte below
// 255, else 0xFF and a 16-bit length below 0xFFFE, else 0xFF 0xFFFF and a 32-bit length. Texts
// are written as UTF-8 and read as UTF-8, or as Windows-1252 when they are not valid UTF-8.
//
// A wave list (".wls") is a 192-byte header starting with "Wavor WaveList Ver 1.00 1997" and its
// NUL, then records of 524 bytes, each a NUL-terminated path (a record without a NUL is all
// path); a last partial record is not read. Relative paths are taken in the list's folder.
//
// Readers check every length and count against the bytes left and change nothing when the file
// is short or bad. Pure functions on bytes; any thread.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

struct BatchSettings {
    int type = -1;      // the operation's type id; -1 none selected
    int rangeMode = 0;  // 0 entire file, 1 last N s, 2 first N s, 3 from .. to
    double firstSeconds = 3.0;
    double lastSeconds = 3.0;
    double fromSeconds = 0.0;
    double toSeconds = 999.0;
    QString preset;     // the preset combo's text
    QStringList files;  // full paths in run order
};

inline constexpr char kBatchFileHeader[] = "WAVOR32 BATCH FILE VER 1.00 1999";

enum class BatchRead {
    kLoaded,       // out holds the file's set-up
    kOtherHeader,  // not a batch file of ours: ignored silently
    kDamaged,      // short or inconsistent: string 140
};

QByteArray WriteBatchFile(const BatchSettings& settings);
// out changes only with kLoaded.
BatchRead ReadBatchFile(const QByteArray& bytes, BatchSettings& out);

// The archive string of a text, and the reading of one at a position (advanced past it);
// false when the bytes end before the string does.
QByteArray ArchiveString(const QString& text);
bool ReadArchiveString(const QByteArray& bytes, qsizetype& at, QString& text);

// A wave list's paths (folder: where relative paths are taken); false for a file shorter than
// its header or with another header (string 140), out unchanged.
bool ReadWaveListFile(const QByteArray& bytes, const QString& folder, QStringList& out);
