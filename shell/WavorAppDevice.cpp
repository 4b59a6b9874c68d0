// shell/WavorAppDevice.cpp — the sound device: made from the driver setting and handed to the
// program-wide transport. Replacing it stops a running playback or recording first, so the
// transport never calls a deleted device.
//
// Driver 1 (thread-driven) is CDirectSound on ALSA with the stored device names. Driver 0 is
// the message-driven CMMEAudio: its done messages go to the main frame, which hands them back;
// the stored list positions pick the Sound Card page's entries (0, the mapper, is ALSA's default).
#include "WavorApp.h"

#include "AlsaDevices.h"
#include "MainFrame.h"
#include "SoundDeviceId.h"
#include "devices/AlsaDevice.h"
#include "devices/AlsaEventLoopDevice.h"
#include "devices/video/VideoPlayback.h"
#include "engine/WaveIO.h"

namespace {

// The ALSA names behind the device indices 0, 1, ...: the list without its default entry.
QStringList DeviceNamesAfterDefault(bool capture)
{
    QStringList names;
    const std::vector<SoundDeviceEntry> list = ListAlsaDevices(capture);
    for (size_t i = 1; i < list.size(); ++i) names << list[i].name;
    return names;
}

}  // namespace

void CWavorApp::StopTransport()
{
    CWaveIO& transport = CWaveIO::Transport();
    switch (transport.GetState()) {
        case CWaveIO::State::Recording:
        case CWaveIO::State::PlayingWhileRecording:
        case CWaveIO::State::Monitoring:
            transport.StopCapture();
            break;
        case CWaveIO::State::Playing:
        case CWaveIO::State::Paused:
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
    if (transport.Links().GetSoundDevice() == m_pSoundIO.get())
        transport.Links().SetSoundDevice(nullptr);
    m_pSoundIO.reset();
}

std::unique_ptr<CSoundIO> CWavorApp::MakeSoundDevice() const
{
    using namespace settings;
    if (kDriverTechnology.Read() != 0) {
        auto device = std::make_unique<CDirectSound>();
        const QString output = SoundDeviceNameFromId(kGuidDevOut.Read());
        device->SetInputGuid(SoundDeviceNameFromId(kGuidDevIn.Read()));
        device->SetOutputGuid(output);
        // The video documents play their sound track on the same device.
        VideoPlayback::SetSoundOutputName(output);
        return device;
    }
    auto device = std::make_unique<CMMEAudio>();
    device->SetDeviceNames(DeviceNamesAfterDefault(false), DeviceNamesAfterDefault(true));
    device->SetCallbackWindow(GetMainFrame());
    const int output = kMMEPlayDev.Read() - 1;
    device->SetInputDevice(kMMERecDev.Read() - 1);
    device->SetOutputDevice(output);
    const QStringList outputs = DeviceNamesAfterDefault(false);
    VideoPlayback::SetSoundOutputName(output >= 0 && output < outputs.size() ? outputs[output]
                                                                             : QString());
    return device;
}

void CWavorApp::CreateAudioDevice()
{
    // The new device is made before the old one goes, so the two are always distinct objects.
    std::unique_ptr<CSoundIO> device = MakeSoundDevice();
    device->SetReInitOnPlay(settings::kReInitDSPlay.Read());
    ReleaseSoundDevice();
    m_pSoundIO = std::move(device);
    CWaveIO& transport = CWaveIO::Transport();
    transport.Links().SetSoundDevice(m_pSoundIO.get());
    transport.Links().SetDriverOptions(settings::kDriverTechnology.Read() != 0,
                                       settings::kPreRollBuffs.Read());
}
