// discs/burn/AudioBurn.h — the audio CD burn after the window's checks and conversions: the
// job the window fills, what the burning thread reports, and the thread's body. The thread
// copies the job at its start, opens the drive, checks it, sets speeds and writes the tracks
// in disc-at-once (with or without CD-Text), session-at-once or track-at-once. Every end is
// exactly one Finished report: 0 after a completed burn, 1 after any failure or a cancel.
#pragma once
#include "DiscDriveList.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

struct AUDIOCDTRACK {
    QString wavePath;  // the CD-ready wave file
    QString title;     // list column 0
    QString artist;    // list column 4
    int32_t seconds = 0;
};

// A manual-reset event: the window sets it when it has shown the writing text. It also carries
// the burn's cancel, which any thread may call: a Wait returns, the thread stops before its
// next step, and the write of the grabber the thread has attached fails.
class BurnEvent {
public:
    void Set();
    void Wait();
    bool IsSet();
    void Cancel();
    bool Cancelled();
    // The burning thread's open drive (null when released), for Cancel.
    void AttachGrabber(IDiscGrabber* grabber);

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set = false;
    bool m_cancelled = false;
    IDiscGrabber* m_grabber = nullptr;
};

enum AudioBurnMode { kBurnDaoPq = 0, kBurnDaoRawPw = 1, kBurnTao = 2, kBurnSao = 3 };

// The job's burn mode from the recording-mode setting (0 DAO, 1 SAO, 2 TAO) and CD-Text.
int AudioBurnModeOf(int recordingMode, bool writeCdText);
// The write speed of the stored index, clamped to the list; 0xFFFF (maximum) when it is empty.
uint32_t AudioBurnSpeedOf(const std::vector<SpeedEntry>& writeSpeeds, int speedIndex);
// Track gap in CD frames: seconds x 176,400 / 2,352, truncated.
int AudioBurnGapFrames(double gapSeconds);

struct AudioBurnJob {
    CDDVDINFO drive;
    int burnMode = kBurnTao;
    bool testWrite = false;
    uint32_t writeSpeed = 0xFFFF;  // KB/s
    bool powerCalibration = true;
    QString cdTextPerformer, cdTextTitle;
    std::vector<AUDIOCDTRACK> tracks;
    int gapFrames = 150;
    std::shared_ptr<BurnEvent> event;
};

// What the burning thread tells the window. Status, ReadyToWrite, AskBusy and ShowBox return
// after the window has handled them (sent); Finished is posted.
class IAudioBurnReport {
public:
    virtual ~IAudioBurnReport() = default;
    enum Kind { kStatus = 1, kPercent = 2, kError = 3 };
    virtual void Status(int kind, const QString& text, int param) = 0;  // message 0x506
    virtual void ReadyToWrite() = 0;                                    // message 0x505
    virtual void Finished(int failed) = 0;                              // message 0x504
    // The exclusive-access question (string 245); true for Yes.
    virtual bool AskNonExclusive() = 0;
    virtual void ShowBox(const QString& text) = 0;
};

// The thread's body: returns when the burn has ended and Finished was reported once.
void RunAudioBurn(AudioBurnJob job, IDiscRecorderLayer& layer, IAudioBurnReport& report);
