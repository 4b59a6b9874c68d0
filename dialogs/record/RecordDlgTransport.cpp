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
    if (transport.TestDeviceFormat(format) != TransportResult::Done) return false;
    m_take.SetByteRate(format.nAvgBytesPerSec);
    const WriteMode mode = m_take.Appends() ? kWriteAppend : kWriteCreate;
    if (transport.BeginRecordToFile(m_take.Name(), format, mode) != TransportResult::Done) {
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
        case CWaveIO::State::Monitoring:
            transport.SetState(CWaveIO::State::Recording);
            m_take.MarkStarted();
            Repaint();
            break;
        case CWaveIO::State::Playing:
            transport.Stop();
            break;
        case CWaveIO::State::Paused:
            m_timers->KillTimers();
            transport.StopCapture();
            QCoreApplication::processEvents();
            Repaint();
            break;
        case CWaveIO::State::Stopped: {
            m_take.EnsureName(m_bFeedThru);
            if (!OpenTake()) return;
            transport.SetState(m_bFeedThru ? CWaveIO::State::PlayingWhileRecording
                                           : CWaveIO::State::Recording);
            EnableFormatControls(false);
            Repaint();
            m_recordButton->setText(QString::fromLatin1(kRecordingText));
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
        case CWaveIO::State::Stopped:
            m_take.EnsureName(m_bFeedThru);
            if (!OpenTake()) break;
            transport.SetState(m_bFeedThru ? CWaveIO::State::PlayingWhileRecording
                                           : CWaveIO::State::Monitoring);
            EnableFormatControls(false);
            m_timers->StartTimers();
            break;
        case CWaveIO::State::Playing:
            transport.Pause();
            break;
        case CWaveIO::State::Recording:
        case CWaveIO::State::PlayingWhileRecording:
            transport.SetState(CWaveIO::State::Monitoring);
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
        case CWaveIO::State::Paused:
        case CWaveIO::State::Stopped:
        case CWaveIO::State::Monitoring:
            OnRecord();
            break;
        case CWaveIO::State::Playing:
            transport.Pause();
            Repaint();
            break;
        case CWaveIO::State::Recording:
        case CWaveIO::State::PlayingWhileRecording:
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
    const CWaveIO::State state = transport.GetState();
    if (state != CWaveIO::State::Playing && state != CWaveIO::State::Paused) {
        if (std::exchange(m_bCapturing, false)) m_take.AddRecorded(transport.GetCapturedBytes());
        if (state == CWaveIO::State::PlayingWhileRecording || m_bFeedThru) {
            g_bAbort = 1;
            transport.Stop();
            transport.SetLiveMode(0);
        }
        transport.StopCapture();
        m_timers->KillTimers();
        EnableFormatControls(true);
        m_recordButton->setText(QString::fromLatin1(kReRecordText));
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
    if (Transport().GetState() != CWaveIO::State::Stopped) return;
    m_take.Rewind();
    m_meters->ShowTime(QStringLiteral("00:00"));
}

void CRecordDlg::FastForward()
{
    if (Transport().GetState() != CWaveIO::State::Stopped || !m_take.Started()) return;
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
