// engine/PeakSink.cpp — CPeakSink: the peak file a build writes.
#include "PeakSink.h"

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

bool CPeakSink::Open(const QString& name, bool inPlace, Fallback fallback)
{
    if (inPlace) {
        m_file = std::make_unique<QFile>(name);
        return m_file->open(QIODevice::ReadWrite);
    }
    auto save = std::make_unique<QSaveFile>(name);
    save->setDirectWriteFallback(fallback == Fallback::Direct);  // a folder we may not create in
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
    m_file->close();
    return m_ok;
}

void CPeakSink::Abandon()
{
    if (m_save) {
        m_save->cancelWriting();
        m_save->commit();  // removes the new file
    } else {
        m_file->close();
    }
}
