// document/CutListRender.cpp — rendering the edited stream into a wave. The stream goes into a
// new file beside the target, which is renamed in only when every byte was written; a stop, a
// read or write error or a short stream removes the new file and leaves the target, the
// recording and the session as they were. Rendering onto the recording first moves it to a
// "_sesTmp" backup that the session then reads instead.
#include "CutList.h"

#include "CutListPaths.h"

#include "engine/PathHelpers.h"
#include "engine/PeakFile.h"
#include "engine/PeakStreamBuilder.h"
#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SystemInfo.h"
#include "engine/TempNames.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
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

// A free name beside the target for the file being written.
QString RenderScratchName(const QString& target)
{
    return MakeUniqueFileName(StripExtension(target) + QStringLiteral("_render.wav"), 1);
}

// Renames with the system's own call (same folder, so never across file systems); 0 or errno.
int RenderRename(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return 0;
    return errno ? errno : -1;
}

}  // namespace

bool CCutList::RenderToFile(const QString& requested)
{
    if (m_readOnly || !m_open || requested.isEmpty()) return false;
    const QString target = CutListCanonical(requested);  // a link is written through
    const bool ontoOriginal = CutListSameFile(target, m_originalPath);
    if (!ontoOriginal && IsNamedByHistory(target)) return RenderFailed(target, QString());
    const QString scratch = RenderScratchName(target);
    std::vector<WAVEMARKER> markers;
    if (m_currentIndex >= 0 && size_t(m_currentIndex) < m_history.size())
        markers = m_history[size_t(m_currentIndex)].markers;
    // The peak file is built from the samples as they are written; only when its new file
    // cannot be had is it built from the finished wave. A target named like a peak file is its
    // own companion name and gets none.
    const QString peakName = CWaveUtils::PeakFileNameOf(target);
    const bool withPeaks = peakName != target;
    CPeakStreamBuilder peaks;
    if (withPeaks) peaks.Begin(peakName, m_format, markers.data(), int(markers.size()));
    if (scratch.isEmpty() || !WriteStream(scratch, peaks)) return RenderFailed(target, scratch);
    QString backup;
    if (ontoOriginal && IsNamedByHistory(m_originalPath) && !MoveOriginalAside(backup)) {
        QFile::remove(scratch);
        return false;
    }
    if (const int error = RenderRename(scratch, target)) {
        ShowMessage(QStringLiteral("Error %1 renaming %2, to %3, %4")
                        .arg(error)
                        .arg(scratch, target, QString::fromLocal8Bit(std::strerror(error))));
        if (!backup.isEmpty()) RestoreOriginal(backup);
        return RenderFailed(target, scratch);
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
        ShowMessage(QStringLiteral("Error %1 renaming %2, to %3, %4")
                        .arg(error)
                        .arg(original, backup, QString::fromLocal8Bit(std::strerror(error))));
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

// The stream into a new wave, each piece also given to the peak build; true only when all of
// it was written and closed.
bool CCutList::WriteStream(const QString& path, CPeakStreamBuilder& peaks)
{
    const uint32_t total = m_totalLength;
    g_bAbort = 0;
    CWaveBuffer out(4096, 4096);
    WAVEFORMATEX format = m_format;
    if (!out.IsAllocated() || out.OpenForWrite(path, format, kWriteCreate) != 0) return false;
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
        if (got != want || out.WriteRaw(piece.data(), int(got)) != int(got)) ok = false;
        if (ok) peaks.Add(piece.data(), size_t(got));
        const bool first = written == 0;
        written += uint32_t(std::max<int64_t>(got, 0));
        // Progress (and a chance to stop) after the first piece, then once in a while.
        if (ok && written < total && (first || sinceReport.elapsed() > kRenderReportMs)) {
            ShellSetStatusProgress(int64_t(written) * 1000 / std::max<uint32_t>(total, 1));
            PumpMessages();
            if (g_bAbort) ok = false;  // a stopped render is not the edited recording
            sinceReport.restart();
        }
    }
    ok = out.CloseChunks(riff::kDirty) == 0 && ok;
    out.Close();
    CloseSourceFiles();
    ResetReadPosition();
    const int64_t expected = 44 + int64_t(total) + (total & 1);
    if (ok && QFileInfo(path).size() < expected) ok = false;  // a write the system dropped
    if (!ok) QFile::remove(path);
    return ok;
}

bool CCutList::RenderFailed(const QString& target, const QString& scratch)
{
    if (!scratch.isEmpty()) QFile::remove(scratch);
    ShowMessage(
        QStringLiteral("ERROR: Could not create the new file %1. File not saved").arg(target),
        Msg::Ok | Msg::IconError);
    PumpMessages();
    return false;
}
