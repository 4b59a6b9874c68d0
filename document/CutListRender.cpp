// document/CutListRender.cpp — rendering the edited stream into a wave. The stream goes into a
// hidden work file beside the target between the recording's own chunks, each stretch copied
// from its file by the system (the bytes never pass through the program), and the work file is
// renamed in only when every byte was written and is on the disk; a stop, a read or write error
// or a short stream removes it and leaves the target, the recording and the session as they
// were. Rendering onto the recording first gives it a second name, a "_sesTmp" backup that the
// session then reads instead, so that the recording's own name always holds the recording or
// the whole render. The new wave's peaks are built when it is shown, not by the render.
#include "CutList.h"

#include "CutListPaths.h"
#include "CutListWaveLayout.h"

#include "engine/FileRangeCopy.h"
#include "engine/PathHelpers.h"
#include "engine/PeakFile.h"
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/TempNames.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "engine/WriteFailure.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/messages/SystemErrorText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// Bytes per copy between two looks at the progress (and a chance to stop): a small first piece,
// so that the first report comes at once, then pieces large enough that the calls themselves
// cost nothing next to the copy (each takes a few milliseconds).
constexpr uint32_t kRenderFirstPieceBytes = 1 << 20;
constexpr uint32_t kRenderPieceBytes = 16 << 20;
constexpr int64_t kRenderReportMs = 1000;

// Gives a file a second name in its folder: a hard link, or where the file system has none a
// copy, whole and on the disk before it takes the name. Never replaces anything; 0 or errno.
int LinkAside(const QString& from, const QString& to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return 0;
    const int error = errno;
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK && error != ENOSYS) return error;
    WorkFile copy;
    if (copy.Create(to) && copy.CopyFrom(from) && copy.MoveToNewTarget()) return 0;
    return copy.Error() ? copy.Error() : EIO;
}

void TellRenameFailed(int error, const QString& from, const QString& to)
{
    ShowMessage(
        LoadStringId(kStringRenameFailedCode).arg(error).arg(from, to, SystemErrorText(error)));
}

// Why a file opened only for reading cannot be written: the system's answer (EROFS on a
// read-only file system, EACCES without the permission), or EACCES where it would now allow it
// (the file was opened read-only, and stays so for this session).
int NotWritableCause(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) != 0 ? errno : EACCES;
}

}  // namespace

// The stream goes into a hidden work file beside the target (see WorkFiles.h: what a killed
// render leaves is removed at the next start), which replaces the target only when whole.
bool CCutList::RenderToFile(const QString& requested)
{
    if (!m_open || requested.isEmpty()) {
        ShowMessageId(kStringSaveSourceFailed, Msg::Ok);
        return false;
    }
    const QString target = CutListCanonical(requested);  // a link is written through
    const bool ontoOriginal = CutListSameFile(target, m_originalPath);
    // A recording opened read-only is never replaced; its edits may still go to another file.
    if (m_readOnly && ontoOriginal) return RenderFailed(target, NotWritableCause(target));
    if (!ontoOriginal && IsNamedByHistory(target)) return RenderFailed(target);
    std::vector<WAVEMARKER> markers;
    if (m_currentIndex >= 0 && size_t(m_currentIndex) < m_history.size())
        markers = m_history[size_t(m_currentIndex)].markers;
    WorkFile work;
    if (!work.Create(target)) return RenderFailed(target, 0, work.Error());
    if (!WriteStream(work)) return RenderFailed(target, WriteFailureCause(work.Descriptor()));
    // The recording keeps its name until the render, whole and on the disk, replaces it in one
    // rename: its backup is a second name of it, made first.
    QString backup;
    if (ontoOriginal && IsNamedByHistory(m_originalPath) && !KeepOriginalAside(backup))
        return false;
    if (!work.ReplaceTarget()) {
        TellRenameFailed(work.Error(), work.Path(), target);
        if (!backup.isEmpty()) DropBackup(backup, true);
        return false;
    }
    // The save does not wait for the peaks: the new wave's peak file holds only the stream's
    // markers and is stale, and whoever next needs the peaks (the display showing the wave, a
    // session opening it) builds them from the wave and keeps those markers. A target named
    // like a peak file is its own companion name and gets none. The wave is saved even when
    // its peak file is not: the old one keeps its markers, and the user is told.
    int error = 0;
    if (CWaveUtils::PeakFileNameOf(target) != target &&
        !CPeakFile().WriteMarkersForRebuild(target, markers.data(), int(markers.size()), &error))
        ShowMessage(LoadStringId(kStringRenderMarkersNotSaved)
                        .arg(target, CWaveUtils::PeakFileNameOf(target), SystemErrorText(error)),
                    Msg::Ok | Msg::IconWarning);
    PumpMessages();
    return true;
}

// The recording given its "_sesTmp" backup name as well (asking to retry when that fails), the
// history pointed at the backup and the session written, the peak file following. The session
// file is what tells a later start of the backup (and what reads it): a session that cannot be
// written fails the save here, before the recording is touched, and the backup goes again.
bool CCutList::KeepOriginalAside(QString& backup)
{
    const QString original = CutListCanonical(m_originalPath);
    CloseSourceFiles();
    for (;;) {
        const QString name = StripExtension(original) + QStringLiteral("_sesTmp.wav");
        backup = MakeUniqueFileName(name, 1);
        if (backup.isEmpty()) return RenderFailed(name);
        const int error = LinkAside(original, backup);
        if (error == 0) break;
        TellRenameFailed(error, original, backup);
        PumpMessages();
        if (ShowMessage(LoadStringId(kStringAskTryAgain), Msg::YesNo) != Msg::IdYes) return false;
    }
    const QString originalPeaks = CWaveUtils::PeakFileNameOf(original);
    const QString backupPeaks = CWaveUtils::PeakFileNameOf(backup);
    if (!RepointOriginal(backup)) {  // the session on the disk still reads the recording
        m_toldSaveFailure = true;    // told below, with what it means for this save
        DropBackup(backup, false);
        ShowMessage(LoadStringId(kStringSessionNotSavedBeforeRender).arg(original, m_sessionPath),
                    Msg::Ok | Msg::IconError);
        PumpMessages();
        return false;
    }
    QFile::remove(backupPeaks);  // a stale one would describe another file
    if (QFile::exists(originalPeaks)) LinkAside(originalPeaks, backupPeaks);
    PumpMessages();
    return true;
}

// Undoes KeepOriginalAside once the render has failed: the history reads the recording under
// its name again (it never left it), then the backup name goes, unless the session on the disk
// may still read it (`sessionNamesBackup`, and that session could not be written again): the
// backup, a second name of the unchanged recording, then stays for it.
void CCutList::DropBackup(const QString& backup, bool sessionNamesBackup)
{
    for (CQueEdit& e : m_history)
        if (e.file == backup) e.file = m_originalPath;
    RenameSegmentFiles(backup, m_originalPath);
    if (!SaveSession() && sessionNamesBackup) return;
    QFile::remove(CWaveUtils::PeakFileNameOf(backup));
    QFile::remove(backup);
}

// The stream into the work file between the recording's own chunks (CutListWaveLayout.h);
// true only when all of it was written.
bool CCutList::WriteStream(WorkFile& work)
{
    const uint32_t total = m_totalLength;
    CutListWaveLayout layout;
    layout.Read(m_history.empty() ? QString() : m_history.front().file, m_format);
    const QByteArray tail = layout.Tail([this](uint32_t frame) { return StreamFrameOf(frame); });
    const int64_t expected = layout.FileBytes(total);
    const int out = work.Descriptor();
    if (expected < 0 || out < 0) return false;
    const QByteArray head = layout.Head(total, uint32_t(tail.size()));
    const char pad = '\0';
    bool ok = FileRangeCopy::Write(out, head.constData(), head.size()) == 0 && CopyStream(out);
    if (ok && (total & 1)) ok = FileRangeCopy::Write(out, &pad, 1) == 0;
    ok = ok && FileRangeCopy::Write(out, tail.constData(), tail.size()) == 0;
    // A write the system dropped leaves the file short.
    return ok && QFileInfo(work.Path()).size() == expected;
}

// The edited stream from its start to `out`, every stretch copied from its segment's file by
// the system (FileRangeCopy: through a buffer only where the system will not copy between the
// two files); false on a read or write error, or when the user stops it (a stopped render is
// not the edited recording).
bool CCutList::CopyStream(int out)
{
    const uint32_t total = m_totalLength;
    g_bAbort = 0;
    ResetReadPosition();
    CloseSourceFiles();
    FileRangeCopy files;
    QElapsedTimer sinceReport;
    sinceReport.start();
    uint32_t written = 0;
    bool ok = true;
    while (ok && written < total) {
        const int index = FindSegment(written);
        ok = index >= 0 && OpenSegment(m_segments[size_t(index)], written);
        if (!ok) break;
        CQueEdit& s = m_segments[size_t(index)];
        const uint32_t piece = written == 0 ? kRenderFirstPieceBytes : kRenderPieceBytes;
        const uint32_t end = uint32_t(std::min<uint64_t>(s.end, uint64_t(written) + piece));
        ok = int64_t(s.offset) + (end - s.start) <= int64_t(s.handle->DataLength()) &&
             files.Copy(s.handle->File().Descriptor(), SegmentFileByte(s, written), out,
                        end - written) == 0;
        const bool first = written == 0;
        written = end;
        if (end >= s.end) s.handle.reset();
        // Progress (and a chance to stop) after the first piece, then once in a while.
        if (ok && written < total && (first || sinceReport.elapsed() > kRenderReportMs)) {
            ShellSetStatusProgress(int64_t(written) * 1000 / std::max<uint32_t>(total, 1));
            PumpMessages();
            if (g_bAbort) ok = false;
            sinceReport.restart();
        }
    }
    CloseSourceFiles();
    ResetReadPosition();
    return ok;
}

// The file byte (from the file's start) that holds stream byte `position` of a segment.
int64_t CCutList::SegmentFileByte(const CQueEdit& s, uint32_t position)
{
    return int64_t(s.dataOffset) + s.offset + (position - s.start);
}

// Where a frame of the recording went in the edited stream: into the segment that reads it,
// else (the frame was cut or replaced) to the end of the recording's audio before it.
uint32_t CCutList::StreamFrameOf(uint32_t frame) const
{
    const uint32_t align = std::max<uint32_t>(m_format.nBlockAlign, 1);
    if (m_history.empty()) return frame;
    const QString& recording = m_history.front().file;
    const uint64_t byte = uint64_t(frame) * align;
    uint32_t before = 0;
    for (const CQueEdit& s : m_segments) {
        if (s.end <= s.start || s.file != recording) continue;
        if (byte < s.offset) break;
        if (byte < uint64_t(s.offset) + (s.end - s.start))
            return uint32_t((s.start + (byte - s.offset)) / align);
        before = s.end;
    }
    return before / align;
}

bool CCutList::RenderFailed(const QString& target, int writeError, int createError)
{
    if (writeError != 0) {  // a full disk, a read-only file system, a write-protected file
        CWaveUtils().ReportWriteFailure(target, writeError, LoadStringId(kStringFileNotSaved));
    } else {
        QString text = LoadStringId(kStringCannotCreateNewFile).arg(target);
        if (createError != 0) text += QLatin1Char('\n') + SystemErrorText(createError);
        ShowMessage(text, Msg::Ok | Msg::IconError);
    }
    PumpMessages();
    return false;
}
