// discs/CdRipper.h — CCdRipper, the reading side of the CD ripper: RipTrack and the three
// workers (to a WAV file, to MP3 through the encoder library, to the sound device). A worker
// reads one track in blocks of 26 frames, three tries a block, through paranoia when jitter
// correction is on (the last blocks under 26 frames are read plainly), reports progress at most
// every 400 ms and stops after the current block when a cancel is requested. One worker at a
// time.
//
// Threads: the window's GUI thread calls everything here; the worker thread shares only the
// atomics and, until it is joined, the fields the GUI thread set before starting it. A worker
// never shows a message: its error text is shown by the GUI thread once it has been joined.
#pragma once
#include "CdAccess.h"

#include "engine/WaveMarker.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CMp3StreamIO;

// The settings a rip reads (section "CDRip" of the program's settings, and the MP3 ones).
struct CdRipOptions {
    bool jitter = false;          // "Jitter"
    bool limitSpeed = false;      // "LimitSpeed"
    int limitFactor = 4;          // "LimitFactor", 1..12
    bool overwriteFiles = false;  // "OverwriteFiles"
    bool mp3UseDll = false;       // "MP3UseDll"
    int mp3BitRate = 128;         // "MP3DefBitRate", kbit/s
    bool mp3Vbr = false;          // "MP3UseVBR"
};

class CCdRipper {
public:
    static constexpr int kFramesPerRead = 26;
    static constexpr int kReadTries = 3;
    static constexpr int kProgressIntervalMs = 400;
    static constexpr int kWaitSliceMs = 200;

    // Chooses a new name in the overwrite question's "No" branch: (start path, default suffix,
    // filter) -> the chosen path, empty on Cancel. The window installs its file dialog; without
    // one, "No" keeps the name as Cancel in the dialog would.
    using SaveChooser = std::function<QString(const QString&, const QString&, const QString&)>;

    CCdRipper();
    ~CCdRipper();  // cancels and joins a running worker
    CCdRipper(const CCdRipper&) = delete;
    CCdRipper& operator=(const CCdRipper&) = delete;

    // Rips one track (1-based) of the drive to the path and waits for it, pumping messages.
    // Returns the path really written (another one when the user renamed it in the overwrite
    // question), or empty when nothing was written: Cancel in the question, a rip already
    // running, a worker that failed (its message shown) or a failed encode.
    QString RipTrack(const QString& path, const QString& driveSource, int track);
    // Plays one track on the sound device and waits for it. False when no worker started.
    bool PlayTrack(const QString& driveSource, int track);

    // Cancel request: the worker stops after the block in progress.
    void RequestCancel() { m_bCancel.store(1); }
    bool CancelRequested() const { return m_bCancel.load() != 0; }
    void ClearCancel() { m_bCancel.store(0); }
    bool IsRipping() const { return m_bRipping.load() != 0; }
    double Progress() const { return m_dProgress.load(); }  // percent of the track, 0..100
    // Waits (pumping messages) until no worker runs and joins it.
    void WaitForWorker();

    // What the window sets before a rip.
    CdRipOptions m_options;
    bool m_bRipToMp3 = false;
    bool m_bToOneFile = false;
    QString m_strTitle, m_strArtist, m_strAlbum, m_strGenre;  // tag texts
    int m_nTrackCount = 0;  // last track number of the disc, for the encoder route's tags
    // One-file mode: one marker per ripped track (reset by the window at each Rip command).
    std::vector<WAVEMARKER> m_markers;

    // Called on the GUI thread: the status line ("Ripping track %d to file %s").
    std::function<void(const QString&)> m_onStatus;
    // Called on the worker thread with the percent done: post it, never touch a widget.
    std::function<void(int)> m_onProgress;
    SaveChooser m_chooseSaveName;

private:
    enum class Route { Wave, Mp3Library, Play };
    struct ReadJob;

    bool AskOverwrite(QString& path) const;
    bool StartWorker(Route route, const QString& driveSource, int track, const QString& output);
    QString RipThroughEncoderProgram(const QString& mp3Path, const QString& driveSource, int track);
    QString FinishMp3Library(const QString& mp3Path, int track, bool complete);
    bool WorkerFailed();  // joins; shows the worker's error; true when there was one
    void WriteTags(const QString& mp3Path, int track, int total) const;

    void RunWorker(Route route, QString driveSource, int track, QString output);
    QString ReadTrack(ReadJob& job);
    bool OpenWaveOutput(ReadJob& job);
    void Report(int32_t framesLeft, int32_t totalFrames);

    std::thread m_thread;
    std::atomic<int> m_bRipping{0};
    std::atomic<int> m_bCancel{0};
    std::atomic<double> m_dProgress{0};
    std::mutex m_mutex;                // guards m_error and m_lastTrackTotal
    std::condition_variable m_ended;   // a worker ended
    QString m_error;                   // the worker's error text, empty when none
    int m_lastTrackTotal = 0;          // last track of the table the worker read
    CMp3StreamIO* m_stream = nullptr;  // the library route's open stream, during one rip
};
