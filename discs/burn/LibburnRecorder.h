// discs/burn/LibburnRecorder.h — the recorder layer over libburn. Interface 1 finds drives with
// burn_drive_scan, 2 and 3 by the names /dev/sr*; the test drives of BurnService join each.
// A grabber holds one grabbed drive (burn_drive_scan_and_grab) and releases it when destroyed.
// Media codes come from libburn's profiles; the volume label is the ISO volume ID of the disc.
// Audio: TAO becomes libburn's TAO (the tracks gathered until CloseSession, then written as one
// closed session), disc-at-once and session-at-once its SAO; CD-Text goes
// into the session as ISO-8859-1 titles and performers (an item that does not fit stays empty).
#pragma once
#include "DiscRecorder.h"

#include <QByteArray>

#include <atomic>
#include <memory>

namespace burn {
struct burn_drive;
struct burn_drive_info;
struct burn_session;
struct burn_source;
struct burn_write_opts;
struct burn_disc;
}  // namespace burn

// The libburn media code of a profile number (0 and an empty drive: see MediaCode).
int MediaCodeOfProfile(int profile);

// A source of a wave file's data chunk bytes (whatever chunks precede it), read as 16-bit
// little-endian stereo; null when the file is no wave or cannot be opened.
burn::burn_source* MakeWaveTrackSource(const QString& wavePath);

// CD-Text for a session: item 0 the disc, 1..n the tracks. ISO-8859-1 only: a text that does
// not fit stays empty.
struct CdTextItems {
    QString discTitle, discPerformer;
    std::vector<QString> titles, performers;  // one per track
};
// Attaches the items to the session's tracks (which it must hold) and to the session.
bool ApplyCdText(burn::burn_session* session, const CdTextItems& items);
// The v07t input sheet of the CD-Text packs libburn makes from the items for trackCount tracks
// (tracks without audio); empty on failure. For checking what a burn would write.
QByteArray CdTextInputSheet(const CdTextItems& items, int trackCount);

class LibburnGrabber final : public IDiscGrabber {
public:
    LibburnGrabber(burn::burn_drive_info* infos, QString address);
    ~LibburnGrabber() override;
    burn::burn_drive* Drive() const;
    const QString& Address() const { return m_address; }
    bool IsStdio() const;

    RecorderStatus DeviceInfo(QString& textA, QString& textB) override;
    int MediaCode() override;
    QString VolumeLabel() override;
    RecorderStatus UsedSpace(int64_t& bytes) override;
    RecorderStatus FreeSpace(int64_t& bytes) override;
    RecorderStatus IsBlank(bool& blank) override;
    RecorderStatus TrackInfo(int track, RecorderTrackInfo& info) override;
    RecorderStatus LastLeadOut(int32_t& lba) override;
    RecorderStatus MediaFormats(std::vector<uint8_t>& record) override;
    RecorderStatus WriteModes(RecorderWriteModes& modes) override;
    RecorderStatus SetSpeeds(uint32_t readKBs, uint32_t writeKBs) override;
    RecorderStatus GetSpeeds(RecorderSpeeds& speeds) override;
    RecorderStatus TestUnitReady() override;
    RecorderStatus GetBup(bool& enabled, bool& supported) override;
    RecorderStatus SetBup(bool enable) override;
    RecorderStatus ReadAtip() override;
    RecorderStatus DiscInfo() override;
    RecorderStatus SendOpc() override;
    RecorderStatus SetCdTextItem(int item, const QString& title, const QString& performer) override;
    RecorderStatus DiscAtOnce(const std::vector<RecorderAudioTrack>& tracks, bool rawPw,
                              const RecorderProgress& progress) override;
    RecorderStatus SessionAtOnce(const std::vector<RecorderAudioTrack>& tracks,
                                 const RecorderProgress& progress) override;
    RecorderStatus TrackAtOnce(const RecorderAudioTrack& track, int gapFrames,
                               const RecorderProgress& progress) override;
    RecorderStatus CloseSession() override;
    RecorderStatus Eject() override;
    void Cancel() override;

    // Runs burn_disc_write with prepared options until the drive is idle again; progress in
    // sectors. Fails when libburn did not write well (cancelled included).
    RecorderStatus WriteDisc(burn::burn_write_opts* opts, burn::burn_disc* disc,
                             const RecorderProgress& progress);
    // The next writable address of the medium (blocks); false when there is none.
    bool NextWritable(int32_t& nwa);
    int32_t ImageBlocks();
    bool IsBlankMedium();
    // The bytes of a stdio drive's regular file (0 for none yet, or anything else).
    int64_t StdioFileBytes() const;

private:
    RecorderStatus WriteAudio(const std::vector<RecorderAudioTrack>& tracks, bool sao, bool cdText,
                              bool multi, int gapFrames, const RecorderProgress& progress);
    burn::burn_drive_info* m_infos;
    QString m_address;
    bool m_bup = true, m_opc = false, m_eject = false;
    CdTextItems m_cdText;
    bool m_cdTextSet = false;
    int m_tracksWritten = 0;
    // The track-at-once session in the making: its tracks, gap and progress.
    std::vector<RecorderAudioTrack> m_taoTracks;
    int m_taoGapFrames = 0;
    RecorderProgress m_taoProgress;
};

class LibburnRecorderLayer final : public IDiscRecorderLayer {
public:
    std::vector<RecorderAddress> FindDrives(int interfaceType) override;
    std::unique_ptr<IDiscGrabber> Open(const RecorderAddress& address, bool exclusive,
                                       RecorderStatus& status) override;
    // The same, typed, for the data burner which needs the drive itself.
    std::unique_ptr<LibburnGrabber> OpenLibburn(const RecorderAddress& address, bool exclusive,
                                                RecorderStatus& status);
};

// The last message libburn queued (of SORRY or worse), for failure reports: its text after
// `what`, its libburn code as the status (0 when libburn queued none), and the newest system
// error a message named as the osError.
RecorderStatus LibburnFailure(long code, const QString& what);
// Empties libburn's message queue.
void LibburnDropMessages();
