// discs/CdAccess.cpp — libcdio and libcdio-paranoia behind the ripper's handle.
#include "CdAccess.h"

#include "RipErrorText.h"

#include "platform/riff/AbsolutePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <mutex>

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

namespace {

// Opens a drive or disc image through libcdio and reads its table of contents and audio frames,
// either plainly or through paranoia. A handle's Impl owns the libcdio objects; paranoia is set up
// on the first paranoia read and shares the plain reader's device, so paranoiaNext records whether
// its position still holds. Failing reads return false and leave their codes through Fail. The
// image list and the read hook are shared by all handles under one mutex, while fault counts are
// kept per thread.
constexpr int kLeadOutTrack = 0xAA;
constexpr int kAspiStatusError = 4;  // "SS_ERR host adapter, SCSI bus, or SCSI target error."
constexpr int kParanoiaRetries = 3;  // paranoia's own re-reads of a frame it cannot verify

// Guards both the image list and the read hook below; take it before touching either.
std::mutex& CdImagesMutex()
{
    static std::mutex mutex;
    return mutex;
}
QStringList& CdImages()
{
    static QStringList images;
    return images;
}
CdReadHook& CdReadHookSlot()
{
    static CdReadHook hook;
    return hook;
}

void CdAccessLog(cdio_log_level_t level, const char* message)
{
    if (level >= CDIO_LOG_ERROR) std::fprintf(stderr, "libcdio: %s\n", message);
}

// The hook is copied under the lock but called after its release, so a slow hook, or one that
// installs another, cannot block on this mutex. With no hook set, nothing is refused.
bool CdReadRefusedByHook(int32_t lsn)
{
    CdReadHook hook;
    {
        std::lock_guard lock(CdImagesMutex());
        hook = CdReadHookSlot();
    }
    return hook && !hook(lsn);
}

// The paranoia callback has no user pointer: each thread counts its own reports. Only faults
// inside the frames being read count: paranoia also reads ahead, past the block.
constexpr long kParanoiaWordsPerFrame = kCdFrameBytes / 2;  // its positions count 16-bit words
thread_local int t_paranoiaFaults = 0;
thread_local long t_paranoiaFirst = 0;
thread_local long t_paranoiaEnd = 0;
void CdAccessParanoiaReport(long inpos, paranoia_cb_mode_t mode)
{
    if (mode != PARANOIA_CB_READERR && mode != PARANOIA_CB_SKIP) return;
    // With 2352-byte frames a frame is 1176 words, so position 117600 lies in frame 100.
    const long frame = inpos / kParanoiaWordsPerFrame;
    if (frame >= t_paranoiaFirst && frame < t_paranoiaEnd) ++t_paranoiaFaults;
}

QString CdAccessText(const char* text)
{
    return QString::fromLatin1(text).trimmed();
}

}  // namespace

struct CCdHandle::Impl {
    CdIo_t* cdio = nullptr;
    cdrom_drive_t* drive = nullptr;  // paranoia's view of the same handle
    cdrom_paranoia_t* paranoia = nullptr;
    int32_t paranoiaNext = -1;  // the frame paranoia reads next; -1: seek first
    ~Impl()
    {
        // Order matters: paranoia uses the drive and the drive uses cdio. The drive is closed
        // without freeing cdio, which is destroyed last and only once.
        if (paranoia) cdio_paranoia_free(paranoia);
        if (drive) cdio_cddap_close_no_free_cdio(drive);
        if (cdio) cdio_destroy(cdio);
    }
};

const CdTocEntry* CdToc::Track(int track) const
{
    // Stops before the last entry, so the lead-out is never returned as a track.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        if (entries[i].track == track) return &entries[i];
    return nullptr;
}

int32_t CdToc::TrackFrames(int track) const
{
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i].track != track) continue;
        // A track ends where the next entry starts: 15000 to 33000 is 18000 frames, or 240 seconds
        // at 75 a second. Entries out of order count as 0.
        const int32_t frames = entries[i + 1].lsn - entries[i].lsn;
        return frames > 0 ? frames : 0;
    }
    return 0;
}

void CdAccessInit()
{
    // Later calls, from whichever thread, wait for the first to finish and then do nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        cdio_log_set_handler(CdAccessLog);
        cdio_init();
    });
}

void SetCdImageDrivesForTests(const QStringList& images)
{
    std::lock_guard lock(CdImagesMutex());
    CdImages().clear();
    for (const QString& image : images) CdImages().append(AbsoluteCleanPath(image));
}

void SetCdReadHookForTests(CdReadHook hook)
{
    std::lock_guard lock(CdImagesMutex());
    CdReadHookSlot() = std::move(hook);
}

std::vector<CdDriveInfo> ListCdDrives()
{
    CdAccessInit();
    std::vector<CdDriveInfo> drives;
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char** d = devices; *d && drives.size() < size_t(kCdMaxDrives); ++d) {
            CdDriveInfo info{QString::fromLocal8Bit(*d), {}, {}};
            // A device that cannot be opened is still listed, with vendor and product left empty.
            if (CdIo_t* cdio = cdio_open(*d, DRIVER_DEVICE)) {
                cdio_hwinfo_t hw{};
                if (cdio_get_hwinfo(cdio, &hw)) {
                    info.vendor = CdAccessText(hw.psz_vendor);
                    info.product = CdAccessText(hw.psz_model);
                }
                cdio_destroy(cdio);
            }
            drives.push_back(info);
        }
        cdio_free_device_list(devices);
    }
    std::lock_guard lock(CdImagesMutex());
    for (const QString& image : CdImages()) {
        // Real drives come first, so images take only the places left under the limit.
        if (drives.size() >= size_t(kCdMaxDrives)) break;
        drives.push_back({image, QStringLiteral("Image"), QFileInfo(image).fileName()});
    }
    return drives;
}

CCdHandle::CCdHandle(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
CCdHandle::~CCdHandle() = default;

std::unique_ptr<CCdHandle> CCdHandle::Open(const QString& source)
{
    CdAccessInit();
    if (source.isEmpty()) return nullptr;
    auto impl = std::make_unique<Impl>();
    // DRIVER_UNKNOWN lets libcdio find the driver itself, so the same call opens devices and image
    // files.
    impl->cdio = cdio_open(QFile::encodeName(source).constData(), DRIVER_UNKNOWN);
    if (!impl->cdio) return nullptr;
    return std::unique_ptr<CCdHandle>(new CCdHandle(std::move(impl)));
}

bool CCdHandle::ReadToc(CdToc& toc)
{
    toc = CdToc{};
    const track_t first = cdio_get_first_track_num(m_impl->cdio);
    const track_t last = cdio_get_last_track_num(m_impl->cdio);
    if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK || first < 1 || last > 99 ||
        first > last) {
        Fail(kAkripErrAspi, kAspiStatusError);
        return false;
    }
    toc.firstTrack = first;
    toc.lastTrack = last;
    // Runs one step past the last track to add the lead-out: tracks 1 to 12 give 13 entries, and
    // track 12 gets its length from the thirteenth.
    for (int t = first; t <= last + 1; ++t) {
        const bool leadOut = t > last;
        const track_t id = leadOut ? track_t(CDIO_CDROM_LEADOUT_TRACK) : track_t(t);
        const lsn_t lsn = cdio_get_track_lsn(m_impl->cdio, id);
        if (lsn == CDIO_INVALID_LSN) {
            // One bad address empties the whole table, so callers never see a partial one.
            toc = CdToc{};
            Fail(kAkripErrAspi, kAspiStatusError);
            return false;
        }
        const bool data = !leadOut && cdio_get_track_format(m_impl->cdio, id) != TRACK_FORMAT_AUDIO;
        toc.entries.push_back({leadOut ? kLeadOutTrack : t, lsn, data});
    }
    return true;
}

void CCdHandle::SetSpeed(int factor)
{
    // libcdio counts in multiples of a single-speed drive; -1 asks for the fastest.
    const driver_return_code_t rc = cdio_set_speed(m_impl->cdio, factor > 0 ? factor : -1);
    (void)rc;  // images and drives without speed control answer "unsupported": nothing to do
}

// Successful reads do not reset these codes, so they mean something only right after a failure.
void CCdHandle::Fail(int code, int aspiStatus)
{
    m_lastError = code;
    m_lastAspiStatus = aspiStatus;
}

bool CCdHandle::ReadAudio(int32_t lsn, int frames, uint8_t* out)
{
    m_impl->paranoiaNext = -1;  // a plain read moves the head: paranoia must seek again
    if (frames <= 0 || !out) {
        Fail(kAkripErrBufferTooSmall);
        return false;
    }
    // The hook is asked once per block, with its first frame only.
    if (CdReadRefusedByHook(lsn)) {
        Fail(kAkripErrAspi, kAspiStatusError);
        return false;
    }
    const driver_return_code_t rc =
        cdio_read_audio_sectors(m_impl->cdio, out, lsn, unsigned(frames));
    if (rc == DRIVER_OP_SUCCESS) return true;
    Fail(rc == DRIVER_OP_UNINIT ? kAkripErrBadHandle : kAkripErrAspi, kAspiStatusError);
    return false;
}

bool CCdHandle::StartParanoia()
{
    if (m_impl->paranoia) return true;
    m_impl->drive = cdio_cddap_identify_cdio(m_impl->cdio, CDDA_MESSAGE_FORGETIT, nullptr);
    if (!m_impl->drive || cdio_cddap_open(m_impl->drive) != 0) return false;
    m_impl->paranoia = cdio_paranoia_init(m_impl->drive);
    if (!m_impl->paranoia) return false;
    // Full checking without NEVERSKIP: paranoia may give up on a frame it cannot verify instead of
    // retrying forever.
    paranoia_modeset(m_impl->paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    return true;
}

bool CCdHandle::ReadAudioParanoia(int32_t lsn, int frames, uint8_t* out)
{
    if (frames <= 0 || !out) {
        Fail(kAkripErrBufferTooSmall);
        return false;
    }
    if (!StartParanoia()) {
        Fail(kAkripErrJitter);
        return false;
    }
    // A block that follows on from the previous one needs no seek, so paranoia carries on from
    // where it was.
    if (m_impl->paranoiaNext != lsn) {
        cdio_paranoia_seek(m_impl->paranoia, lsn, SEEK_SET);
        m_impl->paranoiaNext = lsn;
    }
    t_paranoiaFaults = 0;
    // Sets the range in which the callback counts faults, end excluded: 26 frames from 1000 cover
    // 1000 to 1025.
    t_paranoiaFirst = lsn;
    t_paranoiaEnd = lsn + frames;
    for (int f = 0; f < frames; ++f) {
        const int16_t* frame =
            cdio_paranoia_read_limited(m_impl->paranoia, CdAccessParanoiaReport, kParanoiaRetries);
        if (!frame) break;
        // The returned buffer belongs to paranoia and lasts only until its next read, so the frame
        // is copied out at once.
        std::memcpy(out + size_t(f) * kCdFrameBytes, frame, kCdFrameBytes);
        ++m_impl->paranoiaNext;
        if (t_paranoiaFaults) break;
    }
    // Both tests are needed: a null frame leaves the position short, while a fault in the last
    // frame still brings it to the end.
    if (m_impl->paranoiaNext == lsn + frames && t_paranoiaFaults == 0) return true;
    // Forces a seek next time, so a retry of the same block starts again at its first frame.
    m_impl->paranoiaNext = -1;
    Fail(kAkripErrJitter);
    return false;
}
