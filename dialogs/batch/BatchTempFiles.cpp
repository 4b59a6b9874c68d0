// dialogs/batch/BatchTempFiles.cpp — see BatchTempFiles.h.
#include "BatchTempFiles.h"

#include "engine/TempNames.h"
#include "engine/WaveUtils.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

QString BatchTempBeside(const QString& path, const QString& tag, const QString& extension)
{
    const QFileInfo info(path);
    return MakeUniqueFileName(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                                  u'_' + tag + u'.' + extension,
                              1);
}

bool BatchRenameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    return !error;
}

bool BatchRenameWaveOver(const QString& from, const QString& to)
{
    if (!BatchRenameOver(from, to)) return false;
    const QString peaks = CWaveUtils::PeakFileNameOf(to);
    const QString fromPeaks = CWaveUtils::PeakFileNameOf(from);
    QFile::remove(peaks);  // they describe the file that was there
    if (QFile::exists(fromPeaks)) BatchRenameOver(fromPeaks, peaks);
    return true;
}

void BatchRemoveWave(const QString& path)
{
    QFile::remove(path);
    QFile::remove(CWaveUtils::PeakFileNameOf(path));
}
