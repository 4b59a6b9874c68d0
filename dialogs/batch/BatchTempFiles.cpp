// dialogs/batch/BatchTempFiles.cpp — see BatchTempFiles.h.
#include "BatchTempFiles.h"

#include "engine/WaveUtils.h"

#include <QFile>

#include <cstdio>

bool BatchPlaceOver(WorkFile& work)
{
    // An operation that renamed its own file over the work file left the descriptor on the
    // empty file it replaced.
    return work.Reopen() && work.ReplaceTarget();
}

bool BatchPlaceWaveOver(WorkFile& work)
{
    const QString fromPeaks = CWaveUtils::PeakFileNameOf(work.Path());
    const QString peaks = CWaveUtils::PeakFileNameOf(work.Target());
    if (!BatchPlaceOver(work)) return false;
    QFile::remove(peaks);  // they describe the file that was there
    if (QFile::exists(fromPeaks))
        std::rename(QFile::encodeName(fromPeaks).constData(), QFile::encodeName(peaks).constData());
    return true;
}

void BatchRemoveWave(WorkFile& work)
{
    if (!work.Path().isEmpty()) QFile::remove(CWaveUtils::PeakFileNameOf(work.Path()));
    work.Remove();
}
