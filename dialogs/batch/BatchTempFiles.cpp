// dialogs/batch/BatchTempFiles.cpp — see BatchTempFiles.h.
#include "BatchTempFiles.h"

#include "engine/WaveErrors.h"
#include "engine/WaveFileHeader.h"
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

bool BatchWaveHoldsAudio(const WorkFile& work)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    return wavefile::GetFileInfo(work.Path(), bytes, channels, rate, nullptr, nullptr, true,
                                 nullptr, nullptr) == kWaveOk &&
           bytes > 0;
}

void BatchRemoveWave(WorkFile& work)
{
    if (!work.Path().isEmpty()) QFile::remove(CWaveUtils::PeakFileNameOf(work.Path()));
    work.Remove();
}
