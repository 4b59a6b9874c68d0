// document/CutListSession.cpp — the cut list's session file: writing it after every change of
// the history (a new file beside the old one, renamed over it), reading it back, checking that
// the files it names are still there and recovering a session whose files are missing.
#include "CutList.h"

#include "CutListPaths.h"
#include "KeptSessions.h"
#include "SessionArchive.h"

#include "engine/WaveFileHeader.h"
#include "engine/WorkFiles.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const QString kSessionSignature = QStringLiteral("{0B5976BC-2C27-4f04-9D26-362AD54A1139}");
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassIndexTag = 0x8001;  // class number 1 with the class flag
constexpr uint16_t kQueEditSchema = 0;
const QByteArray kQueEditClassName = QByteArrayLiteral("CQueEdit");
// The smallest entry: class tag, two empty strings, 5 x 32 + 7 format fields + kind.
constexpr int64_t kSessionMinEntryBytes = 2 + 2 + 5 * 4 + 2 + 4 + 2 + 2 + 4 + 2 + 2 + 4;
constexpr int64_t kSessionMaxFileBytes = 64 * 1024 * 1024;
// After the entries, only when an earlier level than the newest is shown: this tag and the
// level's index. Files without it (and older ones) open on the newest level.
constexpr uint32_t kLevelTag = 0x4C56454C;  // "LEVL"

// A format the cut list can address: 1 or 2 channels of 8 to 32 bits in whole frames.
bool SessionFormatUsable(const WAVEFORMATEX& f)
{
    return (f.nChannels == 1 || f.nChannels == 2) && f.wBitsPerSample >= 8 &&
           f.wBitsPerSample <= 32 && f.nSamplesPerSec > 0 &&
           f.nBlockAlign == f.nChannels * ((f.wBitsPerSample + 7) / 8);
}

bool SessionClassTag(SessionReader& in, bool first)
{
    const uint16_t tag = in.U16();
    if (!first) return tag == kClassIndexTag;
    if (tag != kNewClassTag || in.U16() != kQueEditSchema) return false;
    const uint16_t length = in.U16();
    if (length != kQueEditClassName.size()) return false;
    QByteArray name;
    for (int i = 0; i < length; ++i) name.append(char(in.U8()));
    return !in.Failed() && name == kQueEditClassName;
}

}  // namespace

QByteArray CCutList::EncodeSession() const
{
    SessionWriter out;
    out.String(kSessionSignature);
    out.String(m_originalPath);
    out.Format(m_format);
    out.Count(uint32_t(m_history.size()));
    bool first = true;
    for (const CQueEdit& e : m_history) {
        if (first) {
            out.U16(kNewClassTag);
            out.U16(kQueEditSchema);
            out.U16(uint16_t(kQueEditClassName.size()));
            for (char c : kQueEditClassName) out.U8(uint8_t(c));
        } else {
            out.U16(kClassIndexTag);
        }
        first = false;
        e.Save(out);
    }
    if (m_currentIndex >= 0 && m_currentIndex + 1 < int(m_history.size())) {
        out.U32(kLevelTag);
        out.U32(uint32_t(m_currentIndex));
    }
    return out.Bytes();
}

// The history, original path and format from a session file's bytes; nothing changes unless
// the whole file reads as a session.
bool CCutList::DecodeSession(const QByteArray& bytes)
{
    SessionReader in(bytes);
    if (in.String().compare(kSessionSignature, Qt::CaseInsensitive) != 0 || in.Failed())
        return false;
    const QString original = in.String();
    const WAVEFORMATEX format = in.Format();
    const uint32_t count = in.Count();
    if (in.Failed() || !SessionFormatUsable(format) || count == 0 ||
        count > uint64_t(in.Remaining()) / kSessionMinEntryBytes)
        return false;
    std::vector<CQueEdit> history(count);
    for (uint32_t i = 0; i < count; ++i)
        if (!SessionClassTag(in, i == 0) || !history[i].Load(in)) return false;
    if (history.front().kind != CQueEdit::kOpen) return false;
    int level = int(count) - 1;
    if (in.Remaining() >= 8 && in.U32() == kLevelTag) {
        const uint32_t stored = in.U32();
        if (!in.Failed() && stored < count) level = int(stored);
    }
    CloseSourceFiles();
    ClearSegments();
    m_originalPath = original;
    m_format = format;
    m_history = std::move(history);
    m_currentIndex = level;
    return true;
}

// Writes the history with the level shown (a level the history no longer holds becomes the
// newest).
bool CCutList::WriteSession(int* error)
{
    if (error) *error = 0;
    if (m_currentIndex >= int(m_history.size())) m_currentIndex = int(m_history.size()) - 1;
    if (m_readOnly || m_sessionPath.isEmpty() || m_history.empty()) return false;
    // Journalled, and its waves recorded as its audio, before the file exists: a start after a
    // kill at any moment finds the session through the journal.
    QStringList files;
    for (const CQueEdit& e : m_history) files << e.file;
    JournalSession(m_sessionPath, files);
    const bool saved = ReplaceFileWith(m_sessionPath, EncodeSession(), error);
    if (saved) m_toldSaveFailure = false;  // a later failure is news again
    return saved;
}

bool CCutList::SaveSession()
{
    int error = 0;
    const bool saved = WriteSession(&error);
    if (!saved && error != 0 && !std::exchange(m_toldSaveFailure, true))
        ShowMessage(LoadStringId(kStringSessionNotSaved)
                        .arg(m_sessionPath, QString::fromLocal8Bit(std::strerror(error))),
                    Msg::Ok | Msg::IconWarning);
    return saved;
}

bool CCutList::ReadSessionFile(const QString& sessionPath)
{
    m_readOnly = true;
    QFile file;
    return riff::OpenRegularFile(file, sessionPath, kSessionMaxFileBytes) &&
           DecodeSession(riff::ReadAtMost(file, kSessionMaxFileBytes));
}

bool CCutList::LoadSession()
{
    if (m_sessionPath.isEmpty()) return false;
    QFile file;
    riff::OpenRefusal refusal = riff::OpenRefusal::Opened;
    if (!riff::OpenRegularFile(file, m_sessionPath, kSessionMaxFileBytes, &refusal)) {
        if (refusal != riff::OpenRefusal::Missing)
            ShowMessage(riff::RefusalText(m_sessionPath, refusal, kSessionMaxFileBytes),
                        Msg::Ok | Msg::IconWarning);
        return false;
    }
    return DecodeSession(riff::ReadAtMost(file, kSessionMaxFileBytes));
}

// An entry's file is there, is a wave of the session's channels and rate, and holds the data
// the entry reads. A cut's file is an empty placeholder and is not checked.
bool CCutList::EntryFileUsable(const CQueEdit& e) const
{
    if (e.kind == CQueEdit::kCut || e.file.isEmpty()) return true;
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    if (wavefile::GetFileInfo(e.file, bytes, channels, rate, true) != 0) return false;
    if (channels != m_format.nChannels || uint32_t(rate) != m_format.nSamplesPerSec) return false;
    const uint32_t last = e.kind == CQueEdit::kResizing ? e.newEnd : e.end;
    const uint64_t needed = uint64_t(e.kind == CQueEdit::kPasteInsert ? 0 : e.offset) +
                            (last > e.start ? last - e.start : 0);
    return bytes >= needed;
}

bool CCutList::CheckSessionFiles() const
{
    return std::all_of(m_history.begin(), m_history.end(),
                       [this](const CQueEdit& e) { return EntryFileUsable(e); });
}

bool CCutList::TruncateSession()
{
    const auto bad = std::find_if(m_history.begin(), m_history.end(),
                                  [this](const CQueEdit& e) { return !EntryFileUsable(e); });
    m_history.erase(bad, m_history.end());  // their files stay on disk
    SaveSession();
    return true;
}
