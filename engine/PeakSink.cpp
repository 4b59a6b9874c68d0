// engine/PeakSink.cpp — CPeakSink: the peak file a build writes.
#include "PeakSink.h"

#include "PathHelpers.h"
#include "TempNames.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>
#include <new>

CPeakSink::CPeakSink() = default;

CPeakSink::~CPeakSink()
{
    if (m_file && m_file->isOpen()) Abandon();
}

bool CPeakSink::Allocate()
{
    try {
        m_values.reserve(kValuesPerWrite);
        m_bytes.reserve(2 * kValuesPerWrite);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CPeakSink::PermissionRefused() const
{
    return m_file && m_file->error() == QFileDevice::PermissionsError;
}

bool CPeakSink::Open(const QString& name, bool inPlace, Replace replace)
{
    m_name = name;
    if (inPlace) {
        m_file = std::make_unique<QFile>(name);
        return m_file->open(QIODevice::ReadWrite);
    }
    if (replace == Replace::Unsynced) {
        // A free name beside it that no open takes for a peak file; created only if still free.
        m_unsyncedName = MakeUniqueFileName(StripExtension(name) + QStringLiteral("_peaks.tmp"), 1);
        m_file = std::make_unique<QFile>(m_unsyncedName);
        if (!m_unsyncedName.isEmpty() && m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        m_unsyncedName.clear();
        return false;
    }
    auto save = std::make_unique<QSaveFile>(name);
    save->setDirectWriteFallback(true);  // a folder we may not create files in
    m_save = save.get();
    m_file = std::move(save);
    return m_file->open(QIODevice::WriteOnly);
}

void CPeakSink::WriteAt(int64_t offset, const QByteArray& bytes)
{
    m_ok = m_ok && m_file->seek(offset) && m_file->write(bytes) == bytes.size();
}

void CPeakSink::Seek(int64_t offset)
{
    m_ok = m_ok && m_file->seek(offset);
}

void CPeakSink::Flush()
{
    m_bytes.resize(2 * m_values.size());
    for (size_t i = 0; i < m_values.size(); ++i)
        qToLittleEndian<qint16>(m_values[i], m_bytes.data() + 2 * i);
    m_ok =
        m_ok && m_file->write(m_bytes.data(), int64_t(m_bytes.size())) == int64_t(m_bytes.size());
    m_written += m_bytes.size();
    m_values.clear();
}

bool CPeakSink::Finish()
{
    Flush();
    if (m_save) {
        if (!m_ok) {
            Abandon();
            return false;
        }
        return m_save->commit();
    }
    if (!m_unsyncedName.isEmpty()) {
        if (m_ok && RenameInPlace()) return true;
        Abandon();
        return false;
    }
    m_file->close();
    return m_ok;
}

// The new file closed and renamed over the peak file (the system's rename replaces it in one
// step, which QFile::rename does not).
bool CPeakSink::RenameInPlace()
{
    m_file->close();
    if (m_file->error() != QFileDevice::NoError) return false;
    if (std::rename(QFile::encodeName(m_unsyncedName).constData(),
                    QFile::encodeName(m_name).constData()) != 0)
        return false;
    m_unsyncedName.clear();
    return true;
}

void CPeakSink::Abandon()
{
    if (m_save) {
        m_save->cancelWriting();
        m_save->commit();  // removes the new file
    } else if (!m_unsyncedName.isEmpty()) {
        m_file->close();
        QFile::remove(m_unsyncedName);
        m_unsyncedName.clear();
    } else {
        m_file->close();
    }
}
