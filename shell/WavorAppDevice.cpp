// shell/WavorAppDevice.cpp — the sound device: made from the driver setting and handed to the
// program-wide transport. Replacing it stops a running playback or recording first, so the
// transport never calls a deleted device.
//
// Driver 1 (thread-driven) is CDirectSound on ALSA with the stored device names. Driver 0 asks
// for the message-driven multimedia device, which this program does not have: it gets the
// thread-driven device on the default ALSA devices instead (the setting itself is kept).
#include "WavorApp.h"

#include "SoundDeviceId.h"
#include "devices/AlsaDevice.h"
#include "document/VideoPlayback.h"
#include "engine/DebugTrace.h"
#include "engine/WaveIO.h"

void CWavorApp::StopTransport()
{
    CWaveIO& transport = CWaveIO::Transport();
    switch (transport.GetState()) {
        case CWaveIO::kStateRecording:
        case CWaveIO::kStatePlayingWhileRecording:
        case CWaveIO::kStateMonitoring:
            transport.StopCapture();
            break;
        case CWaveIO::kStatePlaying:
        case CWaveIO::kStatePaused:
            transport.Stop();
            break;
        default:
            break;
    }
}

void CWavorApp::ReleaseSoundDevice()
{
    if (!m_pSoundIO) return;
    CWaveIO& transport = CWaveIO::Transport();
    StopTransport();
    if (transport.GetSoundDevice() == m_pSoundIO.get()) transport.SetSoundDevice(nullptr);
    m_pSoundIO.reset();
}

void CWavorApp::CreateAudioDevice()
{
    // The new device is made before the old one goes, so the two are always distinct objects.
    auto device = std::make_unique<CDirectSound>();
    if (m_Globals.m_nDriverTechnology != 0) {
        device->SetInputGuid(SoundDeviceNameFromId(m_Globals.m_guidDevIn));
        device->SetOutputGuid(SoundDeviceNameFromId(m_Globals.m_guidDevOut));
        // The video documents play their sound track on the same device.
        VideoPlayback::SetSoundOutputName(SoundDeviceNameFromId(m_Globals.m_guidDevOut));
    } else {
        DebugTrace(QStringLiteral(
            "The multimedia wave device is not available: using the default ALSA device\n"));
    }
    device->SetReInitOnPlay(m_Globals.m_bReInitOnPlay);
    ReleaseSoundDevice();
    m_pSoundIO = std::move(device);
    CWaveIO& transport = CWaveIO::Transport();
    transport.SetSoundDevice(m_pSoundIO.get());
    transport.SetDriverOptions(true, m_Globals.m_nPreRollBuffs);
}
