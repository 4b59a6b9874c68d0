// engine/TakeFiles.cpp — the take file and its continuation parts, and the live feed-through
// record switches and files. StartNextRecordPart runs on the capture device's thread: its
// message goes to the GUI thread as a queued call.
#include "TakeFiles.h"

#include "PathHelpers.h"
#include "RecordTrigger.h"
#include "TempFileHolds.h"
#include "TransportLinks.h"
#include "WaveBuffer.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

namespace {

constexpr int kRecordBlockLength = 4096;
constexpr int kOutputModeLiveInput = 4;  // the live input buffer

}  // namespace

CTakeFiles::CTakeFiles(CTransportLinks& links, const CRecordTrigger& trigger)
    : m_links(links), m_trigger(trigger)
{
}

CTakeFiles::~CTakeFiles()
{
    if (m_pRecordBuffer) m_pRecordBuffer->Close();
}

int CTakeFiles::OpenTake(const QString& path, const WAVEFORMATEX& format, int mode, bool live)
{
    if (!m_pRecordBuffer)
        m_pRecordBuffer = std::make_unique<CWaveBuffer>(kRecordBlockLength, kRecordBlockLength);
    CWaveBuffer& take = *m_pRecordBuffer;
    take.SetFormat(format);
    take.SetFileName(path);
    m_nRecordMode.store(mode);
    if (mode == kWriteCreate) ClearRecordedParts();

    WAVEFORMATEX fileFormat = format;
    if (!live) return take.OpenForWrite(path, fileFormat, mode);
    take.SetOutputMode(kOutputModeLiveInput);
    take.ResetWritePosition();
    take.ClearLiveInput();
    return take.OpenForWrite(GetInputFileName(), fileFormat, mode);
}

void CTakeFiles::AbandonTake()
{
    if (!m_pRecordBuffer) return;
    m_pRecordBuffer->CloseChunks(riff::kDirty);
    m_pRecordBuffer->Close();
}

bool CTakeFiles::StartNextRecordPart()
{
    if (!m_pRecordBuffer) return false;
    CWaveBuffer& take = *m_pRecordBuffer;
    const QString current = take.GetFileName();
    take.CloseChunks(riff::kDirty);
    take.Close();

    QString next;
    {
        std::lock_guard lock(m_lock);
        if (m_recordedParts.isEmpty()) m_recordedParts.append(current);
        next = QString::asprintf("%s_part%d.wav", qUtf8Printable(StripExtension(current)),
                                 int(m_recordedParts.size()) + 1);
    }
    HoldTempFileLike(next, current);  // a take's part in the temp folder is a take as well
    take.SetFileName(next);
    WAVEFORMATEX format = take.GetWaveFormat();
    // A new take replaces a part file left by an older take of the same name; appending to a
    // take continues its parts.
    const int mode = m_nRecordMode.load() == kWriteCreate ? kWriteCreate : kWriteAppend;
    if (take.OpenForWrite(next, format, mode) != 0) {
        m_links.Post([] { ShowMessageId(kStringCannotWriteWave, Msg::Ok); });
        return false;
    }
    std::lock_guard lock(m_lock);
    m_recordedParts.append(next);
    return true;
}

QString CTakeFiles::GetRecordedPartName(int index) const
{
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= m_recordedParts.size()) return QString();
    return m_recordedParts.at(index);
}

int CTakeFiles::GetRecordedPartCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_recordedParts.size());
}

void CTakeFiles::ClearRecordedParts()
{
    std::lock_guard lock(m_lock);
    m_recordedParts.clear();
}

// Live feed-through switches and files ----------------------------------------------------------

void CTakeFiles::SetInputFileName(const QString& path)
{
    std::lock_guard lock(m_lock);
    m_strInputFile = path;
}

void CTakeFiles::SetOutputFileName(const QString& path)
{
    std::lock_guard lock(m_lock);
    m_strOutputFile = path;
}

QString CTakeFiles::GetInputFileName() const
{
    std::lock_guard lock(m_lock);
    return m_strInputFile;
}

QString CTakeFiles::GetOutputFileName() const
{
    std::lock_guard lock(m_lock);
    return m_strOutputFile;
}

bool CTakeFiles::IsOutputRecordingOpen() const
{
    return m_trigger.Gate(m_bRecordOutput.load());
}

bool CTakeFiles::IsInputRecordingOpen() const
{
    return m_trigger.Gate(m_bRecordInput.load());
}
