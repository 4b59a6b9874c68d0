// document/CutList.cpp — CCutList: opening, the segments derived from the history, reading,
// edits, levels and discarding (see CutList.h). The session file, peaks and markers, and
// rendering are in CutListSession.cpp, CutListPeaks.cpp and CutListRender.cpp.
#include "CutList.h"

#include "CutListPaths.h"
#include "EditHistoryList.h"

#include "engine/PeakFile.h"
#include "engine/PeakFileFormat.h"
#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringTable.h"
#include "platform/messages/StringIds.h"
#include "platform/riff/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <iterator>

IEditHistoryList* g_pHistoryList = nullptr;

namespace {

constexpr uint32_t kNewOpenDataOffset = 44;

const QString& SessionCorruptQuestion()
{
    static const QString text = QStringLiteral(
        "ERROR: The session file associated with the wave file is corrupt, some of the needed "
        "files are missing.  Do you want to try and recover the session file? ");
    return text;
}

}  // namespace

CCutList::~CCutList()
{
    CloseSourceFiles();
}

QString CCutList::FormatTime(uint32_t position) const
{
    const double perSecond =
        double(m_format.nChannels) * double(m_format.nSamplesPerSec) * BytesPerSample();
    const double seconds = perSecond > 0 ? position / perSecond : 0.0;
    const auto whole = int64_t(seconds);
    const long fraction = long((seconds - double(whole)) * 10000.0);
    const int64_t shown = whole % 86400;  // a clock format: hours wrap at a day
    const QString clock =
        whole >= 3600 ? QString::asprintf("%02d:%02d:%02d", int(shown / 3600), int(shown / 60 % 60),
                                          int(shown % 60))
                      : QString::asprintf("%02d:%02d", int(shown / 60 % 60), int(shown % 60));
    return clock + QString::asprintf(".%04ld", fraction);
}

// Opening and closing -------------------------------------------------------------------------

int CCutList::Open(const QString& path, const WAVEFORMATEX& format, uint32_t dataBytes,
                   bool readOnly)
{
    CloseSourceFiles();
    ClearSegments();
    m_history.clear();
    m_currentIndex = -1;
    m_open = false;
    m_readOnly = readOnly;
    m_sessionPath = CWaveUtils::SessionFileNameFor(path);
    m_originalPath = path;
    m_format = format;
    Resume resume = Resume::NewSession;
    if (LoadSession()) {
        const bool same = CutListSameFile(m_originalPath, path) &&
                          m_format.nChannels == format.nChannels &&
                          m_format.nSamplesPerSec == format.nSamplesPerSec &&
                          m_format.wBitsPerSample == format.wBitsPerSample;
        if (same) {
            resume = ResumeSession();
            if (resume == Resume::Cancelled) return -1;
        } else {
            ClearHistory();  // another recording's session: its files are not ours to touch
        }
    }
    if (resume == Resume::NewSession) {
        m_originalPath = path;
        m_format = format;
        NewSession(path, format, dataBytes);
    }
    ResetReadPosition();
    if (!LoadAllPeaks()) {
        ClearSegments();
        return -1;
    }
    Rebuild();
    m_open = true;
    return 0;
}

// A loaded session of this recording whose files are checked; the user decides about one whose
// files are missing. Recovery keeps the entries before the first one that fails the check;
// when that is the first ("Open") entry, truncating would leave nothing, so a new session
// starts. Cancel opens nothing and leaves the session file as it is. A session whose base is
// no longer the recording (the recording was saved from it since) is never recovered: what
// is left of it is older than the file on disk, and saving it would undo the saved edits.
CCutList::Resume CCutList::ResumeSession()
{
    if (CheckSessionFiles()) return Resume::Resumed;
    if (!m_history.empty() && !CutListSameFile(m_history.front().file, m_originalPath))
        return DropSavedSession();
    const int answer = ShowMessage(SessionCorruptQuestion(), Msg::YesNoCancel | Msg::IconError);
    if (answer == Msg::IdCancel) return CancelResume();
    if (answer == Msg::IdYes && !m_history.empty() && EntryFileUsable(m_history.front())) {
        TruncateSession();
        if (m_readOnly || LoadSession()) return Resume::Resumed;
    }
    if (!m_readOnly) QFile::remove(m_sessionPath);
    ClearHistory();
    return Resume::NewSession;
}

CCutList::Resume CCutList::CancelResume()
{
    ClearHistory();
    m_sessionPath.clear();
    m_originalPath.clear();
    return Resume::Cancelled;
}

// Tells what is lost before anything is: OK starts a new session on the recording as it is on
// disk (the session file goes; the recording's earlier state stays in its backup), Cancel
// opens nothing and leaves every file as it is.
CCutList::Resume CCutList::DropSavedSession()
{
    const QString base = m_history.front().file;
    QString text =
        LoadStringId(kStringSessionNotRecoverable).arg(m_originalPath).arg(m_history.size() - 1);
    if (QFile::exists(base)) text += LoadStringId(kStringSessionBackupKept).arg(base);
    text += LoadStringId(kStringSessionOpenAsIs);
    if (ShowMessage(text, Msg::OkCancel | Msg::IconWarning) != Msg::IdOk) return CancelResume();
    if (!m_readOnly) QFile::remove(m_sessionPath);
    ClearHistory();
    return Resume::NewSession;
}

void CCutList::NewSession(const QString& path, const WAVEFORMATEX& format, uint32_t dataBytes)
{
    ClearHistory();
    CQueEdit entry;
    entry.kind = CQueEdit::kOpen;
    entry.file = path;
    entry.start = 0;
    entry.end = entry.newEnd = dataBytes;
    entry.offset = 0;
    entry.dataOffset = kNewOpenDataOffset;
    entry.format = format;
    m_history.push_back(std::move(entry));
    m_totalLength = dataBytes;
    m_readSegment = 0;
    m_currentIndex = 0;
    SaveSession();
}

bool CCutList::LoadAllPeaks()
{
    for (CQueEdit& entry : m_history) {
        if (entry.file.isEmpty()) continue;
        if (entry.kind == CQueEdit::kCut) {
            // A cut's file is an empty placeholder whose peak file holds only its markers.
            entry.markers = peakfile::StoredMarkers(CWaveUtils::PeakFileNameOf(entry.file));
            continue;
        }
        if (!CPeakFile().LoadEntryPeaks(entry, m_format, uint32_t(m_framesPerPeak))) return false;
    }
    return true;
}

void CCutList::Reset(bool keepFiles)
{
    CloseSourceFiles();
    if (!keepFiles && !m_readOnly) DeleteSessionFiles();
    ClearSegments();
    m_history.clear();
    m_sessionPath.clear();
    m_originalPath.clear();
    m_open = false;
}

void CCutList::ClearSegments()
{
    m_segments.clear();  // closes their files
    m_totalLength = 0;
    m_readSegment = 0;
    m_peakSegment = 0;
}

void CCutList::ClearHistory()
{
    m_history.clear();
    m_currentIndex = 0;
}

// Rebuilding the segments -----------------------------------------------------------------------

void CCutList::Rebuild()
{
    ClearSegments();
    const int last = std::min<int>(m_currentIndex, int(m_history.size()) - 1);
    for (int i = 0; i <= last; ++i) ApplyEntry(m_history[size_t(i)]);
    m_readSegment = std::max(FindSegment(m_readPosition), 0);
    RefreshHistoryList();
}

// One entry applied to the stream. Every range is clamped to the stream as it stands, so a
// damaged or foreign history can never place a segment past the end.
void CCutList::ApplyEntry(const CQueEdit& e)
{
    const uint32_t a = std::min(e.start, m_totalLength);
    const uint32_t b = std::clamp(e.end, a, m_totalLength);
    switch (e.kind) {
        case CQueEdit::kOpen:
            ClearSegments();
            ReplaceRange(0, 0, &e, e.offset, e.end > e.start ? e.end - e.start : 0);
            break;
        case CQueEdit::kCut:
            ReplaceRange(a, b, nullptr, 0, 0);
            break;
        case CQueEdit::kPasteOver:
        case CQueEdit::kFilter:
            ReplaceRange(a, b, &e, e.offset, b - a);
            break;
        case CQueEdit::kPasteInsert:
            ReplaceRange(a, a, &e, 0, e.end > e.start ? e.end - e.start : 0);
            break;
        case CQueEdit::kResizing:
            ReplaceRange(a, b, &e, e.offset, e.newEnd > e.start ? e.newEnd - e.start : 0);
            break;
        default:
            break;
    }
}

// The index of the first segment starting at or after position, splitting the segment that
// holds it in two.
size_t CCutList::SplitAt(uint32_t position)
{
    const int holder = FindSegment(position);
    if (holder < 0) return m_segments.size();
    CQueEdit& s = m_segments[size_t(holder)];
    if (s.start == position) return size_t(holder);
    CQueEdit tail = s;
    tail.offset = s.offset + (position - s.start);
    tail.start = position;
    s.end = s.newEnd = position;
    m_segments.insert(m_segments.begin() + holder + 1, std::move(tail));
    return size_t(holder) + 1;
}

// [start, end) of the stream replaced by `length` bytes of the source's file from offset (none
// for a null source); later segments move by the difference.
void CCutList::ReplaceRange(uint32_t start, uint32_t end, const CQueEdit* source, uint32_t offset,
                            uint32_t length)
{
    if (uint64_t(m_totalLength) - (end - start) + length > UINT32_MAX) return;
    const size_t first = SplitAt(start);
    const size_t last = SplitAt(end);
    m_segments.erase(m_segments.begin() + int64_t(first), m_segments.begin() + int64_t(last));
    const int64_t delta = int64_t(length) - int64_t(end - start);
    for (size_t i = first; i < m_segments.size(); ++i) {
        m_segments[i].start = uint32_t(m_segments[i].start + delta);
        m_segments[i].end = m_segments[i].newEnd = uint32_t(m_segments[i].end + delta);
    }
    if (source && length > 0) {
        CQueEdit segment;
        segment.file = source->file;
        segment.start = start;
        segment.end = segment.newEnd = start + length;
        segment.offset = offset;
        segment.dataOffset = source->dataOffset;
        segment.format = source->format;
        segment.kind = source->kind;
        segment.peaks = source->peaks;
        m_segments.insert(m_segments.begin() + int64_t(first), std::move(segment));
    }
    m_totalLength = uint32_t(int64_t(m_totalLength) + delta);
}

int CCutList::FindSegment(uint32_t position) const
{
    const auto it = std::upper_bound(m_segments.begin(), m_segments.end(), position,
                                     [](uint32_t p, const CQueEdit& s) { return p < s.end; });
    if (it == m_segments.end() || it->start > position) return -1;
    return int(it - m_segments.begin());
}

// Reading ----------------------------------------------------------------------------------

void CCutList::ResetReadPosition()
{
    m_readPosition = 0;
    m_readSegment = 0;
    m_peakOffset = 0;
    m_peakSegment = 0;
}

void CCutList::CloseSourceFiles()
{
    for (CQueEdit& s : m_segments) s.handle.reset();
}

bool CCutList::OpenSegment(CQueEdit& s, uint32_t position)
{
    if (!s.handle) {
        int result = 0;
        s.handle = CWaveFile::Open(s.file, riff::OpenMode::Read, result);
        if (!s.handle) return false;
        const WAVEFORMATEX f = s.handle->Format();
        if (f.nChannels != m_format.nChannels || f.nSamplesPerSec != m_format.nSamplesPerSec ||
            f.wBitsPerSample != m_format.wBitsPerSample) {
            s.handle.reset();
            return false;
        }
        s.format = f;
        s.dataOffset = uint32_t(s.handle->DataChunk().dataOffset);
    }
    if (s.handle->Seek(int64_t(s.offset) + (position - s.start), 0) < 0) {
        s.handle.reset();
        return false;
    }
    return true;
}

int64_t CCutList::Read(void* dst, int64_t count)
{
    auto* out = static_cast<char*>(dst);
    int64_t done = 0;
    while (done < count && m_readPosition < m_totalLength) {
        if (m_readSegment < 0 || size_t(m_readSegment) >= m_segments.size() ||
            m_segments[size_t(m_readSegment)].start > m_readPosition ||
            m_segments[size_t(m_readSegment)].end <= m_readPosition) {
            const int holder = FindSegment(m_readPosition);
            if (holder < 0) break;
            if (size_t(m_readSegment) < m_segments.size())
                m_segments[size_t(m_readSegment)].handle.reset();
            m_readSegment = holder;
        }
        CQueEdit& s = m_segments[size_t(m_readSegment)];
        if (!s.handle && !OpenSegment(s, m_readPosition)) return 0;
        const int64_t want = std::min<int64_t>(count - done, s.end - m_readPosition);
        const int got = s.handle->Read(out + done, int(std::min<int64_t>(want, INT32_MAX)));
        if (got <= 0) {
            s.handle.reset();
            return 0;
        }
        done += got;
        m_readPosition += uint32_t(got);
        if (m_readPosition >= s.end) s.handle.reset();
    }
    return done;
}

int64_t CCutList::Seek(int64_t offset, int origin)
{
    int64_t position = origin == 0   ? offset
                       : origin == 1 ? int64_t(m_readPosition) + offset
                                     : int64_t(m_totalLength) - offset;
    position = std::clamp<int64_t>(position, 0, m_totalLength);
    m_readPosition = uint32_t(position);
    const int holder = FindSegment(m_readPosition);
    for (int i = 0; i < int(m_segments.size()); ++i)
        if (i != holder) m_segments[size_t(i)].handle.reset();
    if (holder < 0) return position;
    m_readSegment = holder;
    if (!OpenSegment(m_segments[size_t(holder)], m_readPosition)) return 0;
    return position;
}

// Edits ----------------------------------------------------------------------------------------

// The new entry takes the current entry's markers and goes after the current entry: its
// positions are those of the stream shown, so the levels above the current one (undone edits)
// are discarded with their files, as in any undo history. It becomes current; the session is
// written and the stream rebuilt.
int CCutList::AddEdit(CQueEdit entry, bool loadPeaks)
{
    if (!m_open) return -1;
    entry.format = m_format;
    if (loadPeaks && !CPeakFile().LoadEntryPeaks(entry, m_format, uint32_t(m_framesPerPeak)))
        return -1;
    entry.markers.clear();
    if (m_currentIndex >= 0 && size_t(m_currentIndex) < m_history.size())
        entry.markers = m_history[size_t(m_currentIndex)].markers;
    if (!entry.markers.empty() && IsSessionFile(entry.file))
        CPeakFile().WriteEntryMarkers(entry, entry.markers.data(), int(entry.markers.size()));
    CloseSourceFiles();
    const std::vector<CQueEdit> undone = TakeEntriesFrom(std::max(m_currentIndex + 1, 1));
    m_history.push_back(std::move(entry));
    DeleteEntryFiles(undone);  // after the append: a file the new entry names stays
    m_currentIndex = int(m_history.size()) - 1;
    SaveSession();
    Rebuild();
    return 0;
}

QString CCutList::MakeEditWaveName() const
{
    return MakeTempWaveName({TempFileKind::SessionAudio, m_sessionPath});
}

int CCutList::AddCutEdit(uint32_t start, uint32_t end)
{
    if (!m_open) return -1;
    CQueEdit entry;
    entry.kind = CQueEdit::kCut;
    entry.file = MakeEditWaveName();
    if (entry.file.isEmpty()) return -1;
    // Empty placeholders for the cut's files, each made new and renamed in: a link that stands
    // under either name is replaced, never written through.
    if (!ReplaceFileWith(entry.file, {}) ||
        !ReplaceFileWith(CWaveUtils::PeakFileNameOf(entry.file), {}))
        return -1;
    entry.start = entry.offset = start;
    entry.end = entry.newEnd = std::max(start, end);
    return AddEdit(std::move(entry), false);
}

int CCutList::AddPasteOverEdit(const QString& file, uint32_t start, uint32_t end,
                               const QString& label)
{
    const uint32_t align = std::max<uint32_t>(m_format.nBlockAlign, 1);
    CQueEdit entry;
    entry.kind = CQueEdit::kPasteOver;
    entry.file = file;
    entry.name = label;
    entry.start = start / align * align;
    entry.end = entry.newEnd = std::max(entry.start, end / align * align);
    return AddEdit(std::move(entry), true);
}

int CCutList::AddInsertEdit(const QString& file, uint32_t position, const QString& label)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0, align = 0;
    if (wavefile::GetFileInfo(file, bytes, channels, rate, &align, nullptr, true, nullptr,
                              nullptr) != 0)
        return -1;
    if (channels != m_format.nChannels || uint32_t(rate) != m_format.nSamplesPerSec || align <= 0)
        return -1;
    const uint32_t length = bytes / uint32_t(align) * uint32_t(align);
    CQueEdit entry;
    entry.kind = CQueEdit::kPasteInsert;
    entry.file = file;
    entry.name = label;
    entry.start = std::min(position, m_totalLength) / uint32_t(align) * uint32_t(align);
    entry.end = entry.newEnd = entry.start + length;
    return AddEdit(std::move(entry), true);
}

int CCutList::AddFilterEdit(const QString& file, uint32_t start, uint32_t end, const QString& name,
                            uint32_t offset)
{
    CQueEdit entry;
    entry.kind = CQueEdit::kFilter;
    entry.file = file;
    entry.name = name;
    entry.start = start;
    entry.end = entry.newEnd = std::max(start, end);
    entry.offset = offset;
    return AddEdit(std::move(entry), true);
}

int CCutList::AddResizingEdit(const QString& file, uint32_t start, uint32_t end, uint32_t newEnd,
                              const QString& name, uint32_t offset)
{
    CQueEdit entry;
    entry.kind = CQueEdit::kResizing;
    entry.file = file;
    entry.name = name;
    entry.start = start;
    entry.end = std::max(start, end);
    entry.newEnd = std::max(start, newEnd);
    entry.offset = offset;
    return AddEdit(std::move(entry), true);
}

// Levels and discarding ----------------------------------------------------------------------

// The chosen level is written to the session, so that closing and reopening shows it again.
void CCutList::SelectEditLevel(int index)
{
    const int count = int(m_history.size());
    m_currentIndex = index < 0 ? count - 1 : index < count ? index : -1;
    CloseSourceFiles();
    Rebuild();
    if (m_open) SaveSession();
}

void CCutList::DiscardEditsFrom(int index)
{
    const int count = int(m_history.size());
    if (index < 0) index = count - 1;
    index = std::max(index, 1);
    if (index >= count) return;
    CloseSourceFiles();
    DeleteEntryFiles(TakeEntriesFrom(index));
    m_currentIndex = index - 1;
    Rebuild();
    SaveSession();
}

// The entries from index on, taken out of the history (none when index is past it).
std::vector<CQueEdit> CCutList::TakeEntriesFrom(int index)
{
    if (index < 0 || size_t(index) >= m_history.size()) return {};
    std::vector<CQueEdit> taken(std::make_move_iterator(m_history.begin() + index),
                                std::make_move_iterator(m_history.end()));
    m_history.erase(m_history.begin() + index, m_history.end());
    return taken;
}

// The files of entries no longer in the history, newest first, with their peak files.
void CCutList::DeleteEntryFiles(const std::vector<CQueEdit>& entries)
{
    if (m_readOnly) return;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (!it->file.isEmpty()) DeleteEntryFile(it->file);
}

void CCutList::ShowEditHistory(bool on)
{
    const bool wasListing = m_listing;
    m_listing = on;
    if (on)
        RefreshHistoryList();
    else if (wasListing && g_pHistoryList)
        g_pHistoryList->ClearEntries();  // its lines would act on another document
}

void CCutList::RefreshHistoryList()
{
    if (m_readOnly || !m_listing || !g_pHistoryList) return;
    g_pHistoryList->ClearEntries();
    const int bytesPerSample = std::max(BytesPerSample(), 1);
    for (const CQueEdit& e : m_history) {
        if (e.kind == CQueEdit::kOpen) {
            g_pHistoryList->AddEntry(QStringLiteral("Open: %1, %2")
                                         .arg(CutListFileName(m_sessionPath))
                                         .arg((e.end - std::min(e.start, e.end)) / bytesPerSample));
        } else {
            g_pHistoryList->AddEntry(
                QStringLiteral("%1, %2-%3")
                    .arg(e.GetKindText(), FormatTime(e.start), FormatTime(e.end)));
        }
    }
    g_pHistoryList->SelectEntry(m_currentIndex);
}

// Files ------------------------------------------------------------------------------------------

// Files the session made: waves in the program's temp folder and the recording's "_sesTmp"
// backup that the history reads instead of the recording. Never the recording itself.
bool CCutList::IsSessionFile(const QString& file) const
{
    if (file.isEmpty() || CutListSameFile(file, m_originalPath)) return false;
    if (CutListInFolder(file, TempFolder())) return true;
    return !m_history.empty() && CutListSameFile(file, m_history.front().file) &&
           file.contains(QLatin1String("_sesTmp"));
}

bool CCutList::IsNamedByHistory(const QString& file) const
{
    return std::any_of(m_history.begin(), m_history.end(),
                       [&](const CQueEdit& e) { return CutListSameFile(e.file, file); });
}

// Deletes a file of the session with its peak file, unless something still needs it.
void CCutList::DeleteEntryFile(const QString& file)
{
    if (!IsSessionFile(file) || IsNamedByHistory(file) || CutListInUse(file)) return;
    QFile::remove(CWaveUtils::PeakFileNameOf(file));
    QFile::remove(file);
}

void CCutList::DeleteSessionFiles()
{
    CloseSourceFiles();
    if (!m_readOnly) {
        std::vector<CQueEdit> history = std::move(m_history);
        m_history.clear();
        for (const CQueEdit& e : history) {
            if (e.file.isEmpty()) continue;
            // The backup is only ours while the history (now empty) is judged with it.
            const bool backup = CutListSameFile(e.file, history.front().file) &&
                                e.file.contains(QLatin1String("_sesTmp")) &&
                                !CutListSameFile(e.file, m_originalPath);
            if (backup) {
                if (!CutListInUse(e.file)) {
                    QFile::remove(CWaveUtils::PeakFileNameOf(e.file));
                    QFile::remove(e.file);
                }
                continue;
            }
            DeleteEntryFile(e.file);
        }
        if (!m_sessionPath.isEmpty()) QFile::remove(m_sessionPath);
    }
    ClearSegments();
    m_history.clear();
    m_sessionPath.clear();
    m_open = false;
}

bool CCutList::RepointOriginal(const QString& backup)
{
    if (m_history.empty() || !CutListSameFile(m_history.front().file, m_originalPath)) return true;
    for (CQueEdit& e : m_history)
        if (CutListSameFile(e.file, m_originalPath)) e.file = backup;
    CloseSourceFiles();
    Rebuild();
    return WriteSession(nullptr);
}

void CCutList::RenameSegmentFiles(const QString& from, const QString& to)
{
    for (CQueEdit& s : m_segments) {
        if (s.file == from) {
            s.handle.reset();
            s.file = to;
        }
    }
}

std::unique_ptr<ICutListSource> CCutList::CloneReadOnly() const
{
    auto copy = std::make_unique<CCutList>();
    copy->m_readOnly = true;
    copy->m_open = m_open;
    copy->m_format = m_format;
    copy->m_originalPath = m_originalPath;
    copy->m_currentIndex = m_currentIndex;
    copy->m_history = m_history;
    copy->m_segments = m_segments;
    copy->m_totalLength = m_totalLength;
    return copy;
}
