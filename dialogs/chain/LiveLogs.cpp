// dialogs/chain/LiveLogs.cpp — the live run's log files (see LiveLogs.h).
#include "LiveLogs.h"

#include "engine/PeakFile.h"
#include "engine/TempNames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace LiveLogs {

namespace {

QString WithoutExtension(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) return path;
    return path.left(path.size() - (name.size() - dot));
}

bool EitherLogExists(const QString& base)
{
    return QFileInfo::exists(InputLogPath(base)) || QFileInfo::exists(OutputLogPath(base));
}

}  // namespace

QString InputLogPath(const QString& base)
{
    return WithoutExtension(base) + QStringLiteral(".input.wav");
}

QString OutputLogPath(const QString& base)
{
    return WithoutExtension(base) + QStringLiteral(".output.wav");
}

QString DisplayName(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString FreeBase(const QString& base)
{
    QString candidate = base;
    for (int round = 1; round <= kMaxUniqueRounds && EitherLogExists(candidate); ++round) {
        // Both extensions go: "LiveLog.input.wav" and "LiveLog.wav" share the stem "LiveLog".
        const QString stem = WithoutExtension(WithoutExtension(candidate));
        const QString next = MakeUniqueFileName(stem + QStringLiteral(".wav"), round);
        if (next.isEmpty()) break;
        candidate = next;
    }
    return candidate;
}

bool AppendMarkers(const QString& path, uint32_t offset, const WAVEMARKER* markers, int count)
{
    std::array<WAVEMARKER, kMaxWaveMarkers> table{};
    int held = 0;
    CPeakFile peaks;
    if (!QFileInfo::exists(path)) return false;
    if (!peaks.ReadMarkers(path, table.data(), &held)) held = 0;
    held = std::clamp(held, 0, kMaxWaveMarkers);
    for (int i = 0; i < count && held < kMaxWaveMarkers; ++i) {
        table[size_t(held)] = markers[i];
        table[size_t(held)].position = int32_t(uint32_t(markers[i].position) + offset);
        ++held;
    }
    return peaks.BuildFromWave(path, offset, 0, table.data(), &held) == 0;
}

void RemoveIfHeaderOnly(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() < kHeaderOnlyBytes) QFile::remove(path);
}

}  // namespace LiveLogs
