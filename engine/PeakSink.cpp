// engine/PeakSink.cpp — CPeakSink: the peak file a build writes.
#include "PeakSink.h"

#include "PathHelpers.h"
#include "TempNames.h"
#include "WorkFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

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
        // A hidden work file beside it, which a killed process's next start removes.
        m_work = std::make_unique<WorkFile>();
        m_file = std::make_unique<QFile>();
        if (m_work->Create(name) &&
            static_cast<QFile&>(*m_file).open(m_work->Descriptor(), QIODevice::WriteOnly,
                                              QFileDevice::DontCloseHandle)) {
            m_unsyncedName = m_work->Path();
            return true;
        }
        m_work.reset();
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

// The new work file closed and renamed over the peak file in one step.
bool CPeakSink::RenameInPlace()
{
    m_file->close();
    if (m_file->error() != QFileDevice::NoError || !m_work->ReplaceTarget()) return false;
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
        m_work->Remove();
        m_unsyncedName.clear();
    } else {
        m_file->close();
    }
}
