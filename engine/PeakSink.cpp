// engine/PeakSink.cpp — CPeakSink: the peak file a build writes.
#include "PeakSink.h"

#include "PathHelpers.h"
#include "TempNames.h"
#include "WorkFiles.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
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
    return m_error == EACCES || m_error == EPERM || m_error == EROFS;
}

// The peak file is made by the program beside a recording: it is never written through a
// symbolic link (one planted in a folder of recordings would send the peaks over whatever it
// points at), and never opened when it is a pipe or device.
bool CPeakSink::OpenExisting(const QString& name, int flags, QIODevice::OpenMode mode)
{
    const int fd = OpenOwnFile(name, flags);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_error = EIO;
        return false;
    }
    m_file = std::move(file);
    return true;
}

bool CPeakSink::Open(const QString& name, bool inPlace)
{
    m_name = name;
    m_error = 0;
    if (inPlace) return OpenExisting(name, O_RDWR, QIODevice::ReadWrite);
    // A hidden work file beside it, renamed over the name when complete (a link there is
    // replaced, not followed); a killed process's next start removes it.
    m_work = std::make_unique<WorkFile>();
    if (m_work->Create(name)) {
        auto file = std::make_unique<QFile>();
        if (file->open(m_work->Descriptor(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
            m_file = std::move(file);
            return true;
        }
        m_work.reset();
        m_error = EIO;
        return false;
    }
    m_error = m_work->Error();
    m_work.reset();
    // A folder we may not create files in gets the peak file itself written, when it may be.
    return PermissionRefused() &&
           OpenExisting(name, O_WRONLY | O_CREAT | O_TRUNC, QIODevice::WriteOnly);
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
    if (m_work) {
        m_file->close();
        const bool replaced =
            m_ok && m_file->error() == QFileDevice::NoError && m_work->ReplaceTarget(false);
        if (!replaced && m_work->Error()) m_error = m_work->Error();
        m_work.reset();  // removes what did not replace the peak file
        return replaced;
    }
    m_file->close();
    return m_ok;
}

void CPeakSink::Abandon()
{
    m_file->close();
    m_work.reset();  // removes a new file; an in-place file keeps what was written
}
