// discs/CdRipper.cpp — RipTrack, the overwrite question, the encoder routes and the workers.
#include "CdRipper.h"

#include "CdRipNames.h"
#include "RipErrorText.h"

#include "engine/RunGlobals.h"
#include "engine/SoundIO.h"
#include "engine/SystemInfo.h"
#include "engine/TempNames.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveErrors.h"
#include "engine/WaveIO.h"
#include "engine/codecs/Id3TagFile.h"
#include "engine/codecs/Mp3EncoderProgram.h"
#include "engine/codecs/Mp3StreamIO.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"
#include "platform/riff/RiffFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>

namespace {

// Rips or plays one CD track at a time on a worker thread while the GUI thread waits and keeps
// pumping messages. RipTrack and PlayTrack choose a route, StartWorker launches RunWorker, and
// ReadTrack opens the drive, finds the track in the table and moves its frames block by block to
// the wave file, the encoder stream or the sound device. The error text and track total come back
// under m_mutex, and WorkerFailed joins the thread before showing an error. A cancel request
// outlives the rip: no route clears it, so the caller uses ClearCancel before starting again.
constexpr int kWaveBufferLength = 4096;
// At 44,100 sample frames a second this is about 0.74 seconds of sound.
constexpr int kPlayBufferFrames = 32768;
constexpr int kMaxMarkers = kMaxWaveMarkers;

// One tick count for every worker: a report is due when 400 ms have passed since the last.
std::atomic<int64_t> g_lastRipReportMs{0};

int64_t RipNowMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, which would hold back or hurry
    // the reports.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

WAVEFORMATEX CdAudioFormat()
{
    WAVEFORMATEX format;
    format.wFormatTag = kWaveFormatPcm;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.nAvgBytesPerSec = 176400;
    // 2 channels of 2 bytes each; 44,100 × 4 gives the 176,400 bytes a second above.
    format.nBlockAlign = 4;
    format.wBitsPerSample = 16;
    return format;
}

// The average byte rate is not compared, as it follows from the sample rate and the block size.
bool IsCdAudioFormat(const WAVEFORMATEX& f)
{
    const WAVEFORMATEX cd = CdAudioFormat();
    return f.wFormatTag == cd.wFormatTag && f.nChannels == cd.nChannels &&
           f.nSamplesPerSec == cd.nSamplesPerSec && f.wBitsPerSample == cd.wBitsPerSample &&
           f.nBlockAlign == cd.nBlockAlign;
}

}  // namespace

// What one worker holds while it reads: the drive, the table, the read buffer and its output.
struct CCdRipper::ReadJob {
    Route route = Route::Wave;
    QString driveSource;
    int track = 0;
    QString output;
    std::unique_ptr<CCdHandle> handle;
    CdToc toc;
    std::vector<uint8_t> data;
    std::unique_ptr<CWaveBuffer> wave;  // the WAV file, or the play buffer
    // Set once the transport has started; only then does RunWorker drain and stop the device.
    bool playing = false;
};

CCdRipper::CCdRipper() = default;

CCdRipper::~CCdRipper()
{
    // The request comes first, so the join waits for the block in progress and not for the rest of
    // the track. Destroying a thread that is still joinable would end the program.
    RequestCancel();
    if (m_thread.joinable()) m_thread.join();
}

void CCdRipper::WaitForWorker()
{
    while (IsRipping()) {
        PumpMessages();
        std::unique_lock lock(m_mutex);
        // The worker's notification ends this wait early; otherwise it lasts one slice, so the
        // window is served about five times a second.
        m_ended.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs),
                         [this] { return !IsRipping(); });
    }
    if (m_thread.joinable()) m_thread.join();
    // Handles what the worker posted between the last pump and its end.
    PumpMessages();
}

bool CCdRipper::WorkerFailed()
{
    WaitForWorker();
    QString error;
    {
        // The text is moved out and the lock released before the message box opens, so no lock is
        // held while the user reads it. The swap also leaves m_error empty, so an error is shown
        // once.
        std::lock_guard lock(m_mutex);
        error.swap(m_error);
    }
    if (error.isEmpty()) return false;
    ShowMessage(error, Msg::Ok);
    return true;
}

bool CCdRipper::AskOverwrite(QString& path) const
{
    const QFileInfo info(path);
    // A file that is missing or cannot be read and written raises no question; opening the output
    // decides what happens to it.
    if (!info.exists() || !info.isReadable() || !info.isWritable()) return true;
    // One-file mode appends to the file, so asking before each track would make no sense.
    if (m_options.overwriteFiles || m_bToOneFile) return true;
    const int answer = ShowMessage(FormatString1(LoadStringId(kStringAskOverwriteOrRename), path),
                                   Msg::YesNoCancel | Msg::IconQuestion,
                                   LoadStringId(kStringOverwriteFileCaption));
    if (answer == Msg::IdCancel) return false;
    if (answer == Msg::IdNo && m_chooseSaveName) {
        const bool mp3 = m_bRipToMp3;
        const QString chosen = m_chooseSaveName(
            QDir::cleanPath(path), mp3 ? QStringLiteral("mp3") : QStringLiteral("wav"),
            mp3 ? QStringLiteral("Mp3 File (*.mp3);;All files (*)")
                : QStringLiteral("Wave File (*.wav);;All files (*)"));
        if (!chosen.isEmpty()) path = AbsoluteCleanPath(chosen);
    }
    return true;
}

QString CCdRipper::RipTrack(const QString& requestedPath, const QString& driveSource, int track)
{
    if (IsRipping()) {
        ShowMessageId(kStringRipRunning);
        return {};
    }
    QString path = AbsoluteCleanPath(requestedPath);
    // The question may put another name into path, so everything below uses path and not
    // requestedPath.
    if (!AskOverwrite(path)) return {};
    if (m_onStatus)
        m_onStatus(QStringLiteral("Ripping track %1 to file %2")
                       .arg(track)
                       .arg(QFileInfo(path).fileName()));
    if (m_bRipToMp3 && !m_options.mp3UseDll)
        return RipThroughEncoderProgram(path, driveSource, track);
    if (!m_bRipToMp3) {
        if (!StartWorker(Route::Wave, driveSource, track, path)) return {};
        // A cancel is no error here: the path comes back although the file holds only the blocks
        // read so far. Callers that need a whole track check CancelRequested too.
        return WorkerFailed() ? QString() : path;
    }
    // The encoder library: bound and opened here, where its messages may be shown.
    CMp3StreamIO stream;
    if (!stream.LoadEncoder()) return {};
    stream.SetOptions(m_options.mp3BitRate, false, m_options.mp3Vbr, 5);
    if (!stream.OpenStream(CdAudioFormat(), path)) return {};  // the stream told the user
    // The worker writes through this pointer to a local object. That holds because WorkerFailed
    // joins the thread before the stream goes out of scope; do not return between StartWorker and
    // that join.
    m_stream = &stream;
    if (!StartWorker(Route::Mp3Library, driveSource, track, path)) {
        m_stream = nullptr;
        stream.Discard();
        return {};
    }
    const bool failed = WorkerFailed();
    m_stream = nullptr;
    // A failed or cancelled rip leaves the file that was there: its partial MP3 is dropped.
    if (failed || CancelRequested()) {
        stream.Discard();
        return {};
    }
    // Closing comes before tagging, so the tags go into a finished file; the result of the close
    // decides whether the rip counts as complete.
    return FinishMp3Library(path, track, stream.CloseStream());
}

QString CCdRipper::FinishMp3Library(const QString& mp3Path, int track, bool complete)
{
    if (!complete) return {};
    int total;
    {
        std::lock_guard lock(m_mutex);
        // This is the last track number in the table the worker read, so this route does not
        // depend on m_nTrackCount being set.
        total = m_lastTrackTotal;
    }
    WriteTags(mp3Path, track, total);
    return mp3Path;
}

QString CCdRipper::RipThroughEncoderProgram(const QString& mp3Path, const QString& driveSource,
                                            int track)
{
    const QString wave = MakeTempWaveName({TempFileKind::Copy, {}});  // ripped again at will
    if (wave.isEmpty()) return {};
    // The first step is an ordinary wave rip into the temporary file; the encoder runs on the GUI
    // thread after the worker has been joined.
    if (!StartWorker(Route::Wave, driveSource, track, wave)) return {};
    if (WorkerFailed() || CancelRequested()) return {};  // the temporary wave stays
    const EncoderCommand command =
        BuildEncoderCommandLine(wave, mp3Path, m_options.mp3BitRate, 0, m_options.mp3Vbr);
    if (RunMp3EncoderProgram(command) != 0) {
        // The audio is not lost: the ripped wave stays where the user is told, and no further
        // track is ripped.
        ShowMessage(LoadStringId(kStringRipEncoderFailed).arg(mp3Path, wave),
                    Msg::Ok | Msg::IconError);
        RequestCancel();
        return {};
    }
    // Tags go only to a name ending in mp3, in either case: "a.MP3" is tagged, "a.ogg" is not.
    if (QFileInfo(mp3Path).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0)
        WriteTags(mp3Path, track, m_nTrackCount);
    // Reached only after the encoder returned 0, so the wave is deleted only once it is no longer
    // needed.
    QFile::remove(wave);
    return command.destination.isEmpty() ? mp3Path : command.destination;
}

void CCdRipper::WriteTags(const QString& mp3Path, int track, int total) const
{
    Id3TagTexts texts;
    texts.title = m_strTitle;
    texts.artist = m_strArtist;
    texts.album = m_strAlbum;
    texts.genre = m_strGenre;
    texts.track = track;
    texts.trackTotal = total;
    // The outcome of the tagging does not reach the caller, so the path of the encoded file is
    // returned either way.
    CId3TagFile::Write(mp3Path, texts);
}

bool CCdRipper::PlayTrack(const QString& driveSource, int track)
{
    if (IsRipping()) {
        ShowMessageId(kStringRipRunning);
        return false;
    }
    if (!StartWorker(Route::Play, driveSource, track, QString())) return false;
    // The play worker's errors are shown; it does not stop the playing of further tracks (it
    // never sets the cancel request: a cancel here is the user's Stop or Close, and stays).
    WorkerFailed();
    // True means that a worker ran, even if it ended with an error that has been shown.
    return true;
}

bool CCdRipper::StartWorker(Route route, const QString& driveSource, int track,
                            const QString& output)
{
    // A finished thread stays joinable until joined, and assigning a new thread over a joinable
    // one ends the program.
    if (m_thread.joinable()) m_thread.join();
    m_dProgress.store(0);
    {
        std::lock_guard lock(m_mutex);
        m_error.clear();
        m_lastTrackTotal = 0;
    }
    // Set before the thread exists. Set afterwards, it could overwrite the 0 of a worker that
    // ended at once, and WaitForWorker would then never return.
    m_bRipping.store(1);
    try {
        // The thread gets its own copies of the strings, so the caller's may go away.
        m_thread = std::thread(&CCdRipper::RunWorker, this, route, driveSource, track, output);
    } catch (const std::system_error&) {
        // Without this reset every later rip would be refused as already running.
        m_bRipping.store(0);
        ShowMessageId(kStringCannotStartRip);
        return false;
    }
    return true;
}

void CCdRipper::RunWorker(Route route, QString driveSource, int track, QString output)
{
    ReadJob job;
    job.route = route;
    job.driveSource = std::move(driveSource);
    job.track = track;
    job.output = std::move(output);
    const QString error = ReadTrack(job);
    // End of a worker, also after an error: the output is closed with what was written.
    if (job.wave && job.route == Route::Wave) {
        job.wave->CloseChunks(riff::kDirty);
        job.wave->Close();
    }
    if (job.playing) {
        // The last blocks are still in the device: let them be heard unless a stop came.
        while (error.isEmpty() && !CancelRequested() && CWaveIO::Transport().IsPlayingOrRecording())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The transport still points to the job's buffer, so it is stopped and detached before
        // job.wave is released below.
        CWaveIO::Transport().Stop();
        CWaveIO::Transport().SetBuffer(nullptr);
    }
    // Puts the drive back to full speed while the handle is still open; playing never changed the
    // speed.
    if (job.handle && job.route != Route::Play) job.handle->SetSpeed(0);
    job.handle.reset();
    job.wave.reset();
    {
        std::lock_guard lock(m_mutex);
        m_error = error;
        // Stays 0 when the table could not be read.
        m_lastTrackTotal = job.toc.lastTrack;
    }
    // The rip workers stop the remaining tracks after an error; the play worker does not.
    if (!error.isEmpty() && route != Route::Play) RequestCancel();
    {
        std::lock_guard lock(m_mutex);
        // Cleared last, after the error and the cancel request are in place, since the waiting
        // thread goes on as soon as it sees 0. Changing it under the mutex keeps the notification
        // from falling between the waiter's check and its sleep.
        m_bRipping.store(0);
    }
    m_ended.notify_all();
}

bool CCdRipper::OpenWaveOutput(ReadJob& job)
{
    job.wave = std::make_unique<CWaveBuffer>(kWaveBufferLength, kWaveBufferLength);
    WAVEFORMATEX format = CdAudioFormat();
    // One-file mode adds this track behind the earlier ones; otherwise the file is made new.
    const int mode = (m_bToOneFile ? kWriteAppend : kWriteCreate) | kWriteUnbuffered;
    if (job.wave->OpenForWrite(job.output, format, mode) != kWaveOk) {
        job.wave.reset();
        return false;
    }
    if (!IsCdAudioFormat(job.wave->GetWaveFormat())) {
        job.wave->Close();  // another format: nothing is appended to it
        job.wave.reset();
        return false;
    }
    // Tracks beyond the marker limit are still ripped, just without a marker.
    if (m_bToOneFile && int(m_markers.size()) < kMaxMarkers) {
        WAVEMARKER marker;
        // Taken before the first block of this track is written, so the marker stands at its
        // start.
        marker.position = int32_t(job.wave->Writer().GetBytesWritten());
        const QByteArray label = RipMarkerLabel(m_strTitle);
        std::memcpy(marker.label, label.constData(), size_t(label.size()));
        m_markers.push_back(marker);
    }
    return true;
}

QString CCdRipper::ReadTrack(ReadJob& job)
{
    job.handle = CCdHandle::Open(job.driveSource);
    if (!job.handle) return LoadStringId(kStringNoCdHandle);
    if (job.route != Route::Play)
        job.handle->SetSpeed(m_options.limitSpeed ? m_options.limitFactor : 0);
    // The track must be in the table, so the pointers taken from Track() below are not null.
    if (!job.handle->ReadToc(job.toc) || !job.toc.Track(job.track))
        return LoadStringId(kStringTocReadError);
    const int32_t start = job.toc.Track(job.track)->lsn;
    // With 0 frames the loop below does not run and the track ends without an error.
    const int32_t total = job.toc.TrackFrames(job.track);
    try {
        // One block is 26 × 2,352 = 61,152 bytes; the same memory serves every block.
        job.data.assign(size_t(kFramesPerRead) * kCdFrameBytes, 0);
    } catch (const std::bad_alloc&) {
        return LoadStringId(kStringTrackBufferError);
    }
    if (job.route == Route::Wave && !OpenWaveOutput(job))
        return LoadStringId(kStringFileCreationError);
    if (job.route == Route::Play) {
        const WAVEFORMATEX format = CdAudioFormat();
        job.wave = std::make_unique<CWaveBuffer>(kFramesPerRead * kCdFrameBytes, kWaveBufferLength);
        job.wave->SetFormat(format);
        job.wave->SetOutputMode(kOutputPlay);
        job.wave->SetBlockOutput(&CWaveIO::Transport());
        g_bAbort = 0;
        if (CSoundIO* device = CWaveIO::Transport().Links().GetSoundDevice())
            device->SetBufferFrames(kPlayBufferFrames);
        // The length is announced in bytes: 18,000 frames, four minutes, are 42,336,000.
        if (CWaveIO::Transport().StartBlockPlayback(uint32_t(total) * kCdFrameBytes,
                                                    job.wave.get()) != TransportResult::Done)
            return LoadStringId(kStringFileCreationError);
        job.playing = true;
    }

    // Paranoia reads audio only: a data track's sectors are read plainly, as they stand.
    bool jitter = m_options.jitter && !job.toc.Track(job.track)->data;
    int32_t lsn = start;
    int32_t left = total;
    while (left > 0 && !CancelRequested()) {
        const int frames = int(std::min<int32_t>(kFramesPerRead, left));
        // A track of 60 frames is read as 26, 26 and 8; only the last block goes without paranoia.
        if (left < kFramesPerRead) jitter = false;  // paranoia's overlap needs a whole block
        if (job.route == Route::Wave) std::fill(job.data.begin(), job.data.end(), 0);
        bool read = false;
        // Each try reads the same block again from its first frame. If all three fail, the error
        // text describes the last one.
        for (int attempt = 0; attempt < kReadTries && !read; ++attempt)
            read = jitter ? job.handle->ReadAudioParanoia(lsn, frames, job.data.data())
                          : job.handle->ReadAudio(lsn, frames, job.data.data());
        if (!read)
            return QString::asprintf("Error at %d ", int(lsn)) +
                   AspiErrorText(job.handle->LastError(), job.handle->LastAspiStatus()) +
                   QLatin1Char('\n');
        const int bytes = frames * kCdFrameBytes;
        switch (job.route) {
            case Route::Wave:
                if (job.wave->WriteRaw(job.data.data(), bytes) != bytes)
                    return LoadStringId(kStringFileCreationError);
                break;
            case Route::Mp3Library:
                m_stream->WriteSamples(reinterpret_cast<const int16_t*>(job.data.data()), bytes);
                break;
            case Route::Play:
                job.wave->LoadRaw(job.data.data(), bytes, 0);
                // The second argument is true for the last block of the track.
                CWaveIO::Transport().SubmitBlock(job.wave.get(), left == frames);
                // The one buffer is filled again for the next block, so both positions go back to
                // its start.
                job.wave->ResetWritePosition();
                job.wave->ResetReadPosition();
                break;
        }
        lsn += frames;
        left -= frames;
        if (job.route != Route::Play || !CancelRequested()) Report(left, total);
    }
    // A cancelled read also ends here with an empty text; callers tell it from a finished one by
    // CancelRequested.
    return {};
}

void CCdRipper::Report(int32_t framesLeft, int32_t totalFrames)
{
    const int64_t now = RipNowMs();
    int64_t last = g_lastRipReportMs.load();
    // The end of a track passes both checks, so 100 percent is reported even right after another
    // report.
    if (now - last <= kProgressIntervalMs && framesLeft > 0) return;
    // If another thread has stored a newer time since the load, that thread makes the report and
    // this one is dropped.
    if (!g_lastRipReportMs.compare_exchange_strong(last, now) && framesLeft > 0) return;
    // With 34 of 60 frames left this is 43.3, handed on as 43.
    const double percent =
        totalFrames > 0 ? double(totalFrames - framesLeft) / totalFrames * 100 : 100;
    m_dProgress.store(percent);
    if (m_onProgress) m_onProgress(int(percent));
}
