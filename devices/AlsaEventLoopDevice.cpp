// devices/AlsaEventLoopDevice.cpp — CMMEAudio's life cycle and its output stream: opening and
// closing the output, handing queued play headers to the stream as it has room, finding the headers
// it has played, pausing (the stream's own pause, or a drop and a rewrite of what was not heard),
// resetting, the jumps and the position; the capture calls handed to its capture side. Playing
// a range and the blocks are in AlsaEventLoopDevicePlayback.cpp, capture in EventLoopCapture.cpp.
#include "AlsaEventLoopDevice.h"

#include "SoundTransport.h"
#include "engine/WaveBuffer.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/WindowMessageIds.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr int kStreamPeriods = 4;         // the output stream holds four headers' worth
constexpr int kMaxCompletionWaitMs = 50;  // a played header is found at most this late

}  // namespace

CMMEAudio::CMMEAudio(CSoundTransport* transport)
    : m_transport(transport ? transport : &ProgramTransport()),
      m_messages([this](unsigned message, uintptr_t handle, int index) {
          if (message == Wm::kWaveOutDone)
              OnOutputDone(handle, index);
          else
              OnInputDone(handle, index);
      }),
      m_outWatch([this] { ServiceOutput(); }),
      m_capture(*m_transport, m_messages)
{
}

CMMEAudio::~CMMEAudio()
{
    m_outWatch.Forget();
    m_out.Close();
}

void CMMEAudio::SetDeviceNames(const QStringList& outputs, const QStringList& inputs)
{
    m_outputNames = outputs;
    m_inputNames = inputs;
}

QString CMMEAudio::DeviceName(Direction direction) const
{
    const QStringList& names = direction == Direction::Output ? m_outputNames : m_inputNames;
    const int index = direction == Direction::Output ? m_outputDevice : m_inputDevice;
    if (index < 0 || index >= names.size()) return QStringLiteral("default");
    return names.at(index);
}

QString CMMEAudio::GetErrorText(int status)
{
    (void)status;  // one text for every failure
    return LoadStringId(kStringFormatRefused);
}

int CMMEAudio::InitOutput(QObject* owner)
{
    (void)owner;  // done messages go to the callback window
    return 0;
}

void CMMEAudio::SetBufferFrames(int frames)
{
    m_samplesPerBuffer = frames > 0 ? frames : kDefaultBufferSamples;
}

uint32_t CMMEAudio::GetPlayHeaderBytes() const
{
    if (m_outputHandle) return m_playHeaderBytes;
    const uint32_t bytesPerSample = (m_playFormat.wBitsPerSample + 7u) / 8u;
    return bytesPerSample * uint32_t(m_samplesPerBuffer);
}

// Opening and closing ------------------------------------------------------------------------

int CMMEAudio::OpenOutput(CWaveBuffer* play, int blockMode, int preRoll)
{
    if (!play) return kSoundFail;
    if (m_outputHandle) StopOutput();
    m_blockMode = blockMode != 0;
    m_pPlay = play;
    m_preRoll = preRoll;
    m_queuedBlocks = 0;
    m_playFormat = play->GetWaveFormat();
    const uint32_t align = m_playFormat.nBlockAlign;
    if (align == 0 || m_playFormat.nSamplesPerSec == 0) return kSoundFail;
    const uint32_t bytesPerSample = (m_playFormat.wBitsPerSample + 7u) / 8u;
    uint32_t bytes = bytesPerSample * uint32_t(m_samplesPerBuffer);
    bytes = std::max(bytes / align * align, align);

    const uint32_t period = bytes / align;
    const QString device = DeviceName(Direction::Output);
    const auto stream = AlsaPcm::Direction::Playback;
    const uint32_t frames = period * kStreamPeriods;
    int err = m_out.OpenConfigured(device, stream, m_playFormat, period, frames);
    if (err < 0)  // once more, as a device that was just released may refuse the first time
        err = m_out.OpenConfigured(device, stream, m_playFormat, period, frames);
    if (err < 0) {
        ShowMessage(AlsaPcm::ErrorText(err), Msg::Ok);
        return kSoundFail;
    }
    m_playHeaderBytes = bytes;
    for (WaveHeader& header : m_playHeaders) {
        header = WaveHeader{};
        header.data.assign(size_t(bytes) * 2, 0);
        header.length = bytes;
        header.userIndex = 0;
    }
    m_outQueue.clear();
    m_queuedStreamBytes = m_writtenStreamBytes = 0;
    m_userPaused = m_preRollHold = m_queueHold = false;
    m_halted = m_hardwarePaused = false;
    m_streamComplete = false;
    m_playedBytes = m_queuedPosition = m_rangeStart = m_rangeEnd = 0;
    m_outputHandle = DoneMessages::NewHandle();
    m_outWatch.Watch(m_out);
    m_active = true;
    return 0;
}

void CMMEAudio::FreePlayHeaders()
{
    for (WaveHeader& header : m_playHeaders) {
        header.data.clear();
        header.data.shrink_to_fit();
        header.length = 0;
        header.free = true;
        header.done = false;
    }
    m_outQueue.clear();
}

int CMMEAudio::StopOutput()
{
    m_transport->FeedMeters(nullptr, 0, m_pPlay);
    if (!m_outputHandle) return 0;
    ++m_playSerial;
    ResetOutput(false);
    m_queuedBlocks = 0;
    m_active = false;
    FreePlayHeaders();
    m_outWatch.Forget();
    m_out.Close();
    m_outputHandle = 0;
    m_userPaused = m_preRollHold = m_queueHold = false;
    m_halted = m_hardwarePaused = false;
    SetBufferFrames(0);
    return 0;
}

// Handing headers to the stream -------------------------------------------------------------

void CMMEAudio::QueuePlayHeader(int index)
{
    WaveHeader& header = m_playHeaders[size_t(index)];
    header.deviceStart = m_queuedStreamBytes;
    header.written = 0;
    header.done = header.flushed = header.free = false;
    m_queuedStreamBytes += header.length;
    m_outQueue.push_back(index);
    if (!m_halted) m_outWatch.SetActive(true);
}

// A header is under way from its queuing until its message is handled; the header reserved for
// the next block (index -1) is not.
bool CMMEAudio::IsPlayPending() const
{
    return std::any_of(m_playHeaders.begin(), m_playHeaders.end(),
                       [](const WaveHeader& h) { return !h.free && h.userIndex >= 0; });
}

// The stream woke us (room to write) or the timer did (time to look for played headers).
void CMMEAudio::ServiceOutput()
{
    if (!m_active || m_halted) {
        m_outWatch.SetActive(false);
        return;
    }
    const bool moreToWrite = WriteQueued();
    CompletePlayed();
    m_outWatch.SetActive(moreToWrite);
    if (!moreToWrite && !m_outQueue.empty()) {
        // Everything is handed over; the stream announces nothing more until it has played it.
        const WaveHeader& front = m_playHeaders[size_t(m_outQueue.front())];
        const int64_t left = front.deviceStart + front.length - StreamPlayedBytes();
        const int64_t ms = left * 1000 / std::max<int64_t>(m_playFormat.nAvgBytesPerSec, 1);
        m_outWatch.WakeIn(int(std::clamp<int64_t>(ms, 1, kMaxCompletionWaitMs)));
    }
}

// Hands the queued bytes to the stream while it takes them; true when some are left over.
bool CMMEAudio::WriteQueued()
{
    const uint32_t align = m_playFormat.nBlockAlign;
    for (int index : m_outQueue) {
        WaveHeader& header = m_playHeaders[size_t(index)];
        while (header.written < header.length) {
            const uint32_t frames = (header.length - header.written) / align;
            int taken = frames > 0 ? m_out.Write(header.data.data() + header.written, frames) : 0;
            if (taken == -EAGAIN) return true;  // full: the stream wakes us when it has room
            if (taken == -EPIPE) continue;      // an underrun, recovered: go on writing
            if (taken == 0 && frames > 0) return true;
            // A stream that fails for good plays nothing more; its bytes count as handed over,
            // so the playback still ends.
            const uint32_t bytes =
                taken > 0 ? uint32_t(taken) * align : header.length - header.written;
            header.written += bytes;
            m_writtenStreamBytes += bytes;
        }
    }
    return false;
}

int64_t CMMEAudio::StreamPlayedBytes()
{
    const int64_t held = m_out.Delay() * m_playFormat.nBlockAlign;
    return std::max<int64_t>(m_writtenStreamBytes - held, 0);
}

// Headers the stream has played past are done: their messages go to the callback window.
void CMMEAudio::CompletePlayed()
{
    const int64_t played = StreamPlayedBytes();
    while (!m_outQueue.empty()) {
        const int index = m_outQueue.front();
        WaveHeader& header = m_playHeaders[size_t(index)];
        if (header.written < header.length || header.deviceStart + header.length > played) break;
        m_outQueue.pop_front();
        header.done = true;
        m_messages.Post(Wm::kWaveOutDone, m_outputHandle, index);
    }
}

// Pausing, restarting, resetting ------------------------------------------------------------

// The output plays only while nothing holds it: the user's pause, the pre-roll of block
// playback, a jump or a range being queued.
void CMMEAudio::UpdateOutputRun()
{
    const bool run = m_active && !m_userPaused && !m_preRollHold && !m_queueHold;
    if (!run) {
        HaltOutput();
        return;
    }
    if (m_halted && m_hardwarePaused && m_out.Pause(false) < 0)
        DropAndRewind();  // the stream would not continue: what it held is handed over again
    m_halted = m_hardwarePaused = false;
    m_outWatch.WakeIn(0);
}

void CMMEAudio::HaltOutput()
{
    if (m_halted) return;
    m_halted = true;
    m_outWatch.SetActive(false);
    if (!m_out.IsRunning()) return;  // nothing sounds: holding the queue is enough
    if (m_hardwarePause && m_out.CanPause() && m_out.Pause(true) >= 0) {
        m_hardwarePaused = true;
        return;
    }
    DropAndRewind();  // no pause in the stream
}

// Drops what the stream holds; the part not yet heard is handed over again when it restarts.
void CMMEAudio::DropAndRewind()
{
    const int64_t played = StreamPlayedBytes();
    m_out.Drop();
    for (int index : m_outQueue) {
        WaveHeader& header = m_playHeaders[size_t(index)];
        header.written =
            uint32_t(std::clamp<int64_t>(played - header.deviceStart, 0, header.length));
    }
    m_writtenStreamBytes = played;
}

// What the stream holds is dropped and every queued header comes back flushed (with its
// message when post is set); headers already done but not yet handled count for nothing too.
void CMMEAudio::ResetOutput(bool post)
{
    if (m_out.IsOpen()) m_out.Drop();
    m_hardwarePaused = false;
    for (WaveHeader& header : m_playHeaders)
        if (!header.free && header.done) header.flushed = true;
    for (int index : m_outQueue) {
        WaveHeader& header = m_playHeaders[size_t(index)];
        header.done = header.flushed = true;
        if (post) m_messages.Post(Wm::kWaveOutDone, m_outputHandle, index);
    }
    m_outQueue.clear();
    m_queuedStreamBytes = m_writtenStreamBytes = 0;
    m_outWatch.SetActive(false);
}

int CMMEAudio::Pause()
{
    m_userPaused = true;
    UpdateOutputRun();
    return 0;
}

void CMMEAudio::Resume()
{
    m_userPaused = false;
    UpdateOutputRun();
}

// Jumps and the position --------------------------------------------------------------------

uint32_t CMMEAudio::GetPlayPosition()
{
    if (!m_outputHandle || m_blockMode) return m_playedBytes;
    return uint32_t(std::min<int64_t>(int64_t(m_rangeStart) + StreamPlayedBytes(), UINT32_MAX));
}

// File playback goes on from target (whole frames, not past the range end). The played count
// starts again at the target: the flushed headers' messages only refill them from there.
void CMMEAudio::JumpTo(int64_t target)
{
    if (!m_outputHandle || m_blockMode || !m_pPlay) return;
    m_queueHold = true;
    UpdateOutputRun();
    ResetOutput(true);
    uint32_t aligned = uint32_t(std::clamp<int64_t>(target, 0, m_rangeEnd));
    m_pPlay->AlignToBlock(aligned, nullptr);
    if (m_pPlay->Seek(aligned, 0) < 0) m_rangeEnd = aligned;  // nothing more can be read
    m_queuedPosition = m_rangeStart = m_playedBytes = aligned;
    ++m_playSerial;
    if (!IsPlayPending()) {
        // Nothing was under way to come back and refill: fill the headers from here.
        for (int i = 0; i < kPlayHeaders && m_queuedPosition < m_rangeEnd; ++i)
            if (FillFromReader(i) != Fill::Queued) break;
        if (!IsPlayPending()) PostStreamEnd();
    }
    m_queueHold = false;
    UpdateOutputRun();
}

void CMMEAudio::SkipForward()
{
    const int64_t position = GetPlayPosition();
    JumpTo(position + m_playFormat.nAvgBytesPerSec);
}

void CMMEAudio::SkipBack()
{
    const int64_t position = GetPlayPosition();
    const int64_t second = m_playFormat.nAvgBytesPerSec;
    JumpTo(position < second ? 0 : position - second);
}

void CMMEAudio::SeekPermille(int permille)
{
    if (!m_outputHandle || !m_pPlay) return;
    JumpTo(int64_t(double(m_pPlay->GetDataLength()) * permille / 1000.0));
}

// Capture -----------------------------------------------------------------------------------

int CMMEAudio::OpenInput(CWaveBuffer* capture)
{
    return m_capture.Open(capture, DeviceName(Direction::Input));
}

int CMMEAudio::StartInput()
{
    return m_capture.Start();
}

int CMMEAudio::StopInput()
{
    return m_capture.Stop();
}

void CMMEAudio::OnInputDone(uintptr_t device, intptr_t header)
{
    m_capture.OnDone(device, header);
}

int CMMEAudio::TestInputFormat(const WAVEFORMATEX* format)
{
    return EventLoopCapture::TestFormat(format, DeviceName(Direction::Input));
}
