// engine/WaveEditWork.cpp — the work copy of a range edit (see the header).
#include "WaveEditWork.h"

#include "OpenWaveRegistry.h"
#include "WaveChunkMoves.h"
#include "WaveErrors.h"
#include "WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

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

// Takes the bytes after the data chunk off the file; they and the layout go to the caller.
bool DetachTrailer(const QString& path, QByteArray& trailer, WaveDataEnd& layout)
{
    trailer.clear();
    const int fd = OpenOwnFile(path, O_RDWR);  // the work file itself, never a link
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && FindWaveDataEnd(fd, layout);
    if (ok && st.st_size > layout.end) {
        trailer.resize(qsizetype(st.st_size - layout.end));
        ok = ::pread(fd, trailer.data(), size_t(trailer.size()), layout.end) == trailer.size() &&
             ::ftruncate(fd, layout.end) == 0;
        if (!ok) trailer.clear();
    }
    ::close(fd);
    return ok;
}

// Puts the trailer back right after the (new) data chunk of the file open on fd; the RIFF size
// moves by as much as the data chunk's end moved.
bool AttachTrailer(int fd, const QByteArray& trailer, const WaveDataEnd& old,
                   const WaveDataEnd& now)
{
    if (trailer.isEmpty()) return true;
    if (::ftruncate(fd, now.end) != 0 ||
        ::pwrite(fd, trailer.constData(), size_t(trailer.size()), now.end) != trailer.size())
        return false;
    const int64_t size =
        std::clamp<int64_t>(int64_t(old.riffSize) + (now.end - old.end), 4, UINT32_MAX);
    unsigned char bytes[4];
    qToLittleEndian<quint32>(quint32(size), bytes);
    return ::pwrite(fd, bytes, 4, 4) == 4;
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
        if (!DetachTrailer(m_work.Path(), m_trailer, m_layout)) m_layout = {};
    }
    return true;
}

// The work file could not be made: a folder that refuses new files is named as the cause.
bool WaveEditWork::ReportUnusable() const
{
    const int error = m_work.Error();
    if (error == EROFS)
        ShowMessageId(kStringReadOnlyMedium, Msg::Ok | Msg::IconWarning, m_target);
    else if (error == EACCES || error == EPERM)
        ShowMessageId(kStringReadOnlyFolder, Msg::Ok | Msg::IconWarning, m_target);
    else
        CWaveUtils().ReportError(kWaveErrWrite, m_target);
    return false;
}

void WaveEditWork::MoveCuePoints(FrameMove move)
{
    m_cueMove = std::move(move);
}

void WaveEditWork::RestoreChunksAfterData(QByteArray chunks)
{
    m_trailer = std::move(chunks);
    m_cueMove = nullptr;
}

// The chunks after the data put back behind the new data (cue points moved with the audio),
// and the fact count following a data length that changed.
bool WaveEditWork::FinishChunks()
{
    if (m_layout.end == 0) return true;  // no wave was copied: the edit wrote the whole file
    const int fd = OpenOwnFile(m_work.Path(), O_RDWR);  // the work file itself, never a link
    if (fd < 0) return false;
    if (m_cueMove) ::MoveCuePoints(m_trailer, m_cueMove);
    WaveDataEnd now;
    const bool ok = FindWaveDataEnd(fd, now) && AttachTrailer(fd, m_trailer, m_layout, now) &&
                    (now.dataBytes == m_layout.dataBytes || FactFollowsData(fd));
    return ::close(fd) == 0 && ok;
}

bool WaveEditWork::Commit()
{
    if (m_work.Path().isEmpty()) return false;
    const bool ok = FinishChunks() && m_work.ReplaceTarget();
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
    ShowMessageId(readOnlyMedium ? kStringReadOnlyMedium : kStringReadOnlyFile,
                  Msg::Ok | Msg::IconWarning, path);
}
