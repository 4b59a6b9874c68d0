// shell/WavorAppRecording.cpp — recording in the application: the Record File command (the one
// record window, g_pRecordDlg), the frame's timed-recording and live-run hooks that drive it,
// the Timer Recording window, and the record window's device list over the Sound Card page's
// lists and settings.
#include "WavorApp.h"

#include "AlsaDevices.h"
#include "IoPrefs.h"
#include "MainFrame.h"
#include "SoundDeviceId.h"
#include "dialogs/record/RecordDlg.h"
#include "dialogs/record/TimerRecord.h"
#include "dialogs/record/TimerRecordThread.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

// Opens the record window and connects it to the frame's hooks and to the device list it shows.
// The hooks find the window through g_pRecordDlg, testing it before each use, while the device
// services read the driver setting on each call: value 0 selects by list position, other values by
// stored device id. InstallRecordingHooks must run before the window needs its devices, and
// EndRecording takes the services away again.
void CWavorApp::OnRecordFile()
{
    if (g_pRecordDlg) return;
    auto* window = new CRecordDlg(MainFrame());
    window->show();
}

void CWavorApp::InstallRecordingHooks(MainFrameServices& hooks)
{
    hooks.timerRecordStart = [this](const QString& path) {
        OnRecordFile();
        // Tested again because OnRecordFile returns nothing and does not assign the pointer
        // itself.
        if (g_pRecordDlg) g_pRecordDlg->RecordToFile(path);
    };
    hooks.timerRecordStop = [](bool open) {
        if (g_pRecordDlg) g_pRecordDlg->OnTimerRecordStop(open);
    };
    hooks.stopLiveRecording = [] {
        if (!g_pRecordDlg) return false;
        g_pRecordDlg->StopRecording();
        return true;
    };
    hooks.timerRecordDialog = [this] {
        CTimerRecord dialog(MainFrame());
        dialog.exec();
    };

    RecordDeviceServices services;
    services.inputDevices = [this] {
        const bool threadDriven = settings::kDriverTechnology.Read() != 0;
        QStringList texts;
        // Positions here must match those of selectedInput and chooseInput, so no entry is
        // skipped. With driver 0 the first text is replaced by the default-device string and the
        // others keep their descriptions.
        for (const SoundDeviceEntry& entry : ListAlsaDevices(true))
            texts << (!threadDriven && texts.isEmpty() ? LoadStringId(kStringDefaultAlsaDevice)
                                                       : entry.description);
        return texts;
    };
    services.selectedInput = [this]() -> int {
        if (settings::kDriverTechnology.Read() == 0) return settings::kMMERecDev.Read();
        return CIOPrefs::PositionOf(ListAlsaDevices(true), settings::kGuidDevIn.Read());
    };
    services.selectedInputName = [this] {
        if (settings::kDriverTechnology.Read() != 0)
            return SoundDeviceNameFromId(settings::kGuidDevIn.Read());
        const std::vector<SoundDeviceEntry> list = ListAlsaDevices(true);
        const int at = settings::kMMERecDev.Read();
        // A stored position may outlast its device: 2 in a list of two gives an empty name.
        return at >= 0 && at < int(list.size()) ? list[size_t(at)].name : QString();
    };
    services.chooseInput = [this](int position) {
        if (settings::kDriverTechnology.Read() == 0) {
            settings::kMMERecDev.Write(position);
        } else {
            const std::vector<SoundDeviceEntry> list = ListAlsaDevices(true);
            // A position outside the list leaves the stored id as it was, yet the audio device is
            // still created anew below.
            if (position >= 0 && position < int(list.size()))
                settings::kGuidDevIn.Write(
                    SoundDeviceIdFromName(list[position].name).value_or(COvGlobals::DeviceGuid{}));
        }
        CreateAudioDevice();
    };
    SetRecordDeviceServices(std::move(services));
}

void CWavorApp::EndRecording()
{
    CancelTimerThread();
    delete g_pRecordDlg;
    // The services hold this, so they are emptied here, after the window is gone.
    SetRecordDeviceServices({});
}
