// dialogs/record/RecordDlgTransport.cpp — the record window's transport buttons and timers:
// Record, Preview, Stop, Rew, FF, Space and the meter and elapsed-time ticks (see RecordDlg.h).
#include "RecordDlg.h"

#include "RecordMeterPanel.h"
#include "RecordVoxPanel.h"

#include "engine/RunGlobals.h"
#include "engine/ShellStatus.h"
#include "engine/SoundIO.h"
#include "engine/WaveIO.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>

#include <utility>

namespace {

constexpr int kModeAppend = 0, kModeCreate = 1;

}  // namespace

CWaveIO& CRecordDlg::Transport() const
{
    return CWaveIO::Transport();
}

// What Record and Preview do first: the controls into the fields (false when one is refused),
// then the live-mode flag and the trigger to the transport.
bool CRecordDlg::BeginButtonAction()
{
    if (!FromControls()) return false;
    Transport().SetLiveMode(m_bFeedThru ? 1 : 0);
    m_vox->PassTrigger();
    return true;
}

// Tests and opens the take for the current format: appends when this window started the take
// and it holds recorded data, else creates it. False (after the transport's or string 130's
// message) when the device refuses.
bool CRecordDlg::OpenTake()
{
    WAVEFORMATEX format;
    GetRecordFormat(format);
    CWaveIO& transport = Transport();
    if (transport.TestDeviceFormat(format) != 0) return false;
    m_take.SetByteRate(format.nAvgBytesPerSec);
    const int mode = m_take.Appends() ? kModeAppend : kModeCreate;
    if (transport.BeginRecordToFile(m_take.Name(), format, mode) != 0) {
        ShowMessageId(kStringRecordHardwareFailed, Msg::Ok);
        return false;
    }
    m_take.MarkStarted();
    m_bCapturing = true;
    return true;
}

void CRecordDlg::OnRecord()
{
    if (!BeginButtonAction()) return;
    CWaveIO& transport = Transport();
    switch (transport.GetState()) {
        case CWaveIO::kStateMonitoring:
            transport.SetState(CWaveIO::kStateRecording);
            m_take.MarkStarted();
            Repaint();
            break;
        case CWaveIO::kStatePlaying:
            transport.Stop();
            break;
        case CWaveIO::kStatePaused:
            m_timers->KillTimers();
            transport.StopCapture();
            QCoreApplication::processEvents();
            Repaint();
            break;
        case CWaveIO::kStateStopped: {
            m_take.EnsureName(m_bFeedThru);
            if (!OpenTake()) return;
            transport.SetState(m_bFeedThru ? CWaveIO::kStatePlayingWhileRecording
                                           : CWaveIO::kStateRecording);
            EnableFormatControls(false);
            Repaint();
            m_recordButton->setText(QStringLiteral("Stop"));
            m_timers->StartTimers();
            ShellSetStatusText(
                LoadStringId(kStringRecordingTo).arg(QFileInfo(m_take.Name()).completeBaseName()));
            break;
        }
        default:
            break;
    }
}

void CRecordDlg::Preview()
{
    if (!BeginButtonAction()) return;
    CWaveIO& transport = Transport();
    switch (transport.GetState()) {
        case CWaveIO::kStateStopped:
            m_take.EnsureName(m_bFeedThru);
            if (!OpenTake()) break;
            transport.SetState(m_bFeedThru ? CWaveIO::kStatePlayingWhileRecording
                                           : CWaveIO::kStateMonitoring);
            EnableFormatControls(false);
            m_timers->StartTimers();
            break;
        case CWaveIO::kStatePlaying:
            transport.Pause();
            break;
        case CWaveIO::kStateRecording:
        case CWaveIO::kStatePlayingWhileRecording:
            transport.SetState(CWaveIO::kStateMonitoring);
            break;
        default:
            break;
    }
    Repaint();
}

void CRecordDlg::OnSpace()
{
    CWaveIO& transport = Transport();
    switch (transport.GetState()) {
        case CWaveIO::kStatePaused:
        case CWaveIO::kStateStopped:
        case CWaveIO::kStateMonitoring:
            OnRecord();
            break;
        case CWaveIO::kStatePlaying:
            transport.Pause();
            Repaint();
            break;
        case CWaveIO::kStateRecording:
        case CWaveIO::kStatePlayingWhileRecording:
            Preview();
            break;
        default:
            break;
    }
}

// The Stop action: ends the capture and counts what this pass recorded into the take.
void CRecordDlg::StopAction()
{
    CWaveIO& transport = Transport();
    const int state = transport.GetState();
    if (state != CWaveIO::kStatePlaying && state != CWaveIO::kStatePaused) {
        if (std::exchange(m_bCapturing, false)) m_take.AddRecorded(transport.GetCapturedBytes());
        if (state == CWaveIO::kStatePlayingWhileRecording || m_bFeedThru) {
            g_bAbort = 1;
            transport.Stop();
            transport.SetLiveMode(0);
        }
        transport.StopCapture();
        m_timers->KillTimers();
        EnableFormatControls(true);
        m_recordButton->setText(QStringLiteral("Re-Record"));
        m_meters->ShowTime(m_take.TimeOf(m_take.RecordedBytes()));
        Repaint();
    } else {
        transport.Stop();
    }
}

void CRecordDlg::StopRecording()
{
    StopAction();
    m_meters->DrawMeters(0, 0, RecordMeters::kMeterRate);
    ShellSetStatusTextId(kStringReady);
    UpdateDiskFree();
}

void CRecordDlg::Rewind()
{
    if (Transport().GetState() != CWaveIO::kStateStopped) return;
    m_take.Rewind();
    m_meters->ShowTime(QStringLiteral("00:00"));
}

void CRecordDlg::FastForward()
{
    if (Transport().GetState() != CWaveIO::kStateStopped || !m_take.Started()) return;
    if (!m_take.ForwardToEnd()) return;
    m_meters->ShowTime(m_take.TimeOf(m_take.RecordedBytes()));
}

void CRecordDlg::OnTimer(unsigned id)
{
    if (id == kMeterTimerId) {
        int left = 0, right = 0;
        Transport().Meters().GetInputPeaks(left, right);
        m_meters->DrawMeters(left, right, RecordMeters::kMeterRate);
    } else if (id == kElapsedTimerId) {
        OnElapsedTick();
    }
}

void CRecordDlg::OnElapsedTick()
{
    CWaveIO& transport = Transport();
    CSoundIO* device = transport.Links().GetSoundDevice();
    const uint32_t recorded = device ? device->GetRecordedBytes() : 0;
    m_meters->ShowTime(m_take.TimeOf(recorded));
    if (m_vox->TriggeredChanged()) Repaint();
    const uint32_t limit =
        m_maxTakeBytes ? m_maxTakeBytes : uint32_t(device ? device->GetMaxFileSize() : 0);
    if (device && recorded > limit) {
        m_rewButton->setEnabled(true);
        StopRecording();
        ShowMessageId(kStringRecordSizeLimit, Msg::Ok);
    }
}
