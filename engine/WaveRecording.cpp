// engine/WaveRecording.cpp — the transport's recording side: the take file and its continuation
// parts, the live feed-through switches and files, and the level trigger that gates a take and
// drops a date-and-time marker each time it opens. StartNextRecordPart and CheckRecordTrigger
// run on the capture device's thread: their messages go to the GUI thread as queued calls.
#include "WaveIO.h"

#include "PathHelpers.h"
#include "SoundIO.h"
#include "WaveBuffer.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

namespace {

constexpr int kRecordBlockLength = 4096;
constexpr int kOutputModeLiveInput = 4;  // the live input buffer
constexpr int kFormatRejected = 32;
constexpr double kRecordFullScale = 8388607.0;

// "%s, %s" of the date as MM/DD/YY and the time as HH:MM:SS.
QByteArray TriggerLabel()
{
    const QDateTime now = QDateTime::currentDateTime();
    return (now.toString(QStringLiteral("MM/dd/yy")) + QStringLiteral(", ") +
            now.toString(QStringLiteral("HH:mm:ss")))
        .toUtf8();
}

}  // namespace

int CWaveIO::BeginRecordToFile(const QString& path, const WAVEFORMATEX& format, int mode)
{
    if (!m_pRecordBuffer)
        m_pRecordBuffer = std::make_unique<CWaveBuffer>(kRecordBlockLength, kRecordBlockLength);
    CWaveBuffer& take = *m_pRecordBuffer;
    take.SetFormat(format);
    take.SetFileName(path);
    m_nLeftPeak.store(0);
    m_nRightPeak.store(0);
    m_nRecordMode.store(mode);
    if (mode == kWriteCreate) ClearRecordedParts();

    WAVEFORMATEX fileFormat = format;
    int result = 0;
    if (GetLiveMode() != 0) {
        take.SetOutputMode(kOutputModeLiveInput);
        take.ResetWritePosition();
        take.ClearLiveInput();
        result = take.OpenForWrite(GetInputFileName(), fileFormat, mode);
    } else {
        result = take.OpenForWrite(path, fileFormat, mode);
    }
    if (result != 0) {
        ShowMessageId(kStringCannotWriteWave, Msg::Ok);
        return 1;
    }

    CSoundIO* device = Device();
    int status = device ? device->InitInput() : kSoundFail;
    if (status >= 0) status = device->OpenInput(&take);
    if (status >= 0) status = device->StartInput();
    if (status < 0) {
        // Leave a valid (empty) take file behind rather than an open one.
        take.CloseChunks(riff::kDirty);
        take.Close();
        if (ThreadDriven()) ShowMessageId(kStringRecordHardwareFailed, Msg::Ok | Msg::IconError);
        return 1;
    }
    return 0;
}

int CWaveIO::StopCapture()
{
    CSoundIO* device = Device();
    const int result = device ? device->StopInput() : 0;
    // An output that plays on after the take has ended is still playing.
    SetState(GetState() == kStatePlayingWhileRecording ? kStatePlaying : kStateStopped);
    return result;
}

uint32_t CWaveIO::GetCapturedBytes() const
{
    CSoundIO* device = Device();
    return device ? device->GetRecordedBytes() : 0;
}

bool CWaveIO::StartNextRecordPart()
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
    take.SetFileName(next);
    WAVEFORMATEX format = take.GetWaveFormat();
    // A new take replaces a part file left by an older take of the same name; appending to a
    // take continues its parts.
    const int mode = m_nRecordMode.load() == kWriteCreate ? kWriteCreate : kWriteAppend;
    if (take.OpenForWrite(next, format, mode) != 0) {
        PostToGui([] { ShowMessageId(kStringCannotWriteWave, Msg::Ok); });
        return false;
    }
    std::lock_guard lock(m_lock);
    m_recordedParts.append(next);
    return true;
}

QString CWaveIO::GetRecordedPartName(int index) const
{
    std::lock_guard lock(m_lock);
    if (index < 0 || index >= m_recordedParts.size()) return QString();
    return m_recordedParts.at(index);
}

int CWaveIO::GetRecordedPartCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_recordedParts.size());
}

void CWaveIO::ClearRecordedParts()
{
    std::lock_guard lock(m_lock);
    m_recordedParts.clear();
}

int CWaveIO::TestDeviceFormat(const WAVEFORMATEX& format)
{
    CSoundIO* device = Device();
    if (!device) return kFormatRejected;
    WAVEFORMATEX asked = format;
    asked.cbSize = 0;
    const int answer = device->TestInputFormat(&asked);
    if (answer == 0) return 0;
    ShowMessage(device->GetInputErrorText(answer), Msg::Ok | Msg::IconWarning);
    return kFormatRejected;
}

// Live mode switches and files ------------------------------------------------------------------

void CWaveIO::SetInputFileName(const QString& path)
{
    std::lock_guard lock(m_lock);
    m_strInputFile = path;
}

void CWaveIO::SetOutputFileName(const QString& path)
{
    std::lock_guard lock(m_lock);
    m_strOutputFile = path;
}

QString CWaveIO::GetInputFileName() const
{
    std::lock_guard lock(m_lock);
    return m_strInputFile;
}

QString CWaveIO::GetOutputFileName() const
{
    std::lock_guard lock(m_lock);
    return m_strOutputFile;
}

bool CWaveIO::IsOutputRecordingOpen() const
{
    if (IsTriggerOn()) return IsTriggered() && m_bRecordOutput.load();
    return m_bRecordOutput.load();
}

bool CWaveIO::IsInputRecordingOpen() const
{
    if (IsTriggerOn()) return IsTriggered() && m_bRecordInput.load();
    return m_bRecordInput.load();
}

// Level trigger ---------------------------------------------------------------------------------

void CWaveIO::SetRecordTrigger(bool on, int levelDb, int holdSeconds)
{
    m_bTriggerOn.store(on);
    m_nTriggerLevel.store(static_cast<int>(kRecordFullScale * std::pow(10.0, levelDb / 20.0)));
    m_nTriggerHoldMs.store(holdSeconds * 1000);
}

bool CWaveIO::CheckRecordTrigger()
{
    const int state = GetState();
    const bool recording = state == kStateRecording || state == kStatePlayingWhileRecording;
    if (!IsTriggerOn() || !recording) return recording;

    const uint32_t now = m_ticks();
    const int level = m_nTriggerLevel.load();
    if (m_nLeftPeak.load() > level || m_nRightPeak.load() > level) {
        m_lastTriggerTick.store(now);
        if (!IsTriggered()) AddTriggerMarker();
        m_bTriggered.store(true);
        return true;
    }
    // Audio within the hold time after the level was last exceeded still counts.
    if (now - m_lastTriggerTick.load() > uint32_t(m_nTriggerHoldMs.load())) {
        m_bTriggered.store(false);
        return false;
    }
    return true;
}

void CWaveIO::AddTriggerMarker()
{
    CSoundIO* device = Device();
    const uint32_t position = device ? device->GetRecordedBytes() : 0;  // outside m_lock
    const QByteArray label = TriggerLabel();
    std::lock_guard lock(m_lock);
    if (!m_pTriggerMarkers || m_nTriggerMarkers >= kMaxWaveMarkers) return;
    WAVEMARKER& marker = (*m_pTriggerMarkers)[size_t(m_nTriggerMarkers++)];
    marker = WAVEMARKER{};
    marker.position = int32_t(position);
    std::strncpy(marker.label, label.constData(), kWaveMarkerLabelChars - 1);
}

void CWaveIO::EnableTriggerMarkers(bool on)
{
    std::lock_guard lock(m_lock);
    if (on)
        m_pTriggerMarkers = std::make_unique<std::array<WAVEMARKER, kMaxWaveMarkers>>();
    else
        m_pTriggerMarkers.reset();
    m_nTriggerMarkers = 0;
}

void CWaveIO::GetTriggerMarkers(WAVEMARKER* markers, int& count) const
{
    std::lock_guard lock(m_lock);
    count = m_pTriggerMarkers ? m_nTriggerMarkers : 0;
    for (int i = 0; i < count; ++i) markers[i] = (*m_pTriggerMarkers)[size_t(i)];
}
