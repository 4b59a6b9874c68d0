// dialogs/burn/CdBurnerBurn.cpp — "Burn CD": the checks of drive and disc, the conversion of
// every track to CD audio, and the burning thread's reports arriving on the GUI thread.
#include "CdBurner.h"

#include "BurnWindowLink.h"

#include "discs/burn/BurnerServices.h"
#include "discs/burn/RedBookConvert.h"
#include "engine/RunGlobals.h"
#include "engine/WaveFileHeader.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QComboBox>
#include <QFile>
#include <QTreeWidget>

// The thread's reports as calls on the window's thread, all posted: the window never waits for
// the thread. The exclusive-access question waits on the thread's side for the answer; the
// writing text's event is set by the window when it has shown it.
class CCdBurner::WindowReport final : public IAudioBurnReport {
public:
    WindowReport(CCdBurner* window, std::shared_ptr<BurnEvent> event)
        : m_window(window), m_link(window), m_event(std::move(event))
    {
    }
    void Status(int kind, const QString& text, int param) override
    {
        CCdBurner* window = m_window;
        m_link.Post([=] { window->OnBurnStatus(kind, text, param); });
    }
    void ReadyToWrite() override
    {
        CCdBurner* window = m_window;
        std::shared_ptr<BurnEvent> event = m_event;
        m_link.Post([window, event] { window->OnReadyToWrite(event); });
    }
    void Finished(int failed) override
    {
        CCdBurner* window = m_window;
        m_link.Post([window, failed] { window->OnBurnFinished(failed); });
    }
    bool AskNonExclusive() override
    {
        return m_link.Ask([] {
            return ShowMessage(LoadStringId(kStringDriveNotExclusive),
                               Msg::YesNo | Msg::IconWarning,
                               LoadStringId(kStringCdBurnerCaption)) == Msg::IdYes;
        });
    }
    void ShowBox(const QString& text) override
    {
        m_link.Post([text] { ShowMessage(text, Msg::Ok | Msg::IconError); });
    }
    // The window goes: a question waiting answers no, the burn stops.
    void Abandon()
    {
        m_link.Abandon();
        m_event->Cancel();
    }

private:
    CCdBurner* m_window;
    BurnWindowLink m_link;
    std::shared_ptr<BurnEvent> m_event;
};

bool CCdBurner::CheckDrive(CDDVDINFO& drive)
{
    if (!HasTarget()) {
        ShowMessageId(kStringNoRecorderSelected, Msg::Ok | Msg::IconWarning);
        return false;
    }
    QueryChosenDrive();
    drive = TakeChosenDriveRecord();  // unanswered, as the list last had it
    if (drive.mediaCode == 14) {
        ShowMessageId(kStringNoDiscInRecorder, Msg::Ok | Msg::IconWarning);
        return false;
    }
    if (!drive.nwaValid) {
        ShowMessageId(kStringMediaNotWritable);
        return false;
    }
    if (!drive.isCd && !drive.isImageFile) {
        ShowMessageId(kStringDiscNotCd, Msg::Ok | Msg::IconWarning);
        return false;
    }
    const BurnSettings settings = BurnerServices().Settings();
    const int mode = AudioBurnModeOf(settings.recordingMode, settings.writeCdText);
    struct Need {
        bool has;
        int text;
    };
    const Need needs[] = {
        {drive.daoPq, 520}, {drive.daoRawPw, 522}, {drive.tao, 521}, {drive.sao, 519}};
    if (!needs[mode].has) {
        ShowMessageId(needs[mode].text);
        return false;
    }
    return true;
}

bool CCdBurner::OnBurn()
{
    g_bAbort = 0;
    if (BurnBusy()) return false;
    CDDVDINFO drive;
    if (!CheckDrive(drive)) return false;
    const BurnSettings settings = BurnerServices().Settings();
    AudioBurnJob job;
    {
        std::lock_guard<std::mutex> guard(m_burnLock);
        job.drive = drive;
        job.burnMode = AudioBurnModeOf(settings.recordingMode, settings.writeCdText);
        job.writeSpeed = AudioBurnSpeedOf(drive.writeSpeeds, settings.speedIndex);
        job.powerCalibration = settings.powerCalibration;
        job.cdTextPerformer = m_cdTextPerformer;
        job.cdTextTitle = m_cdTextTitle;
        job.gapFrames = AudioBurnGapFrames(settings.gapSeconds);
    }
    BurnerServices().OpenProgressDlg(0, (RowCount() + 1) * 100,
                                     LoadStringId(kStringConvertingTracks), true);
    const bool converted = ConvertTracks(job.tracks);
    if (!converted || job.tracks.empty()) {
        // A failed conversion, a refused overwrite or Cancel burns nothing.
        DeleteTemps();
        BurnerServices().CloseProgressDlg();
        return false;
    }
    job.event = std::make_shared<BurnEvent>();
    BeginBurn();
    BurnerServices().CloseProgressDlg();
    BurnerServices().OpenProgressDlg(0, 100, LoadStringId(kStringPreparingCdTracks), false);
    StartBurnThread(std::move(job));
    return true;
}

bool CCdBurner::ConvertTracks(std::vector<AUDIOCDTRACK>& tracks)
{
    m_converting = true;
    bool ok = true;
    for (int row = 0; row < RowCount(); ++row) {
        BurnerServices().SetProgressDlgText(
            LoadStringId(kStringPreparingTrack).replace(QLatin1String("%s"), RowText(row, kName)));
        const QString wave = ConvertToRedBook(RowText(row, kPath), row + 1, m_temps);
        if (g_bAbort || wave.isEmpty()) {
            ok = false;
            break;
        }
        uint32_t bytes = 0;
        int channels = 0, rate = 0;
        double seconds = 0;
        wavefile::GetFileInfo(wave, bytes, channels, rate, nullptr, nullptr, true, &seconds,
                              nullptr);
        tracks.push_back({wave, RowText(row, kName), RowText(row, kArtist), int32_t(seconds)});
    }
    m_converting = false;
    return ok && !g_bAbort;
}

void CCdBurner::StartBurnThread(AudioBurnJob job)
{
    m_report = std::make_shared<WindowReport>(this, job.event);
    IAudioBurnReport* report = m_report.get();
    IDiscRecorderLayer* layer = &m_layer;
    std::lock_guard<std::mutex> guard(m_burnLock);
    m_burnThread = std::thread([job = std::move(job), layer, report]() mutable {
        RunAudioBurn(std::move(job), *layer, *report);
    });
}

void CCdBurner::CancelBurn()
{
    if (m_report) m_report->Abandon();
}

void CCdBurner::StopBurnAndWait()
{
    CancelBurn();
    if (m_burnThread.joinable()) m_burnThread.join();
    m_report.reset();
    if (!IsBurning()) return;
    // The end the thread posted is not delivered any more: the window ends the burn itself.
    DeleteTemps();
    BurnerServices().CloseProgressDlg();
    EndBurn();
}

void CCdBurner::DeleteTemps()
{
    for (const QString& t : m_temps) QFile::remove(t);
    m_temps.clear();
}

void CCdBurner::OnBurnFinished(int failed)
{
    if (!IsBurning()) return;  // a burn stopped and joined has been ended already
    if (m_burnThread.joinable()) m_burnThread.join();  // Finished is its last word
    m_report.reset();
    AnnounceBurnEnd(failed == 0, kStringCdBurned);
    DeleteTemps();
    BurnerServices().CloseProgressDlg();
    EndBurn();
    emit burnFinished(failed);
}

void CCdBurner::OnReadyToWrite(const std::shared_ptr<BurnEvent>& event)
{
    BurnerServices().SetProgressDlgText(LoadStringId(kStringWritingToCdr));
    event->Set();
}

void CCdBurner::OnBurnStatus(int kind, const QString& text, int param)
{
    if (kind == IAudioBurnReport::kPercent) {
        BurnerServices().SetProgressDlgPos(param);
        return;
    }
    BurnerServices().AddDebugText(text);
    BurnerServices().SetProgressDlgText(text);
    if (kind == IAudioBurnReport::kError && DriveCombo()->currentIndex() >= 0 && param == 1)
        ShowMessageId(kStringCdBurnerNotReady);
}
