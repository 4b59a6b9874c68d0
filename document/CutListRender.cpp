// document/CutListRender.cpp — rendering the edited stream into a wave. The stream goes into a
// hidden work file beside the target between the recording's own chunks, and the work file is
// renamed in only when every byte was written; a stop, a read or write error or a short stream
// removes it and leaves the target, the recording and the session as they were. Rendering onto
// the recording first moves it to a "_sesTmp" backup that the session then reads instead.
#include "CutList.h"

#include "CutListPaths.h"
#include "CutListWaveLayout.h"

#include "engine/PathHelpers.h"
#include "engine/PeakFile.h"
#include "engine/PeakStreamBuilder.h"
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/TempNames.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "platform/messages/MessageBox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRenderPieceBytes = 1 << 20;  // bytes per read and write
constexpr int64_t kRenderReportMs = 1000;

// Renames with the system's own call (same folder, so never across file systems); 0 or errno.
int RenderRename(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return 0;
    return errno ? errno : -1;
}

void TellRenameFailed(int error, const QString& from, const QString& to)
{
    ShowMessage(QStringLiteral("Error %1 renaming %2, to %3, %4")
                    .arg(error)
                    .arg(from, to, QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace

// The stream goes into a hidden work file beside the target (see WorkFiles.h: what a killed
// render leaves is removed at the next start), which replaces the target only when whole.
bool CCutList::RenderToFile(const QString& requested)
{
    if (m_readOnly || !m_open || requested.isEmpty()) return false;
    const QString target = CutListCanonical(requested);  // a link is written through
    const bool ontoOriginal = CutListSameFile(target, m_originalPath);
    if (!ontoOriginal && IsNamedByHistory(target)) return RenderFailed(target);
    std::vector<WAVEMARKER> markers;
    if (m_currentIndex >= 0 && size_t(m_currentIndex) < m_history.size())
        markers = m_history[size_t(m_currentIndex)].markers;
    WorkFile work;
    if (!work.Create(target)) return RenderFailed(target);
    // The peak file is built from the samples as they are written; only when its new file
    // cannot be had is it built from the finished wave. A target named like a peak file is its
    // own companion name and gets none.
    const QString peakName = CWaveUtils::PeakFileNameOf(target);
    const bool withPeaks = peakName != target;
    CPeakStreamBuilder peaks;
    if (withPeaks) peaks.Begin(peakName, m_format, markers.data(), int(markers.size()));
    if (!WriteStream(work, peaks)) return RenderFailed(target);
    QString backup;
    if (ontoOriginal && IsNamedByHistory(m_originalPath) && !MoveOriginalAside(backup))
        return false;
    if (!work.ReplaceTarget()) {
        TellRenameFailed(work.Error(), work.Path(), target);
        if (!backup.isEmpty()) RestoreOriginal(backup);
        return RenderFailed(target);
    }
    if (withPeaks && (!peaks.IsActive() || !peaks.Commit())) {
        QFile::remove(peakName);  // the old one describes the old file
        const int count = int(markers.size());
        CPeakFile().BuildFromWave(target, 0, 0, markers.empty() ? nullptr : markers.data(), &count);
    }
    PumpMessages();
    return true;
}

// The recording renamed to its "_sesTmp" backup (asking to retry when that fails), the history
// pointed at the backup and the session written, the peak file following.
bool CCutList::MoveOriginalAside(QString& backup)
{
    const QString original = CutListCanonical(m_originalPath);
    backup = MakeUniqueFileName(StripExtension(original) + QStringLiteral("_sesTmp.wav"), 1);
    if (backup.isEmpty()) return false;
    CloseSourceFiles();
    for (;;) {
        const int error = RenderRename(original, backup);
        if (error == 0) break;
        TellRenameFailed(error, original, backup);
        PumpMessages();
        if (ShowMessage(QStringLiteral("Do you Want to try Again?"), Msg::YesNo) != Msg::IdYes)
            return false;
    }
    const QString originalPeaks = CWaveUtils::PeakFileNameOf(original);
    RepointOriginal(backup);
    if (QFile::exists(originalPeaks))
        RenderRename(originalPeaks, CWaveUtils::PeakFileNameOf(backup));
    PumpMessages();
    return true;
}

// Undoes MoveOriginalAside: the recording under its name again, the history reading it.
void CCutList::RestoreOriginal(const QString& backup)
{
    const QString original = CutListCanonical(m_originalPath);
    if (const int error = RenderRename(backup, original)) {
        ShowMessage(QStringLiteral("Renaming Original file Error %1 renaming %2, to %3, %4")
                        .arg(error)
                        .arg(backup, original, QString::fromLocal8Bit(std::strerror(error))));
        ShowMessage(
            QStringLiteral("The original file you were editing is now called %1").arg(backup));
        return;
    }
    RenderRename(CWaveUtils::PeakFileNameOf(backup), CWaveUtils::PeakFileNameOf(original));
    for (CQueEdit& e : m_history)
        if (e.file == backup) e.file = m_originalPath;
    RenameSegmentFiles(backup, m_originalPath);
    SaveSession();
}

// The stream into the work file between the recording's own chunks (CutListWaveLayout.h),
// each piece also given to the peak build; true only when all of it was written.
bool CCutList::WriteStream(WorkFile& work, CPeakStreamBuilder& peaks)
{
    const uint32_t total = m_totalLength;
    CutListWaveLayout layout;
    layout.Read(m_history.empty() ? QString() : m_history.front().file, m_format);
    const QByteArray tail = layout.Tail([this](uint32_t frame) { return StreamFrameOf(frame); });
    const int64_t expected = layout.FileBytes(total);
    QFile out;
    if (expected < 0 ||
        !out.open(work.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return false;
    const QByteArray head = layout.Head(total, uint32_t(tail.size()));
    bool ok = out.write(head) == head.size() && CopyStream(out, peaks);
    if (ok && (total & 1)) ok = out.putChar('\0');
    ok = ok && out.write(tail) == tail.size() && out.flush();
    out.close();
    // A write the system dropped leaves the file short.
    return ok && QFileInfo(work.Path()).size() == expected;
}

// The edited stream from its start into `out` and the peak build; false on a read or write
// error, or when the user stops it (a stopped render is not the edited recording).
bool CCutList::CopyStream(QFile& out, CPeakStreamBuilder& peaks)
{
    const uint32_t total = m_totalLength;
    g_bAbort = 0;
    ResetReadPosition();
    CloseSourceFiles();
    std::vector<char> piece(kRenderPieceBytes);
    QElapsedTimer sinceReport;
    sinceReport.start();
    uint32_t written = 0;
    bool ok = true;
    while (ok && written < total) {
        const int64_t want = std::min<int64_t>(kRenderPieceBytes, total - written);
        const int64_t got = Read(piece.data(), want);
        if (got != want || out.write(piece.data(), got) != got) ok = false;
        if (ok) peaks.Add(piece.data(), size_t(got));
        const bool first = written == 0;
        written += uint32_t(std::max<int64_t>(got, 0));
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

bool CCutList::RenderFailed(const QString& target)
{
    ShowMessage(
        QStringLiteral("ERROR: Could not create the new file %1. File not saved").arg(target),
        Msg::Ok | Msg::IconError);
    PumpMessages();
    return false;
}
