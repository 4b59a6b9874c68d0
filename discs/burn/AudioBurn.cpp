// discs/burn/AudioBurn.cpp — the burning thread's steps, in the order the user sees them in the
// status window. A failing step reports its text, releases the drive and ends with Finished(1).
#include "AudioBurn.h"

#include "engine/PathHelpers.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

namespace {

// A drive call's failure text (a row with %1 exception, %2 status, %3 the drive's own words).
QString AudioBurnFailureText(int id, const RecorderStatus& s)
{
    // The three strings go in through one arg call, which fills all markers in a single pass; a
    // "%1" inside the drive's own words is therefore left alone. Chained calls would replace it.
    return LoadStringId(id).arg(QString::number(s.code), QString::number(s.status), s.text);
}

// A CD-Text item's failure text; item 0 is the disc's own.
QString AudioBurnCdTextFailureText(int item, const RecorderStatus& s)
{
    return LoadStringId(kStringSetCdTextItemException)
        .arg(QString::number(item), QString::number(s.code), QString::number(s.status), s.text);
}

QString AudioBurnYesNo(bool b)
{
    return LoadStringId(b ? kStringYes : kStringNo);
}

// One burn from opening the drive to releasing it. It keeps references to the job, the layer and
// the report, so all three must outlive Run, and it alone owns the grabber; the event only borrows
// a pointer to it.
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
    // Returns false so that a step can report its error and end in one statement.
    bool Fail(const QString& errorText, int param = 0)
    {
        SendError(errorText, param);
        return false;
    }
    std::vector<RecorderAudioTrack> Tracks() const;
    void AnnounceTrack(int n);
    void AnnounceTracks();
    RecorderProgress Progress();

    AudioBurnJob& m_job;
    IDiscRecorderLayer& m_layer;
    IAudioBurnReport& m_report;
    std::unique_ptr<IDiscGrabber> m_grabber;
};

// Once the drive is open, the steps are chained with &&, so the first failure skips the rest, yet
// the release and Finished still follow. Each path calls Finished exactly once, as the last
// report.
void AudioBurnRun::Run()
{
    if (!OpenDrive()) {
        SendError(LoadStringId(kStringCannotCreateBurner));
        m_report.Finished(1);
        return;
    }
    // If Cancel came while the drive was being opened, attaching passes it to the grabber at once.
    m_job.event->AttachGrabber(m_grabber.get());
    // The last check makes a burn cancelled during its final write end as cancelled, even when the
    // write itself returned success.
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
    // Fail runs only when the burn is cancelled; it sends the text and supplies the false.
    return !m_job.event->Cancelled() || Fail(LoadStringId(kStringBurningCancelled));
}

bool AudioBurnRun::OpenDrive()
{
    const RecorderAddress& address = m_job.drive.address;
    RecorderStatus status;
    bool exclusive = address.interfaceType == 3;
    m_grabber = m_layer.Open(address, exclusive, status);
    // The second, non-exclusive attempt needs all of these: the first one was exclusive, the drive
    // was reported busy, and the user agreed. `status` then holds the second attempt's result,
    // which the failure box shows.
    if (!m_grabber && exclusive && status.code == kRecorderBusyCode && m_report.AskNonExclusive())
        m_grabber = m_layer.Open(address, false, status);
    if (m_grabber) return true;
    const int id = address.interfaceType == 1   ? kStringCreateException
                   : address.interfaceType == 2 ? kStringCreateExException
                                                : kStringCreateExExException;
    m_report.ShowBox(AudioBurnFailureText(id, status));
    return false;
}

// Brings the drive to the point of writing. Readiness, the BUP query, the speeds, the track info
// and the disc info must succeed; enabling BUP, reading the ATIP and the power calibration only
// log a failure, and the burn goes on.
bool AudioBurnRun::Prepare()
{
    IDiscGrabber& g = *m_grabber;
    RecorderStatus s = g.TestUnitReady();
    if (!s.ok()) {
        m_report.ShowBox(AudioBurnFailureText(kStringTestUnitReadyException, s));
        // The only error here sent with parameter 1; the others send 0.
        return Fail(LoadStringId(kStringDriveNotReady), 1);
    }
    SendStatusId(kStringDriveReadyStartingBurn);
    SendStatusId(kStringGettingBupSupport);
    bool enabled = false, supported = false;
    s = g.GetBup(enabled, supported);
    if (!s.ok()) {
        m_report.ShowBox(AudioBurnFailureText(kStringGetBupException, s));
        return Fail(LoadStringId(kStringGetBupFailed));
    }
    SendStatusId(kStringGetBupSucceeded);
    SendStatus(
        LoadStringId(kStringBupState).arg(AudioBurnYesNo(enabled), AudioBurnYesNo(supported)));
    if (supported) {
        SendStatusId(kStringEnablingBup);
        SendStatusId(g.SetBup(true).ok() ? kStringBupEnabled : kStringEnablingBupFailed);
    }
    SendStatusId(kStringSettingBurnSpeed);
    s = g.SetSpeeds(0xFFFF, m_job.writeSpeed);
    if (!s.ok()) {
        m_report.ShowBox(AudioBurnFailureText(kStringSetSpeedsException, s));
        return Fail(LoadStringId(kStringSetSpeedsFailed));
    }
    RecorderSpeeds speeds;
    if (!g.GetSpeeds(speeds).ok()) return Fail(LoadStringId(kStringSetSpeedsFailed));
    SendStatusId(kStringBurnSpeedSet);
    if (m_job.drive.mediaCode < 4) {
        s = g.ReadAtip();
        if (!s.ok()) SendStatus(AudioBurnFailureText(kStringReadAtipException, s));
    }
    SendStatusId(kStringGettingTrackInfo);
    RecorderTrackInfo track;
    if (!g.TrackInfo(255, track).ok()) return Fail(LoadStringId(kStringTrackInfoFailed));
    SendStatusId(kStringTrackInfoGot);
    SendStatus(LoadStringId(kStringTrackInfoLine)
                   .arg(AudioBurnYesNo(track.blank), AudioBurnYesNo(track.nwaValid),
                        QString::number(track.freeBlocks), QString::number(track.nwa),
                        QString::number(track.trackNumber)));
    SendStatusId(kStringGettingDiscInfo);
    if (!g.DiscInfo().ok()) return Fail(LoadStringId(kStringDiscInfoFailed));
    SendStatusId(kStringDiscInfoGot);
    if (m_job.powerCalibration) {
        SendStatusId(kStringSendingOpc);
        SendStatusId(g.SendOpc().ok() ? kStringOpcSent : kStringSendingOpcFailed);
    } else {
        SendStatusId(kStringWritingToDisc);
    }
    return true;
}

// Copies just the wave paths, in job order; titles and artists reach the drive separately, through
// SetCdTextItem.
std::vector<RecorderAudioTrack> AudioBurnRun::Tracks() const
{
    std::vector<RecorderAudioTrack> tracks;
    for (const AUDIOCDTRACK& t : m_job.tracks) tracks.push_back({t.wavePath});
    return tracks;
}

// The log line of the n-th track (from 1) of the job.
void AudioBurnRun::AnnounceTrack(int n)
{
    SendStatus(LoadStringId(kStringProcessingFile)
                   .arg(m_job.tracks[size_t(n - 1)].wavePath, QString::number(n),
                        QString::number(m_job.tracks.size())));
}

void AudioBurnRun::AnnounceTracks()
{
    for (int n = 1; n <= int(m_job.tracks.size()); ++n) AnnounceTrack(n);
}

RecorderProgress AudioBurnRun::Progress()
{
    // The callback captures this object, so it must not be called after Run has ended.
    return [this](int64_t total, int64_t done) {
        // Multiplying before dividing keeps the fraction: 1 of 3 gives 33, where dividing first
        // would give 0. A total of zero sends nothing, which also avoids dividing by it.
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

// All CD-Text is handed over before the write starts, and one refused item ends the burn with the
// disc still unwritten. Tracks use items 1 to count, the disc itself item 0.
bool AudioBurnRun::WriteDiscAtOnce()
{
    SendStatusId(kStringBurningData);
    const int count = int(m_job.tracks.size());
    for (int n = 1; n <= count; ++n) {
        const AUDIOCDTRACK& t = m_job.tracks[size_t(n - 1)];
        AnnounceTrack(n);
        const RecorderStatus s = m_grabber->SetCdTextItem(n, t.title, t.artist);
        if (!s.ok()) return Fail(AudioBurnCdTextFailureText(n, s));
    }
    const RecorderStatus s0 = m_grabber->SetCdTextItem(0, m_job.cdTextPerformer, m_job.cdTextTitle);
    if (!s0.ok()) return Fail(AudioBurnCdTextFailureText(0, s0));
    m_report.ReadyToWrite();
    // Blocks until the window calls Set or Cancel. Wait returns for both, so the check that
    // follows is what keeps a cancelled burn from starting to write.
    m_job.event->Wait();
    if (!NotCancelled()) return false;
    const bool raw = m_job.burnMode == kBurnDaoRawPw;
    const RecorderStatus s = m_grabber->DiscAtOnce(Tracks(), raw, Progress());
    if (s.ok()) return true;
    if (raw) return Fail(AudioBurnFailureText(kStringDiscAtOnceRawPwException, s));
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
    return Fail(AudioBurnFailureText(kStringSessionAtOnceException, s));
}

// Unlike the two other modes, this one starts without waiting for the event. Cancel is looked at
// before each track, and a cancel or a failed track returns before the session is closed.
bool AudioBurnRun::WriteTrackAtOnce()
{
    for (const AUDIOCDTRACK& t : m_job.tracks) {
        if (!NotCancelled()) return false;
        // The row's marker is "%s", as in the CD burner window's track texts.
        SendStatus(LoadStringId(kStringBurningTrack)
                       .replace(QLatin1String("%s"), FileTitleOf(t.wavePath)));
        const RecorderStatus s = m_grabber->TrackAtOnce({t.wavePath}, m_job.gapFrames, Progress());
        if (!s.ok()) return Fail(AudioBurnFailureText(kStringTrackAtOnceException, s));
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
        // The flag is never cleared, so a Set that comes before Wait is not lost: Wait then
        // returns at once.
        m_set = true;
    }
    m_changed.notify_all();
}

void BurnEvent::Wait()
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The condition is tested before sleeping and after each wake-up, which covers early calls and
    // spurious wake-ups alike.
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

// Together with Cancel this works in either order: a cancel after attaching reaches the grabber
// there, an earlier one is passed on here. Detaching with null takes the same lock, so it waits
// until a running Cancel has finished with the grabber.
void BurnEvent::AttachGrabber(IDiscGrabber* grabber)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_grabber = grabber;
    if (m_grabber && m_cancelled) m_grabber->Cancel();
}

// Tells only whether Set was called; a cancelled event that was never set gives false.
bool BurnEvent::IsSet()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_set;
}

// The CD-Text choice matters for recording mode 0 alone; mode 1 ignores it, and any other value
// means track at once.
int AudioBurnModeOf(int recordingMode, bool writeCdText)
{
    if (recordingMode == 0) return writeCdText ? kBurnDaoRawPw : kBurnDaoPq;
    if (recordingMode == 1) return kBurnSao;
    return kBurnTao;
}

uint32_t AudioBurnSpeedOf(const std::vector<SpeedEntry>& writeSpeeds, int speedIndex)
{
    // Must come first: on an empty list, size() - 1 below would wrap round to a huge index.
    if (writeSpeeds.empty()) return 0xFFFF;
    // Clamps the index to the list: with three speeds, -1 gives entry 0 and 7 gives entry 2.
    const size_t i = std::min(size_t(std::max(0, speedIndex)), writeSpeeds.size() - 1);
    return writeSpeeds[i].speedKBs;
}

int AudioBurnGapFrames(double gapSeconds)
{
    // CD audio has 176400 bytes a second and 2352 bytes a frame: 2.0 seconds are 352800 bytes, or
    // 150 frames. A part of a frame is dropped, so 0.01 seconds give 0.
    return int(int64_t(gapSeconds * 176400.0) / 2352);
}

// The job is taken by value, so the run works on its own copy, which lives until Run returns. The
// event is shared, which lets another thread holding it call Set or Cancel meanwhile.
void RunAudioBurn(AudioBurnJob job, IDiscRecorderLayer& layer, IAudioBurnReport& report)
{
    // The run uses the event without testing for null, so a job that comes without one gets its
    // own here.
    if (!job.event) job.event = std::make_shared<BurnEvent>();
    AudioBurnRun(job, layer, report).Run();
}
