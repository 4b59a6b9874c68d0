// discs/CdAccess.h — the CD-access layer the ripper reads through, over libcdio and
// libcdio-paranoia: the drive list (libcdio's drives, then the BIN/CUE images a test names),
// one handle per operation, the table of contents as LSNs, audio reads of whole 2,352-byte
// frames with or without paranoia's jitter correction, the read speed, and the last failure
// as the ripper's error codes (RipErrorText.h). One handle is used by one thread at a time;
// handles of one drive may live on several threads.
#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

inline constexpr int kCdFrameBytes = 2352;  // one frame: 588 stereo 16-bit samples
inline constexpr int kCdFramesPerSecond = 75;
inline constexpr int kCdMaxDrives = 8;
inline constexpr int kCddbLsnOffset = 150;  // CDDB offsets are LSN + 150 (the lead-in gap)

struct CdDriveInfo {
    QString source;  // device path or image file (absolute, clean)
    QString vendor;
    QString product;
};

struct CdTocEntry {
    int track = 0;      // 1..99; the lead-out entry holds 0xAA
    int32_t lsn = 0;    // first frame
    bool data = false;  // a data track (by libcdio's track format)
};

struct CdToc {
    int firstTrack = 0;
    int lastTrack = 0;
    std::vector<CdTocEntry> entries;  // first .. last track, then the lead-out
    bool Empty() const { return entries.size() < 2; }
    int32_t LeadOut() const { return entries.empty() ? 0 : entries.back().lsn; }
    // The entry of a track number, or null.
    const CdTocEntry* Track(int track) const;
    // Frames from a track's start to the next entry's; 0 for an unknown track or a table whose
    // next entry does not lie after it.
    int32_t TrackFrames(int track) const;
};

// Sets up libcdio once (its own messages are dropped below errors). GUI thread, before any
// worker runs.
void CdAccessInit();

// Image files listed as drives after the real ones (tests; the window's drive list).
void SetCdImageDrivesForTests(const QStringList& images);
// Called before every plain audio read with its first frame, on the reading thread; a false
// answer fails that read as a drive error would (tests: retries, a cancel mid-track). Set it
// while no worker runs; an empty function removes it.
using CdReadHook = std::function<bool(int32_t lsn)>;
void SetCdReadHookForTests(CdReadHook hook);

// libcdio's drives with their vendor and model, then the test images; at most kCdMaxDrives.
std::vector<CdDriveInfo> ListCdDrives();

class CCdHandle {
public:
    ~CCdHandle();
    CCdHandle(const CCdHandle&) = delete;
    CCdHandle& operator=(const CCdHandle&) = delete;

    // Opens a drive or image; null when it cannot be opened.
    static std::unique_ptr<CCdHandle> Open(const QString& source);

    // True with a table of at least one track.
    bool ReadToc(CdToc& toc);
    // Read speed: factor × 176 KB/s, or 0 for the drive's full speed. Drives and images that
    // cannot set it are left alone (not a failure).
    void SetSpeed(int factor);

    // `frames` frames from `lsn` into out (frames × 2,352 bytes). True on success; on failure
    // LastError() and LastAspiStatus() say why.
    bool ReadAudio(int32_t lsn, int frames, uint8_t* out);
    // Through paranoia, which compares overlapping reads and corrects jitter. A read error or
    // skip paranoia reports fails the read (it would fill the gap silently).
    bool ReadAudioParanoia(int32_t lsn, int frames, uint8_t* out);

    int LastError() const { return m_lastError; }            // 0 or an AspiErrorText code
    int LastAspiStatus() const { return m_lastAspiStatus; }  // for code -4

private:
    struct Impl;
    explicit CCdHandle(std::unique_ptr<Impl> impl);
    bool StartParanoia();
    void Fail(int code, int aspiStatus = 0);

    std::unique_ptr<Impl> m_impl;
    int m_lastError = 0;
    int m_lastAspiStatus = 0;
};
