// shell/HandOverRequest.h — the request a later start sends to the running program: a
// QDataStream (Qt 6.4, big-endian) holding one QStringList of absolute paths. The running
// program reads it from a socket that any process of the user may reach, so it is parsed
// here by hand with limits no start of ours comes near, instead of letting QDataStream reserve
// whatever count a peer claims.
#pragma once
#include <QByteArray>
#include <QStringList>

// A start with more files than kMaxHandOverPaths sends them in several requests; the byte limit
// leaves room for that many paths of the longest length Linux allows.
inline constexpr quint32 kMaxHandOverPaths = 64;
inline constexpr qsizetype kMaxHandOverBytes = 1 << 20;

enum class HandOverParse { Incomplete, Complete, Refused };

// The request for the paths.
QByteArray EncodeHandOverRequest(const QStringList& paths);

// Reads a request from the start of bytes. Complete: paths holds its paths and consumed its
// length. Incomplete: the bytes are the start of a request within the limits (wait for more).
// Refused: no start of ours sends this (over a limit, or a text of an odd byte count).
HandOverParse ParseHandOverRequest(const QByteArray& bytes, QStringList& paths,
                                   qsizetype& consumed);
