// document/CutListRender.cpp — rendering the edited stream into a wave. The stream goes into a
// hidden work file beside the target between the recording's own chunks, and the work file is
// renamed in only when every byte was written; a stop, a read or write error or a short stream
// removes it and leaves the target, the recording and the session as they were. Rendering onto
// the recording first gives it a second name, a "_sesTmp" backup that the session then reads
// instead, so that the recording's own name always holds the recording or the whole render.
#include "CutList.h"

#include "CutListPaths.h"
#include "CutListWaveLayout.h"

#include "engine/FileRangeCopy.h"
#include "engine/PathHelpers.h"
#include "engine/PeakFile.h"
#include "engine/PeakStreamBuilder.h"
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/TempNames.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "engine/WriteFailure.h"
#include "platform/messages/MessageBox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Bytes per copy between two looks at the progress; bytes per read for the peak build (small
// enough to be scanned while still in the processor's cache). Both end where the output file's
// bytes reach a multiple of their size: after the wave's header the writes then fill whole
// pages of the new file (a write that starts inside a page costs the system a third more).
constexpr uint32_t kRenderPieceBytes = 1 << 20;
constexpr uint32_t kRenderScanBytes = 256 << 10;
constexpr int64_t kRenderReportMs = 1000;

// Bytes from stream byte `position` to the next output byte that is a multiple of `size`.
uint32_t ToOutputBoundary(int64_t outStart, uint32_t position, uint32_t size)
{
    return size - uint32_t((outStart + position) % size);
}

// The same for a piece, at least half a piece long: a piece that reaches the known peak blocks
// must hold at least one of them, or it would end where it starts.
uint32_t PieceToOutputBoundary(int64_t outStart, uint32_t position)
{
    const uint32_t bytes = ToOutputBoundary(outStart, position, kRenderPieceBytes);
    return bytes < kRenderPieceBytes / 2 ? bytes + kRenderPieceBytes : bytes;
}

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
    if (!WriteStream(work, peaks)) return RenderFailed(target, WriteFailureCause(work.Descriptor()));
    // The recording keeps its name until the render, whole and on the disk, replaces it in one
    // rename: its backup is a second name of it, made first.
    QString backup;
    if (ontoOriginal && IsNamedByHistory(m_originalPath) && !KeepOriginalAside(backup))
        return false;
    if (!work.ReplaceTarget()) {
        TellRenameFailed(work.Error(), work.Path(), target);
        if (!backup.isEmpty()) DropBackup(backup);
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

// The recording given its "_sesTmp" backup name as well (asking to retry when that fails), the
// history pointed at the backup and the session written, the peak file following.
bool CCutList::KeepOriginalAside(QString& backup)
{
    const QString original = CutListCanonical(m_originalPath);
    CloseSourceFiles();
    for (;;) {
        backup = MakeUniqueFileName(StripExtension(original) + QStringLiteral("_sesTmp.wav"), 1);
        if (backup.isEmpty()) return false;
        const int error = LinkAside(original, backup);
        if (error == 0) break;
        TellRenameFailed(error, original, backup);
        PumpMessages();
        if (ShowMessage(QStringLiteral("Do you Want to try Again?"), Msg::YesNo) != Msg::IdYes)
            return false;
    }
    const QString originalPeaks = CWaveUtils::PeakFileNameOf(original);
    const QString backupPeaks = CWaveUtils::PeakFileNameOf(backup);
    RepointOriginal(backup);
    QFile::remove(backupPeaks);  // a stale one would describe another file
    if (QFile::exists(originalPeaks)) LinkAside(originalPeaks, backupPeaks);
    PumpMessages();
    return true;
}

// Undoes KeepOriginalAside once the render has failed: the history reads the recording under
// its name again (it never left it), then the backup name goes.
void CCutList::DropBackup(const QString& backup)
{
    for (CQueEdit& e : m_history)
        if (e.file == backup) e.file = m_originalPath;
    RenameSegmentFiles(backup, m_originalPath);
    SaveSession();
    QFile::remove(CWaveUtils::PeakFileNameOf(backup));
    QFile::remove(backup);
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
    const int out = work.Descriptor();
    if (expected < 0 || out < 0) return false;
    const QByteArray head = layout.Head(total, uint32_t(tail.size()));
    const char pad = '\0';
    bool ok = FileRangeCopy::Write(out, head.constData(), head.size()) == 0 && CopyStream(out, peaks);
    if (ok && (total & 1)) ok = FileRangeCopy::Write(out, &pad, 1) == 0;
    ok = ok && FileRangeCopy::Write(out, tail.constData(), tail.size()) == 0;
    // A write the system dropped leaves the file short.
    return ok && QFileInfo(work.Path()).size() == expected;
}

// The edited stream from its start to `out` and the peak build; false on a read or write
// error, or when the user stops it (a stopped render is not the edited recording). Bytes the peak
// build must scan pass through the program once, read, scanned and written; bytes whose peaks
// the segment's file's peaks give (RenderKnownBlocks), and all of them when no peak file is
// built, go from file to file in the system (FileRangeCopy) without being read here.
bool CCutList::CopyStream(int out, CPeakStreamBuilder& peaks)
{
    const uint32_t total = m_totalLength;
    g_bAbort = 0;
    ResetReadPosition();
    CloseSourceFiles();
    const off_t outStart = ::lseek(out, 0, SEEK_CUR);
    RenderCopy copy{out, peaks, {}, std::vector<char>(kRenderScanBytes),
                    std::max<int64_t>(outStart, 0)};
    QElapsedTimer sinceReport;
    sinceReport.start();
    uint32_t written = 0;
    bool ok = true;
    while (ok && written < total) {
        const int index = FindSegment(written);
        ok = index >= 0 && OpenSegment(m_segments[size_t(index)], written);
        if (!ok) break;
        CQueEdit& s = m_segments[size_t(index)];
        const RenderKnownBlocks known = KnownBlocksOf(s, peaks.IsActive());
        const uint64_t limit = uint64_t(written) + PieceToOutputBoundary(copy.outStart, written);
        const uint32_t end = known.PieceEnd(written, uint32_t(std::min<uint64_t>(s.end, limit)));
        ok = int64_t(s.offset) + (end - s.start) <= int64_t(s.handle->DataLength()) &&
             CopyPiece(s, known, written, end, copy);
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

// The whole peak blocks of the stream that a segment holds and whose values its file's peaks
// already give: the segment's frames sit at the same place in their blocks as in the file's
// (moved by whole blocks), and the block and the frame before it (which opens the block) lie
// inside the segment and inside the file's whole blocks. Block 0, opened by no frame, is
// always scanned.
CCutList::RenderKnownBlocks CCutList::KnownBlocksOf(const CQueEdit& s, bool wanted) const
{
    RenderKnownBlocks known;
    const int64_t align = m_format.nBlockAlign;
    const int64_t perBlock = m_framesPerPeak;
    const int64_t channels = m_format.nChannels;
    if (!wanted || !s.peaks || !s.handle || align <= 0 || channels <= 0 || s.start % align ||
        s.offset % align)
        return known;
    const int64_t first = s.start / align;  // stream frames [first, last)
    const int64_t last = s.end / align;
    const int64_t shift = first - s.offset / align;
    if (shift % perBlock != 0) return known;
    const int64_t blockShift = shift / perBlock;
    const int64_t fileBlocks = std::min<int64_t>(s.handle->DataLength() / align / perBlock,
                                                 int64_t(s.peaks->size()) / channels);
    const int64_t k0 = std::max<int64_t>({1, (first + perBlock) / perBlock, 1 + blockShift});
    const int64_t k1 = std::min<int64_t>((last - perBlock) / perBlock, fileBlocks - 1 + blockShift);
    if (last < perBlock || k1 < k0) return known;
    known.blockBytes = uint32_t(perBlock * align);
    known.start = uint32_t(k0 * perBlock * align);
    known.end = uint32_t((k1 + 1) * perBlock * align);
    known.values = s.peaks->data() + (k0 - blockShift) * channels;
    return known;
}

// Where a piece from `from` on stops, at `limit` at the latest: never inside a known block, so
// that each piece that reaches the known blocks meets them where one starts.
uint32_t CCutList::RenderKnownBlocks::PieceEnd(uint32_t from, uint32_t limit) const
{
    if (blockBytes == 0 || limit <= start || from >= end) return limit;
    const uint32_t base = std::max(from, start);
    return base + (std::min(limit, end) - base) / blockBytes * blockBytes;
}

// The stream bytes [from, to) of a segment to the output: the known blocks among them copied by
// the system, the rest read, given to the peak build and written.
bool CCutList::CopyPiece(const CQueEdit& s, const RenderKnownBlocks& known, uint32_t from,
                         uint32_t to, RenderCopy& copy)
{
    const int fd = s.handle->File().Descriptor();
    const auto inSystem = [&](uint32_t a, uint32_t b) {
        return a == b || copy.files.Copy(fd, SegmentFileByte(s, a), copy.out, b - a) == 0;
    };
    const auto scanned = [&](uint32_t a, uint32_t b) {
        for (uint32_t p = a; p < b;) {
            const uint32_t n =
                std::min(b - p, ToOutputBoundary(copy.outStart, p, kRenderScanBytes));
            if (FileRangeCopy::ReadAt(fd, SegmentFileByte(s, p), copy.scan.data(), n) != 0)
                return false;
            copy.peaks.Add(copy.scan.data(), n);
            if (FileRangeCopy::Write(copy.out, copy.scan.data(), n) != 0) return false;
            p += n;
        }
        return true;
    };
    if (!copy.peaks.IsActive()) return inSystem(from, to);
    const uint32_t knownFrom = std::clamp(known.start, from, to);
    const uint32_t knownTo = known.blockBytes == 0 ? knownFrom
                             : knownFrom + (std::clamp(known.end, knownFrom, to) - knownFrom) /
                                               known.blockBytes * known.blockBytes;
    if (knownFrom == knownTo) return scanned(from, to);
    if (!scanned(from, knownFrom)) return false;
    if (!copy.peaks.AtBlockStart()) return scanned(knownFrom, to);
    const uint32_t align = m_format.nBlockAlign;
    std::vector<char> lastFrame(align);
    if (FileRangeCopy::ReadAt(fd, SegmentFileByte(s, knownTo - align), lastFrame.data(), align) != 0)
        return false;
    const size_t firstBlock = (knownFrom - known.start) / known.blockBytes;
    copy.peaks.AddKnownBlocks(known.values + firstBlock * m_format.nChannels,
                              (knownTo - knownFrom) / known.blockBytes, lastFrame.data());
    return inSystem(knownFrom, knownTo) && scanned(knownTo, to);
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

bool CCutList::RenderFailed(const QString& target, int writeError)
{
    if (writeError != 0)  // the new file was made; writing it failed (a full disk)
        CWaveUtils().ReportWriteFailure(target, writeError, QStringLiteral("File not saved"));
    else
        ShowMessage(
            QStringLiteral("ERROR: Could not create the new file %1. File not saved").arg(target),
            Msg::Ok | Msg::IconError);
    PumpMessages();
    return false;
}
