// dialogs/chain/LiveLogs.h — the log files of the multi-filter's live run: from one base path
// P, the input log "P less its extension.input.wav" and the output log "….output.wav"; a base
// moved to a free numbered name when either log already exists; the voice-activation markers
// of a run appended to a log's peak file; a log holding only its header removed.
#pragma once
#include "engine/WaveMarker.h"

#include <QString>

#include <cstdint>

namespace LiveLogs {

constexpr int kMaxUniqueRounds = 998;
constexpr qint64 kHeaderOnlyBytes = 100;

QString InputLogPath(const QString& base);
QString OutputLogPath(const QString& base);
// The file name after the last folder separator.
QString DisplayName(const QString& path);
// The base unchanged when neither log exists; otherwise a numbered base whose logs are both
// free (at most kMaxUniqueRounds tries; the last try when all are taken).
QString FreeBase(const QString& base);
// Appends `count` markers, their positions moved by `offset` (the log's data length when the
// run started), to the markers the log's peak file holds, at most kMaxWaveMarkers in all, and
// rebuilds the peaks from `offset` on with the joined table. False when the build fails.
bool AppendMarkers(const QString& path, uint32_t offset, const WAVEMARKER* markers, int count);
// Removes the log when it is shorter than kHeaderOnlyBytes (a header without audio).
void RemoveIfHeaderOnly(const QString& path);

}  // namespace LiveLogs
