// engine/WaveEditWork.cpp — the work copy of a range edit (see the header).
#include "WaveEditWork.h"

#include "OpenWaveRegistry.h"
#include "TempNames.h"
#include "WaveErrors.h"
#include "WaveUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

WaveEditWork::WaveEditWork(const QString& target)
    : m_target(QDir::cleanPath(QFileInfo(target).absoluteFilePath()))
{
}

WaveEditWork::~WaveEditWork()
{
    if (!m_committed && !m_work.isEmpty()) QFile::remove(m_work);
}

bool WaveEditWork::Prepare(const void* owner, bool copyTarget)
{
    // Replacing a file that another buffer reads would change it under the reader.
    if (IsWaveOpenElsewhere(owner, m_target)) {
        CWaveUtils().ReportError(kWaveErrSharingViolation, m_target);
        return false;
    }
    const QFileInfo info(m_target);
    const QString name = MakeUniqueFileName(
        info.absolutePath() + QStringLiteral("/") + info.completeBaseName() +
            QStringLiteral("_edit.wav"), 1);
    if (name.isEmpty()) {
        CWaveUtils().ReportError(kWaveErrWrite, m_target);
        return false;
    }
    if (copyTarget && info.exists() && !QFile::copy(m_target, name)) {
        QFile::remove(name);
        CWaveUtils().ReportError(kWaveErrWrite, m_target);
        return false;
    }
    m_work = name;
    return true;
}

bool WaveEditWork::Commit()
{
    if (m_work.isEmpty()) return false;
    if (std::rename(QFile::encodeName(m_work).constData(),
                    QFile::encodeName(m_target).constData()) != 0) {
        CWaveUtils().ReportError(kWaveErrWrite, m_target);
        return false;
    }
    m_committed = true;
    return true;
}
