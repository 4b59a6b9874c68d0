// discs/burn/AudioBurn.cpp — the burning thread's steps, in the order the user sees them in the
// status window. A failing step reports its text, releases the drive and ends with Finished(1).
#include "AudioBurn.h"

#include "engine/PathHelpers.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

namespace {

QString AudioBurnFailureText(const char* format, const RecorderStatus& s)
{
    return QString::asprintf(format, s.code, s.status, s.text.toLocal8Bit().constData());
}

const char* AudioBurnYesNo(bool b)
{
    return b ? "Yes" : "No";
}

class AudioBurnRun {
public:
    AudioBurnRun(AudioBurnJob& job, IDiscRecorderLayer& layer, IAudioBurnReport& report)
        : m_job(job), m_layer(layer), m_report(report)
    {
    }
    void Run();

private:
    bool OpenDrive();
    bool Prepare();
    bool Write();
    bool WriteDiscAtOnce();
    bool WriteSessionAtOnce();
    bool WriteTrackAtOnce();
    // False, after the cancelled text, once the burn is cancelled.
    bool NotCancelled();
    void SendStatus(const QString& text) { m_report.Status(IAudioBurnReport::kStatus, text, 0); }
    void SendStatusId(int id) { SendStatus(LoadStringId(id)); }
    void SendError(const QString& text, int param = 0)
    {
        m_report.Status(IAudioBurnReport::kError, text, param);
    }
    bool Fail(const QString& errorText, int param = 0)
    {
        SendError(errorText, param);
        return false;
    }
    std::vector<RecorderAudioTrack> Tracks() const;
    void AnnounceTracks();
    RecorderProgress Progress();

    AudioBurnJob& m_job;
    IDiscRecorderLayer& m_layer;
    IAudioBurnReport& m_report;
    std::unique_ptr<IDiscGrabber> m_grabber;
};

void AudioBurnRun::Run()
{
    if (!OpenDrive()) {
        SendError(LoadStringId(kStringCannotCreateBurner));
        m_report.Finished(1);
        return;
    }
    m_job.event->AttachGrabber(m_grabber.get());
    const bool ok = Prepare() && NotCancelled() && Write() && NotCancelled();
    if (ok) {
        SendStatusId(kStringBurningCompleted);
        SendStatusId(kStringEject);
        m_grabber->Eject();
    }
    m_job.event->AttachGrabber(nullptr);  // no Cancel reaches the drive once it is released
    m_grabber.reset();                    // released before the window hears the end
    m_report.Finished(ok ? 0 : 1);
}

bool AudioBurnRun::NotCancelled()
{
    return !m_job.event->Cancelled() || Fail(QStringLiteral("Burning cancelled!"));
}

bool AudioBurnRun::OpenDrive()
{
    const RecorderAddress& address = m_job.drive.address;
    RecorderStatus status;
    bool exclusive = address.interfaceType == 3;
    m_grabber = m_layer.Open(address, exclusive, status);
    if (!m_grabber && exclusive && status.code == kRecorderBusyCode && m_report.AskNonExclusive())
        m_grabber = m_layer.Open(address, false, status);
    if (m_grabber) return true;
    const char* format = address.interfaceType == 1
                             ? "Create() failed, exception %ld, status %ld, text '%s'\r\n"
                         : address.interfaceType == 2
                             ? "\r\n\r\nCreateEx() failed, exception %ld, status %ld, text '%s'\r\n"
                             : "CreateExEx() failed, exception %ld, status %ld, text '%s'\r\n";
    m_report.ShowBox(AudioBurnFailureText(format, status));
    return false;
}

bool AudioBurnRun::Prepare()
{
    IDiscGrabber& g = *m_grabber;
    RecorderStatus s = g.TestUnitReady();
    if (!s.ok()) {
        m_report.ShowBox(AudioBurnFailureText(
            "TestUnitReady() failed, exception %ld, status %ld, text '%s'", s));
        return Fail(LoadStringId(kStringDriveNotReady), 1);
    }
    SendStatusId(kStringDriveReadyStartingBurn);
    SendStatus(QStringLiteral("OK!\r\nGetting BUP (Buffer Underrun Protection) support... "));
    bool enabled = false, supported = false;
    s = g.GetBup(enabled, supported);
    if (!s.ok()) {
        m_report.ShowBox(
            AudioBurnFailureText("GetBUP() failed, exception %ld, status %ld, text '%s'\r\n", s));
        return Fail(LoadStringId(kStringGetBupFailed));
    }
    SendStatusId(kStringGetBupSucceeded);
    SendStatus(
        QString::asprintf("OK!\r\nBUP (Buffer Underrun Protection) Enabled: %s, Supported: %s\r\n",
                          AudioBurnYesNo(enabled), AudioBurnYesNo(supported)));
    if (supported) {
        SendStatusId(kStringEnablingBup);
        SendStatusId(g.SetBup(true).ok() ? 151 : 148);
    }
    SendStatusId(kStringSettingBurnSpeed);
    s = g.SetSpeeds(0xFFFF, m_job.writeSpeed);
    if (!s.ok()) {
        m_report.ShowBox(AudioBurnFailureText(
            "WARNING! SetSpeeds() failed, exception %ld, status %ld, text '%s'\r\n", s));
        return Fail(LoadStringId(kStringSetSpeedsFailed));
    }
    RecorderSpeeds speeds;
    if (!g.GetSpeeds(speeds).ok()) return Fail(LoadStringId(kStringSetSpeedsFailed));
    SendStatusId(kStringBurnSpeedSet);
    if (m_job.drive.mediaCode < 4) {
        s = g.ReadAtip();
        if (!s.ok())
            SendStatus(AudioBurnFailureText(
                "\r\n\r\nWARNING! ReadATIP() failed, exception %ld, status %ld, text '%s'\r\n", s));
    }
    SendStatusId(kStringGettingTrackInfo);
    RecorderTrackInfo track;
    if (!g.TrackInfo(255, track).ok()) return Fail(LoadStringId(kStringTrackInfoFailed));
    SendStatusId(kStringTrackInfoGot);
    SendStatus(QString::asprintf(
        "OK!\r\nTrack blank: %s, NWA valid: %s, free LBs %ld, NWA %ld, track number %ld\r\n",
        AudioBurnYesNo(track.blank), AudioBurnYesNo(track.nwaValid), long(track.freeBlocks),
        long(track.nwa), long(track.trackNumber)));
    SendStatusId(kStringGettingDiscInfo);
    if (!g.DiscInfo().ok()) return Fail(LoadStringId(kStringDiscInfoFailed));
    SendStatusId(kStringDiscInfoGot);
    if (m_job.powerCalibration) {
        SendStatusId(kStringSendingOpc);
        SendStatusId(g.SendOpc().ok() ? 219 : 215);
    } else {
        SendStatus(QStringLiteral("\r\nWriting the stuff to the CD/DVD disc >>>\r\n"));
    }
    return true;
}

std::vector<RecorderAudioTrack> AudioBurnRun::Tracks() const
{
    std::vector<RecorderAudioTrack> tracks;
    for (const AUDIOCDTRACK& t : m_job.tracks) tracks.push_back({t.wavePath});
    return tracks;
}

void AudioBurnRun::AnnounceTracks()
{
    const int count = int(m_job.tracks.size());
    for (int n = 1; n <= count; ++n)
        SendStatus(QString::asprintf("\r\nProcessing file <%s>, %d file from %d file(s) total\r\n",
                                     m_job.tracks[size_t(n - 1)].wavePath.toLocal8Bit().constData(),
                                     n, count));
}

RecorderProgress AudioBurnRun::Progress()
{
    return [this](int64_t total, int64_t done) {
        if (total > 0) m_report.Status(IAudioBurnReport::kPercent, {}, int(done * 100 / total));
    };
}

bool AudioBurnRun::Write()
{
    switch (m_job.burnMode) {
        case kBurnDaoPq:
        case kBurnDaoRawPw:
            return WriteDiscAtOnce();
        case kBurnSao:
            return WriteSessionAtOnce();
        default:
            return WriteTrackAtOnce();
    }
}

bool AudioBurnRun::WriteDiscAtOnce()
{
    SendStatusId(kStringBurningData);
    const int count = int(m_job.tracks.size());
    for (int n = 1; n <= count; ++n) {
        const AUDIOCDTRACK& t = m_job.tracks[size_t(n - 1)];
        SendStatus(QString::asprintf("\r\nProcessing file <%s>, %d file from %d file(s) total\r\n",
                                     t.wavePath.toLocal8Bit().constData(), n, count));
        const RecorderStatus s = m_grabber->SetCdTextItem(n, t.title, t.artist);
        if (!s.ok())
            return Fail(QString::asprintf(
                "\r\nSetCDTextItem(%d) failed, exception %d, status %d, text '%s'", n, int(s.code),
                int(s.status), s.text.toLocal8Bit().constData()));
    }
    const RecorderStatus s0 = m_grabber->SetCdTextItem(0, m_job.cdTextPerformer, m_job.cdTextTitle);
    if (!s0.ok())
        return Fail(
            QString::asprintf("\r\nSetCDTextItem(0) failed, exception %d, status %d, text '%s'",
                              int(s0.code), int(s0.status), s0.text.toLocal8Bit().constData()));
    m_report.ReadyToWrite();
    m_job.event->Wait();
    if (!NotCancelled()) return false;
    const bool raw = m_job.burnMode == kBurnDaoRawPw;
    const RecorderStatus s = m_grabber->DiscAtOnce(Tracks(), raw, Progress());
    if (s.ok()) return true;
    if (raw)
        return Fail(AudioBurnFailureText(
            "\r\n\r\nDiscAtOnceRawPWFromFile() failed, exception %ld, status %ld, text '%s'\r\n",
            s));
    return Fail(LoadStringId(kStringBurningError));
}

bool AudioBurnRun::WriteSessionAtOnce()
{
    SendStatusId(kStringBurningData);
    AnnounceTracks();
    m_report.ReadyToWrite();
    m_job.event->Wait();
    if (!NotCancelled()) return false;
    const RecorderStatus s = m_grabber->SessionAtOnce(Tracks(), Progress());
    if (s.ok()) return true;
    return Fail(AudioBurnFailureText(
        "\r\n\r\nSessionAtOnce() failed, exception %ld, status %ld, text '%s'\r\n", s));
}

bool AudioBurnRun::WriteTrackAtOnce()
{
    for (const AUDIOCDTRACK& t : m_job.tracks) {
        if (!NotCancelled()) return false;
        // The row's marker is "%s", as in the CD burner window's track texts.
        SendStatus(LoadStringId(kStringBurningTrack)
                       .replace(QLatin1String("%s"), FileTitleOf(t.wavePath)));
        const RecorderStatus s = m_grabber->TrackAtOnce({t.wavePath}, m_job.gapFrames, Progress());
        if (!s.ok())
            return Fail(AudioBurnFailureText(
                "\r\n\r\nTrackAtOnceFromFile() failed, exception %ld, status %ld, text '%s'\r\n",
                s));
    }
    SendStatusId(kStringClosingSession);
    if (!m_grabber->CloseSession().ok()) return Fail(LoadStringId(kStringBurningError));
    return true;
}

}  // namespace

void BurnEvent::Set()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_set = true;
    }
    m_changed.notify_all();
}

void BurnEvent::Wait()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_set || m_cancelled; });
}

void BurnEvent::Cancel()
{
    {
        // Held across the grabber's Cancel: the thread cannot release the drive meanwhile.
        std::lock_guard<std::mutex> guard(m_lock);
        m_cancelled = true;
        if (m_grabber) m_grabber->Cancel();
    }
    m_changed.notify_all();
}

bool BurnEvent::Cancelled()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_cancelled;
}

void BurnEvent::AttachGrabber(IDiscGrabber* grabber)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_grabber = grabber;
    if (m_grabber && m_cancelled) m_grabber->Cancel();
}

bool BurnEvent::IsSet()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_set;
}

int AudioBurnModeOf(int recordingMode, bool writeCdText)
{
    if (recordingMode == 0) return writeCdText ? kBurnDaoRawPw : kBurnDaoPq;
    if (recordingMode == 1) return kBurnSao;
    return kBurnTao;
}

uint32_t AudioBurnSpeedOf(const std::vector<SpeedEntry>& writeSpeeds, int speedIndex)
{
    if (writeSpeeds.empty()) return 0xFFFF;
    const size_t i = std::min(size_t(std::max(0, speedIndex)), writeSpeeds.size() - 1);
    return writeSpeeds[i].speedKBs;
}

int AudioBurnGapFrames(double gapSeconds)
{
    return int(int64_t(gapSeconds * 176400.0) / 2352);
}

void RunAudioBurn(AudioBurnJob job, IDiscRecorderLayer& layer, IAudioBurnReport& report)
{
    if (!job.event) job.event = std::make_shared<BurnEvent>();
    AudioBurnRun(job, layer, report).Run();
}
