// engine/WaveEditWork.cpp — the work copy of a range edit (see the header).
#include "WaveEditWork.h"

#include "OpenWaveRegistry.h"
#include "WaveErrors.h"
#include "WaveUtils.h"
#include "platform/messages/MessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr int kReadOnlyFileId = 61940;    // the file is marked read-only
constexpr int kReadOnlyFolderId = 61941;  // its folder takes no work copy
constexpr int kReadOnlyMediumId = 61945;  // it lies on a read-only file system
constexpr int64_t kRiffHeaderBytes = 12;  // "RIFF", size, "WAVE"
constexpr int64_t kChunkHeaderBytes = 8;

// Where a wave's data chunk ends (with its pad byte), and the RIFF size as stored; false for a
// file without a data chunk inside its bytes.
struct DataEnd {
    int64_t end = 0;
    uint32_t riffSize = 0;
};
bool FindDataEnd(int fd, DataEnd& out)
{
    struct stat st {};
    unsigned char header[kRiffHeaderBytes];
    if (::fstat(fd, &st) != 0 || ::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::memcmp(header, "RIFF", 4) != 0)
        return false;
    out.riffSize = qFromLittleEndian<quint32>(header + 4);
    for (int64_t at = kRiffHeaderBytes; at + kChunkHeaderBytes <= st.st_size;) {
        unsigned char chunk[kChunkHeaderBytes];
        if (::pread(fd, chunk, sizeof chunk, at) != ssize_t(sizeof chunk)) return false;
        const int64_t size = qFromLittleEndian<quint32>(chunk + 4);
        const int64_t next = at + kChunkHeaderBytes + size + (size & 1);
        if (std::memcmp(chunk, "data", 4) == 0) {
            out.end = std::min<int64_t>(next, st.st_size);
            return true;
        }
        at = next;
    }
    return false;
}

// Takes the bytes after the data chunk off the file; they and the layout go to the caller.
bool DetachTrailer(const QString& path, QByteArray& trailer, DataEnd& layout)
{
    trailer.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && FindDataEnd(fd, layout);
    if (ok && st.st_size > layout.end) {
        trailer.resize(qsizetype(st.st_size - layout.end));
        ok = ::pread(fd, trailer.data(), size_t(trailer.size()), layout.end) == trailer.size() &&
             ::ftruncate(fd, layout.end) == 0;
        if (!ok) trailer.clear();
    }
    ::close(fd);
    return ok;
}

// Puts the trailer back right after the (new) data chunk; the RIFF size moves by as much as
// the data chunk's end moved.
bool AttachTrailer(const QString& path, const QByteArray& trailer, const DataEnd& old)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    DataEnd now;
    bool ok = FindDataEnd(fd, now) && ::ftruncate(fd, now.end) == 0 &&
              ::pwrite(fd, trailer.constData(), size_t(trailer.size()), now.end) ==
                  trailer.size();
    if (ok) {
        const int64_t size = std::clamp<int64_t>(int64_t(old.riffSize) + (now.end - old.end), 4,
                                                 UINT32_MAX);
        unsigned char bytes[4];
        qToLittleEndian<quint32>(quint32(size), bytes);
        ok = ::pwrite(fd, bytes, 4, 4) == 4;
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace

WaveEditWork::WaveEditWork(const QString& target) : m_target(ResolvedFilePath(target)) {}

bool WaveEditWork::Prepare(const void* owner, bool copyTarget)
{
    // Replacing a file that another buffer reads would change it under the reader.
    if (IsWaveOpenElsewhere(owner, m_target)) {
        CWaveUtils().ReportError(kWaveErrSharingViolation, m_target);
        return false;
    }
    const bool exists = QFileInfo::exists(m_target);
    if (exists && !IsWritableFile(m_target)) {
        ShowReadOnlyFile(m_target);
        return false;
    }
    if (!m_work.Create(m_target)) return ReportUnusable();
    if (copyTarget && exists) {
        if (!m_work.CopyFrom(m_target)) {
            m_work.Remove();
            CWaveUtils().ReportError(kWaveErrWrite, m_target);
            return false;
        }
        DataEnd layout;
        if (DetachTrailer(m_work.Path(), m_trailer, layout)) {
            m_riffSize = layout.riffSize;
            m_dataEnd = layout.end;
        }
    }
    return true;
}

// The work file could not be made: a folder that refuses new files is named as the cause.
bool WaveEditWork::ReportUnusable() const
{
    const int error = m_work.Error();
    if (error == EROFS)
        ShowMessageId(kReadOnlyMediumId, Msg::Ok | Msg::IconWarning, m_target);
    else if (error == EACCES || error == EPERM)
        ShowMessageId(kReadOnlyFolderId, Msg::Ok | Msg::IconWarning, m_target);
    else
        CWaveUtils().ReportError(kWaveErrWrite, m_target);
    return false;
}

bool WaveEditWork::Commit()
{
    if (m_work.Path().isEmpty()) return false;
    const bool ok =
        (m_trailer.isEmpty() || AttachTrailer(m_work.Path(), m_trailer, {m_dataEnd, m_riffSize})) &&
        m_work.ReplaceTarget();
    if (!ok) {
        m_work.Remove();
        CWaveUtils().ReportError(kWaveErrWrite, m_target);
    }
    return ok;
}

void ShowReadOnlyFile(const QString& path)
{
    struct statvfs fs {};
    const bool readOnlyMedium =
        ::statvfs(QFile::encodeName(path).constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
    ShowMessageId(readOnlyMedium ? kReadOnlyMediumId : kReadOnlyFileId, Msg::Ok | Msg::IconWarning,
                  path);
}
