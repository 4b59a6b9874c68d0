// discs/burn/DiscRecorder.h — the optical-recorder layer the drive list and the burning threads
// talk to: find drives, open one (a "grabber"), ask it about itself and its disc, write audio
// tracks. The program's implementation is libburn (LibburnRecorder.h); tests put a recorder
// double in its place for what libburn cannot do here (audio on a real CD drive).
// Every call answers a RecorderStatus: code 0 is success; otherwise code, status and text say
// what failed. A grabber is used by one thread at a time, except Cancel, which any thread may call.
#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct RecorderStatus {
    long code = 0;    // 0 success; kBusyCode: the drive is held by another user
    long status = 0;  // the layer's own status word (libburn: the message code), 0 when none
    QString text;     // what went wrong, for the boxes and the status window
    int osError = 0;  // the system's errno behind the failure, 0 when none is known
    bool ok() const { return code == 0; }
    static RecorderStatus Failed(long code, const QString& text, long status = 0)
    {
        return {code, status, text};
    }
};

// The answer of an exclusive open when another program holds the drive.
inline constexpr long kRecorderBusyCode = 35;

struct RecorderTrackInfo {
    bool blank = false;
    bool nwaValid = false;
    int32_t nwa = 0;  // next writable address, blocks
    int32_t freeBlocks = 0;
    int32_t trackNumber = 0;
};

struct RecorderWriteModes {
    bool tao = false;
    bool sao = false;
    bool daoPq = false;
    bool daoRawPw = false;
};

struct RecorderSpeeds {
    uint32_t currentRead = 0, maxRead = 0, currentWrite = 0, maxWrite = 0;  // KB/s
};

// One track of an audio write: the CD-ready wave file (44,100 Hz, 16 bits, stereo).
struct RecorderAudioTrack {
    QString wavePath;
};

// The write progress: done of total, in any unit (blocks).
using RecorderProgress = std::function<void(int64_t total, int64_t done)>;

class IDiscGrabber {
public:
    virtual ~IDiscGrabber() = default;
    // Identification: vendor (text A) and product with revision (text B).
    virtual RecorderStatus DeviceInfo(QString& textA, QString& textB) = 0;
    // The inserted medium as a media code of the drive list's table; 14 no disc.
    virtual int MediaCode() = 0;
    virtual QString VolumeLabel() = 0;
    virtual RecorderStatus UsedSpace(int64_t& bytes) = 0;
    virtual RecorderStatus FreeSpace(int64_t& bytes) = 0;
    virtual RecorderStatus IsBlank(bool& blank) = 0;
    virtual RecorderStatus TrackInfo(int track, RecorderTrackInfo& info) = 0;  // 255: invisible
    // The last possible lead-out start as a block address.
    virtual RecorderStatus LastLeadOut(int32_t& lba) = 0;
    // The twelve write-capability bytes of the supported-media-formats record, by byte offset
    // (6 CD-R, 8 CD-RW, 11 DVD-R, 13 DVD-R DL, 15 DVD-RW, 19 DVD-RAM, 21 DVD+RW, 25 DVD+R,
    // 27 DVD+R DL, 30 BD-R, 32, 34 BD-RE, 36): a record of 46 bytes.
    virtual RecorderStatus MediaFormats(std::vector<uint8_t>& record) = 0;
    virtual RecorderStatus WriteModes(RecorderWriteModes& modes) = 0;
    // 0xFFFF asks for the maximum.
    virtual RecorderStatus SetSpeeds(uint32_t readKBs, uint32_t writeKBs) = 0;
    virtual RecorderStatus GetSpeeds(RecorderSpeeds& speeds) = 0;

    // Burning.
    virtual RecorderStatus TestUnitReady() = 0;
    virtual RecorderStatus GetBup(bool& enabled, bool& supported) = 0;
    virtual RecorderStatus SetBup(bool enable) = 0;
    virtual RecorderStatus ReadAtip() = 0;
    virtual RecorderStatus DiscInfo() = 0;
    virtual RecorderStatus SendOpc() = 0;
    // CD-Text: item 0 is the disc (performer, title), 1..n the tracks (title, performer).
    virtual RecorderStatus SetCdTextItem(int item, const QString& title,
                                         const QString& performer) = 0;
    // Disc-at-once over all tracks: raw P-W subchannels (CD-Text) or P-Q.
    virtual RecorderStatus DiscAtOnce(const std::vector<RecorderAudioTrack>& tracks, bool rawPw,
                                      const RecorderProgress& progress) = 0;
    virtual RecorderStatus SessionAtOnce(const std::vector<RecorderAudioTrack>& tracks,
                                         const RecorderProgress& progress) = 0;
    // One track of the track-at-once session being written, preceded by gapFrames of silence
    // when not the first. All tracks until CloseSession belong to one session; a recorder that
    // writes a session in one go (libburn) takes the track here and writes at CloseSession.
    virtual RecorderStatus TrackAtOnce(const RecorderAudioTrack& track, int gapFrames,
                                       const RecorderProgress& progress) = 0;
    // Ends the track-at-once session: writes what is pending and closes the session and the
    // disc, so players see every track. Nothing pending: nothing to do.
    virtual RecorderStatus CloseSession() = 0;
    virtual RecorderStatus Eject() = 0;
    // Asks a running write to stop; the write then fails. Any thread.
    virtual void Cancel() = 0;
};

// Where a drive is: its interface type (1, 2, 3) and the address the layer opens it by.
struct RecorderAddress {
    int interfaceType = 0;
    QString name;
};

class IDiscRecorderLayer {
public:
    virtual ~IDiscRecorderLayer() = default;
    // The drives of an interface type (1: the layer's discovery; 2 and 3: devices by name);
    // other types find nothing.
    virtual std::vector<RecorderAddress> FindDrives(int interfaceType) = 0;
    // Opens a drive; exclusive asks that no other program uses it (kRecorderBusyCode when one
    // does). Null with the status set on failure.
    virtual std::unique_ptr<IDiscGrabber> Open(const RecorderAddress& address, bool exclusive,
                                               RecorderStatus& status) = 0;
};
