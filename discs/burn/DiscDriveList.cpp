// discs/burn/DiscDriveList.cpp — the drive scan, one drive's query and the speed probing.
#include "DiscDriveList.h"

#include <cstring>

#include <algorithm>
#include <cstdlib>

namespace {

// clang-format off
const std::vector<SpeedEntry> kCdSpeeds = {
    {176, "1.0x"}, {353, "2.0x"}, {387, "2.2x"}, {528, "3.0x"}, {706, "4.0x"}, {1400, "8.0x"},
    {1760, "10.0x"}, {2112, "12.0x"}, {2800, "16.0x"}, {3250, "20.0x"}, {4224, "24.0x"},
    {5632, "32.0x"}, {7040, "40.0x"}, {7744, "44.0x"}, {8448, "48.0x"}, {9152, "52.0x"}};
// AppendLabelledSpeed compares neighbouring entries and ProbeSpeeds skips or stops by magnitude,
// so each speed table must stay in ascending order.
const std::vector<SpeedEntry> kDvdSpeeds = {
    {1385, "1.0x"}, {2770, "2.0x"}, {3324, "2.4x"}, {4155, "3.0x"}, {5540, "4.0x"},
    {6925, "5.0x"}, {8310, "6.0x"}, {11080, "8.0x"}, {16620, "12.0x"}, {22160, "16.0x"}};
const std::vector<SpeedEntry> kBdSpeeds = {
    {4495, "1.0x"}, {8991, "2.0x"}, {17980, "4.0x"}, {26970, "6.0x"}};
// The index is the media code, so an entry may only be added at the end. Codes 7 and 8 share a
// name, and 10 to 12 repeat the names of 1 to 3.
const char* const kMediaNames[] = {
    "Unknown", "CD-ROM", "CD-R", "CD-RW", "DVD-ROM", "DVD-R", "DVD-RAM", "DVD-RW", "DVD-RW",
    "DVD+RW", "CD-ROM", "CD-R", "CD-RW", "DVD+R", "Empty", "DVD+R DL", "DVD-R DL", "BD-ROM",
    "BD-R", "BD-RE", "HD-DVD-ROM", "HD-DVD-R", "HD-DVD-RW"};
// Byte offsets of the write capabilities in the supported-media-formats record.
const int kWriterCapabilityBytes[] = {6, 8, 11, 13, 15, 19, 21, 25, 30, 32, 34, 36};
// clang-format on

bool DriveListSpeedListed(const std::vector<SpeedEntry>& list, uint32_t speed)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const SpeedEntry& e) { return e.speedKBs == speed; });
}

// Asks for a speed and reads back what the drive took; false when either call fails.
bool DriveListSetAndReadSpeed(uint32_t& speed, IDiscGrabber& grabber, bool read)
{
    // The direction not being probed is passed as 0xFFFF. The argument keeps its value unless both
    // calls succeed.
    const RecorderStatus set =
        read ? grabber.SetSpeeds(speed, 0xFFFF) : grabber.SetSpeeds(0xFFFF, speed);
    if (!set.ok()) return false;
    RecorderSpeeds now;
    if (!grabber.GetSpeeds(now).ok()) return false;
    speed = read ? now.currentRead : now.currentWrite;
    return true;
}

}  // namespace

QString MediaNameOf(int mediaCode)
{
    if (mediaCode < 0 || mediaCode >= int(std::size(kMediaNames))) return {};
    return QString::fromLatin1(kMediaNames[mediaCode]);
}

// Codes 10 to 12 carry CD names too but do not count as CD here; ProbeSpeeds names 11 and 12
// itself.
bool IsCdMedia(int code)
{
    return code >= 1 && code <= 3;
}
bool IsDvdMedia(int code)
{
    return (code >= 4 && code <= 9) || code == 13 || code == 15 || code == 16;
}
bool IsBdMedia(int code)
{
    return code >= 17 && code <= 19;
}

const std::vector<SpeedEntry>& SpeedTableOf(SpeedTable table)
{
    switch (table) {
        case SpeedTable::Cd:
            return kCdSpeeds;
        case SpeedTable::Dvd:
            return kDvdSpeeds;
        case SpeedTable::Bd:
            return kBdSpeeds;
    }
    return kCdSpeeds;
}

void AppendLabelledSpeed(std::vector<SpeedEntry>& list, uint32_t actual, SpeedTable table)
{
    const std::vector<SpeedEntry>& t = SpeedTableOf(table);
    // Finds the pair of entries that encloses the speed. A speed below the first entry or above
    // the last matches no pair and is dropped.
    for (size_t k = 1; k < t.size(); ++k) {
        const SpeedEntry& lo = t[k - 1];
        const SpeedEntry& hi = t[k];
        if (actual < lo.speedKBs || actual > hi.speedKBs) continue;
        // For CD, 1500 lies between 1400 and 1760: 260 from the upper and 100 from the lower, so
        // it is labelled 8.0x, while 1700 becomes 10.0x. A tie takes the lower label.
        const bool upper = (hi.speedKBs - actual) < (actual - lo.speedKBs);
        // Duplicates are judged by speed, not label, so two close speeds can both appear under one
        // label.
        if (!DriveListSpeedListed(list, actual)) list.push_back({actual, (upper ? hi : lo).label});
        return;
    }
}

void ProbeSpeeds(IDiscRecorderLayer& layer, std::vector<SpeedEntry>& list, const CDDVDINFO& info,
                 bool read)
{
    // Cleared before anything can fail, so an unreachable drive leaves an empty list and not the
    // speeds of an earlier disc.
    list.clear();
    RecorderStatus status;
    std::unique_ptr<IDiscGrabber> grabber = layer.Open(info.address, false, status);
    if (!grabber) return;
    RecorderSpeeds speeds;
    if (!grabber->GetSpeeds(speeds).ok()) return;
    const uint32_t maximum = read ? speeds.maxRead : speeds.maxWrite;
    const int code = info.mediaCode;
    // With no disc in the drive nothing is set or read back: the list is the CD table up to the
    // drive's reported maximum.
    if (code == 14) {
        for (const SpeedEntry& e : kCdSpeeds) {
            if (e.speedKBs > maximum) break;
            list.push_back(e);
        }
        return;
    }
    SpeedTable table;
    if (code == 2 || code == 3 || code == 11 || code == 12)
        table = SpeedTable::Cd;
    else if (IsDvdMedia(code) && code != 4)
        table = SpeedTable::Dvd;
    else if (IsBdMedia(code))
        table = SpeedTable::Bd;
    else
        return;
    // For this case the drive is not asked per entry; its reported maximum becomes the single
    // speed listed. A maximum of 0 equals the initial last and adds nothing.
    const bool onlyMaximum = code == 19 && !info.nwaValid;
    uint32_t last = 0;
    for (const SpeedEntry& e : SpeedTableOf(table)) {
        // Skips entries the drive has already rounded past. If asking for 176 yields 706, then
        // 353, 387, 528 and 706 are not asked and 1400 is next.
        if (e.speedKBs > last) {
            uint32_t actual = e.speedKBs;
            bool ok = true;
            if (onlyMaximum)
                actual = maximum;
            else
                ok = DriveListSetAndReadSpeed(actual, *grabber, read);
            if (!ok) {
                last = e.speedKBs;
            } else {
                // A drive at its limit answers the same speed again for higher entries, and that
                // repeat is not appended.
                if (actual != last) AppendLabelledSpeed(list, actual, table);
                last = actual;
            }
        }
        if (onlyMaximum) break;
        // Only an exact match ends the CD probing early; a maximum between two entries lets the
        // loop run on to the end of the table.
        if (table == SpeedTable::Cd && e.speedKBs == maximum) break;
    }
}

CDiscDriveList::CDiscDriveList(IDiscRecorderLayer& layer) : m_layer(layer) {}

CDiscDriveList::~CDiscDriveList()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    if (m_thread.joinable()) m_thread.join();
}

void CDiscDriveList::StartScan(Notify callback, intptr_t value, int interfaceType, bool writersOnly)
{
    if (m_thread.joinable()) m_thread.join();  // a second scan waits for the first
    m_notify = std::move(callback);
    m_value = value;
    m_interfaceType = interfaceType;
    m_writersOnly = writersOnly;
    m_drives.clear();
    m_thread = std::thread([this] { ScanThread(); });
}

bool CDiscDriveList::CanWriteAnything(const CDDVDINFO& info)
{
    for (int offset : kWriterCapabilityBytes)
        if (size_t(offset) < info.mediaFormats.size() && info.mediaFormats[offset]) return true;
    return false;
}

void CDiscDriveList::ScanThread()
{
    // All addresses are recorded before the first query. The array has no lock, so other threads
    // must leave it alone until the callback.
    for (const RecorderAddress& address : m_layer.FindDrives(m_interfaceType)) {
        CDDVDINFO info;
        info.address = address;
        m_drives.push_back(info);
    }
    size_t i = 0;
    while (i < m_drives.size() && !m_stop) {
        // Erasing moves the next record into position i, so i advances only when a record is kept.
        // After a stop, records not yet queried remain in the array.
        if (!QueryDrive(i) || (m_writersOnly && !CanWriteAnything(m_drives[i])))
            m_drives.erase(m_drives.begin() + long(i));
        else
            ++i;
    }
    // Also called after a stop. The callback runs on this thread, so it must not call StartScan or
    // AddDrive, which would join the thread from within itself.
    if (m_notify) m_notify(m_value, &m_drives);
}

bool CDiscDriveList::QueryDrive(size_t index)
{
    if (index >= m_drives.size()) return false;
    CDDVDINFO& info = m_drives[index];
    RecorderStatus status;
    std::unique_ptr<IDiscGrabber> grabber = m_layer.Open(info.address, false, status);
    if (!grabber) return false;
    info.isImageFile = !ImageFilePathOf(info.address.name).isEmpty();
    grabber->DeviceInfo(info.idTextA, info.idTextB);
    info.volumeLabel = grabber->VolumeLabel();
    info.mediaCode = grabber->MediaCode();
    if (const QString name = MediaNameOf(info.mediaCode); !name.isEmpty()) info.mediaName = name;
    info.isCd = IsCdMedia(info.mediaCode);
    info.isDvd = IsDvdMedia(info.mediaCode);
    info.isBd = IsBdMedia(info.mediaCode);
    if (info.mediaCode != 14) {
        if (!grabber->UsedSpace(info.usedSpace).ok()) info.usedSpace = 0;
        if (!grabber->FreeSpace(info.freeSpace).ok()) info.freeSpace = 0;
        grabber->IsBlank(info.blank);
        RecorderTrackInfo track;
        if (grabber->TrackInfo(255, track).ok()) {
            info.nwa = track.nwa;
            info.nwaValid = track.nwaValid;
        }
        // A used space of 734003200 bytes gives "700.00 MB".
        info.capacityText = info.blank
                                ? QStringLiteral("Blank")
                                : QString::asprintf("%.2f MB", double(info.usedSpace) / 1048576.0);
        int32_t leadOut = 0;
        // A CD plays 75 sectors per second; 336000 gives 4480 seconds, with any remainder cut off.
        if (grabber->LastLeadOut(leadOut).ok()) info.capacitySeconds = leadOut / 75;
    } else {
        info.capacityText.clear();
    }
    // Zeroed first so that no capability of an earlier query survives; CanWriteAnything reads
    // offsets up to 36 of these 46 bytes.
    info.mediaFormats.assign(46, 0);
    grabber->MediaFormats(info.mediaFormats);
    RecorderWriteModes modes;
    if (grabber->WriteModes(modes).ok()) {
        info.tao = modes.tao;
        info.sao = modes.sao;
        info.daoPq = modes.daoPq;
        info.daoRawPw = modes.daoRawPw;
    }
    // Closed here because ProbeSpeeds opens the same drive itself, once for each direction.
    grabber.reset();
    ProbeSpeeds(m_layer, info.writeSpeeds, info, false);
    ProbeSpeeds(m_layer, info.readSpeeds, info, true);
    return true;
}

int CDiscDriveList::AddDrive(const RecorderAddress& address)
{
    if (m_thread.joinable()) m_thread.join();  // the scan has reported: it ends at once
    CDDVDINFO info;
    info.address = address;
    // QueryDrive works by index, so the record is appended first and taken off again on failure.
    // Appending can reallocate the array, which invalidates pointers and references to its
    // records.
    m_drives.push_back(info);
    if (QueryDrive(m_drives.size() - 1)) return int(m_drives.size() - 1);
    m_drives.pop_back();
    return -1;
}

QString ImageFilePathOf(const QString& address)
{
    // "stdio:/tmp/a.iso" gives "/tmp/a.iso". The comparison is case-sensitive, and a bare prefix
    // gives an empty path, just as a drive does.
    for (const char* prefix : {kImageFileAddressPrefix, kCueBinAddressPrefix})
        if (address.startsWith(QLatin1String(prefix)))
            return address.mid(qsizetype(std::strlen(prefix)));
    return {};
}
