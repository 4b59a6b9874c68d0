// platform/profile/IniSyntax.h — the text forms of the settings file: INI text as QSettings'
// IniFormat (Qt 6) writes and reads it, so that the file we write ourselves reads back as the
// one QSettings wrote, and QSettings (or an earlier version of the program) reads ours. Names
// are escaped ('/' as '\', other characters outside [A-Za-z0-9_.-] as %XX or %UXXXX); values
// are UTF-8 with C escapes, quoted when they hold ';', ',' or '=' or start or end with a blank;
// typed values carry a tag (@ByteArray(...), @String(...) for a text holding NUL, @Variant(...),
// ...); a text starting with '@' is written "@@..."; "a, b" is a list of texts.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace ini {

// A name (a key, a section, or "section/key" with '/' between levels) in its file form.
void AppendEscapedKey(const QString& key, QByteArray& out);
// A name's file form read back, appended to `out`.
void AppendUnescapedKey(QByteArrayView key, QString& out);

// A value in its file form (the text after '=').
void AppendEscapedValue(const QVariant& value, QByteArray& out);
// A value's file form read back: a text, a list of texts, a byte array or a tagged type.
QVariant UnescapedValue(QByteArrayView text);

// One logical line of INI text from `pos` on: blank lines and whole-line comments (';') are
// skipped, a line ends at a line break or a ';' outside quotes, and a backslash or quotes carry
// it over a line break. False at the end of the text. Otherwise `line` is the line and
// `equals` the index in it of its first '=' outside quotes (-1 when none); `pos` moves past it.
bool ReadLine(QByteArrayView text, qsizetype& pos, QByteArrayView& line, qsizetype& equals);

}  // namespace ini
