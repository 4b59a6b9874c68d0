// discs/burn/DiscDriveList.h — the optical recorders of the machine: a scan on a worker thread
// finds them and describes each with its disc as a CDDVDINFO record; QueryDrive refreshes one
// record on the GUI thread. Speeds are probed by asking the drive for each entry of the CD, DVD
// or BD speed table and keeping what it answers. Every drive access goes through the recorder
// layer (DiscRecorder.h); a drive is opened per query and closed again.
#pragma once
#include "DiscRecorder.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

struct SpeedEntry {
    uint32_t speedKBs = 0;
    const char* label = "";  // one of the static labels of the speed tables
    bool operator==(const SpeedEntry&) const = default;
};

struct CDDVDINFO {
    RecorderAddress address;  // interface type and the name the layer opens it by
    QString idTextA;          // vendor
    QString idTextB;          // product and revision
    int mediaCode = 14;       // kMediaNames; 14 no disc
    QString mediaName;
    QString capacityText;  // "Blank", "%.2f MB" of the used space, empty without a disc
    bool blank = false;
    int64_t freeSpace = 0;        // bytes
    int64_t usedSpace = 0;        // bytes
    int32_t capacitySeconds = 0;  // last possible lead-out start / 75
    QString volumeLabel;
    std::vector<uint8_t> mediaFormats = std::vector<uint8_t>(46, 0);
    bool daoPq = false, daoRawPw = false, tao = false, sao = false;
    std::vector<SpeedEntry> writeSpeeds, readSpeeds;
    int32_t nwa = 0;
    bool nwaValid = false;
    bool isCd = false, isDvd = false, isBd = false;
    bool isImageFile = false;  // a "stdio:" image file the user chose, not a drive
};

// The address prefixes of image files written as drives: a data image through libburn's stdio:
// drive, an audio CD image as a cue sheet and its raw bin file (CueBinImage.h).
inline constexpr char kImageFileAddressPrefix[] = "stdio:";
inline constexpr char kCueBinAddressPrefix[] = "cuebin:";
// The image file of an image address; empty for a drive.
QString ImageFilePathOf(const QString& address);

// The media name of a code; empty for a code the table lacks (the name then stays as it was).
QString MediaNameOf(int mediaCode);
bool IsCdMedia(int mediaCode);   // 1, 2, 3
bool IsDvdMedia(int mediaCode);  // 4-9, 13, 15, 16
bool IsBdMedia(int mediaCode);   // 17-19

enum class SpeedTable { Cd, Dvd, Bd };
const std::vector<SpeedEntry>& SpeedTableOf(SpeedTable table);
// Labels an actual speed from the nearer neighbour of the table and appends it unless listed.
void AppendLabelledSpeed(std::vector<SpeedEntry>& list, uint32_t actualKBs, SpeedTable table);
// The write or read speed list of a drive whose record is filled (media code, NWA valid).
void ProbeSpeeds(IDiscRecorderLayer& layer, std::vector<SpeedEntry>& list, const CDDVDINFO& info,
                 bool read);

class CDiscDriveList {
public:
    // Called once on the scan thread when a scan ends, with the value and the drive array.
    using Notify = std::function<void(intptr_t value, std::vector<CDDVDINFO>* drives)>;

    explicit CDiscDriveList(IDiscRecorderLayer& layer);
    ~CDiscDriveList();  // waits for a running scan (set the stop flag first)
    CDiscDriveList(const CDiscDriveList&) = delete;
    CDiscDriveList& operator=(const CDiscDriveList&) = delete;

    void StartScan(Notify callback, intptr_t value, int interfaceType, bool writersOnly);
    // Refreshes the record at index from its drive; false past the end or when it cannot be
    // opened (the record then keeps its contents). GUI thread, after the scan reported.
    bool QueryDrive(size_t index);
    // Adds a drive after the scan (an image file the user chose) and queries it; its index,
    // or -1 when it cannot be opened (nothing is added). GUI thread, after the scan reported.
    int AddDrive(const RecorderAddress& address);
    void Stop() { m_stop = true; }
    std::vector<CDDVDINFO>& Drives() { return m_drives; }

private:
    void ScanThread();
    static bool CanWriteAnything(const CDDVDINFO& info);

    IDiscRecorderLayer& m_layer;
    Notify m_notify;
    intptr_t m_value = 0;
    int m_interfaceType = 0;
    bool m_writersOnly = false;
    std::thread m_thread;
    std::vector<CDDVDINFO> m_drives;
    std::atomic<bool> m_stop{false};
};
