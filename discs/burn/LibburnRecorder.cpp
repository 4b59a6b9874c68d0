// discs/burn/LibburnRecorder.cpp — the recorder layer over libburn: finding and grabbing drives,
// the questions the drive list asks, and audio writes in TAO or SAO with CD-Text.
#include "LibburnRecorder.h"

#include "BurnService.h"
#include "DiscDriveList.h"
#include "platform/riff/RegularFile.h"
#include "platform/riff/RiffFile.h"

#include <QDir>
#include <QFile>

#include <libburn/libburn.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// clang-format off
struct ProfileCode { int profile; int code; int formatByte; };
const ProfileCode kProfiles[] = {
    {0x08, 1, -1}, {0x09, 2, 6},  {0x0a, 3, 8},  {0x10, 4, -1}, {0x11, 5, 11}, {0x12, 6, 19},
    {0x13, 7, 15}, {0x14, 8, 15}, {0x15, 16, 13}, {0x16, 16, 13}, {0x1a, 9, 21}, {0x1b, 13, 25},
    {0x2b, 15, 27}, {0x40, 17, -1}, {0x41, 18, 30}, {0x42, 18, 30}, {0x43, 19, 34},
    {0x50, 20, -1}, {0x51, 21, -1}, {0x52, 22, -1}};
// clang-format on
constexpr int kCdTextTitle = 0x80, kCdTextPerformer = 0x81;

// ISO-8859-1 bytes with their terminating zero; just the zero when a character does not fit.
QByteArray LibburnLatin1Item(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF) return QByteArray(1, '\0');
    QByteArray bytes = text.toLatin1();
    bytes.append('\0');
    return bytes;
}

bool LibburnSetSessionText(burn::burn_session* session, int type, const QString& text)
{
    QByteArray bytes = LibburnLatin1Item(text);
    return burn::burn_session_set_cdtext(session, 0, type, nullptr,
                                         reinterpret_cast<unsigned char*>(bytes.data()),
                                         int(bytes.size()), 0) > 0;
}

bool LibburnSetTrackText(burn::burn_track* track, int type, const QString& text)
{
    QByteArray bytes = LibburnLatin1Item(text);
    return burn::burn_track_set_cdtext(track, 0, type, nullptr,
                                       reinterpret_cast<unsigned char*>(bytes.data()),
                                       int(bytes.size()), 0) > 0;
}

bool LibburnWaveDataSpan(const QString& path, int64_t& offset, int64_t& size)
{
    riff::RiffFile file;
    if (!file.Open(path, riff::OpenMode::Read)) return false;
    riff::RiffChunk riffChunk;
    riffChunk.formType = riff::FourCC("WAVE");
    if (!file.Descend(riffChunk, nullptr, riff::Find::Riff)) return false;
    riff::RiffChunk data;
    data.id = riff::FourCC("data");
    if (!file.Descend(data, &riffChunk, riff::Find::Chunk)) return false;
    offset = data.dataOffset;
    size = std::min<int64_t>(data.size, file.FileSize() - data.dataOffset);
    return size >= 0;
}

// A burn_source over bytes [offset, offset + size) of a file, zero-padded by libburn's track pad.
struct WaveSpanSource {
    int fd = -1;
    int64_t offset = 0, size = 0, pos = 0;
};

int WaveSpanRead(burn::burn_source* source, unsigned char* buffer, int size)
{
    auto* span = static_cast<WaveSpanSource*>(source->data);
    const int64_t want = std::min<int64_t>(size, span->size - span->pos);
    if (want <= 0) return 0;
    const ssize_t got = pread(span->fd, buffer, size_t(want), span->offset + span->pos);
    if (got < 0) return -1;
    span->pos += got;
    return int(got);
}

off_t WaveSpanGetSize(burn::burn_source* source)
{
    return off_t(static_cast<WaveSpanSource*>(source->data)->size);
}

int WaveSpanSetSize(burn::burn_source*, off_t)
{
    return 0;
}

void WaveSpanFree(burn::burn_source* source)
{
    auto* span = static_cast<WaveSpanSource*>(source->data);
    if (span->fd >= 0) ::close(span->fd);
    delete span;
}

std::vector<RecorderAddress> LibburnScanned()
{
    std::vector<RecorderAddress> found;
    burn::burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    std::lock_guard<std::mutex> guard(BurnService::Instance().Lock());
    if (burn::burn_drive_scan(&infos, &count) != 1) return found;
    for (unsigned int i = 0; i < count; ++i) {
        char adr[BURN_DRIVE_ADR_LEN] = {};
        if (burn::burn_drive_get_adr(&infos[i], adr) > 0)
            found.push_back({1, QString::fromLocal8Bit(adr)});
    }
    burn::burn_drive_info_free(infos);
    return found;
}

}  // namespace

void LibburnDropMessages()
{
    char minimum[] = "ALL", severity[80] = {}, text[BURN_MSGS_MESSAGE_LEN] = {};
    int errorCode = 0, osErrno = 0;
    while (burn::burn_msgs_obtain(minimum, &errorCode, text, &osErrno, severity) > 0) {
    }
}

RecorderStatus LibburnFailure(long code, const QString& what)
{
    char minimum[] = "ALL", severity[80] = {}, text[BURN_MSGS_MESSAGE_LEN] = {};
    int errorCode = 0, osErrno = 0;
    QString detail;
    int systemError = 0;
    // The newest message of at least SORRY severity tells why; the newest that names the
    // system's error, the cause behind it.
    while (burn::burn_msgs_obtain(minimum, &errorCode, text, &osErrno, severity) > 0) {
        detail = QString::fromLocal8Bit(text);
        if (osErrno != 0) systemError = osErrno;
    }
    RecorderStatus status = RecorderStatus::Failed(
        code, detail.isEmpty() ? what : what + QStringLiteral(": ") + detail, errorCode);
    status.osError = systemError;
    return status;
}

int MediaCodeOfProfile(int profile)
{
    for (const ProfileCode& p : kProfiles)
        if (p.profile == profile) return p.code;
    return 0;
}

burn::burn_source* MakeWaveTrackSource(const QString& wavePath)
{
    int64_t offset = 0, size = 0;
    if (!LibburnWaveDataSpan(wavePath, offset, size)) return nullptr;
    const int fd = riff::OpenRegularFile(wavePath);
    if (fd < 0) return nullptr;
    auto* source = static_cast<burn::burn_source*>(calloc(1, sizeof(burn::burn_source)));
    source->refcount = 1;
    source->read = WaveSpanRead;
    source->get_size = WaveSpanGetSize;
    source->set_size = WaveSpanSetSize;
    source->free_data = WaveSpanFree;
    source->data = new WaveSpanSource{fd, offset, size, 0};
    return source;
}

bool ApplyCdText(burn::burn_session* session, const CdTextItems& items)
{
    int charCodes[8] = {0x00}, copyrights[8] = {0}, languages[8] = {0x09, 0, 0, 0, 0, 0, 0, 0};
    if (burn::burn_session_set_cdtext_par(session, charCodes, copyrights, languages, 0) <= 0)
        return false;
    bool ok = LibburnSetSessionText(session, kCdTextTitle, items.discTitle) &&
              LibburnSetSessionText(session, kCdTextPerformer, items.discPerformer);
    int count = 0;
    burn::burn_track** tracks = burn::burn_session_get_tracks(session, &count);
    for (int i = 0; i < count && ok; ++i) {
        const QString title = size_t(i) < items.titles.size() ? items.titles[size_t(i)] : QString();
        const QString performer =
            size_t(i) < items.performers.size() ? items.performers[size_t(i)] : QString();
        ok = LibburnSetTrackText(tracks[i], kCdTextTitle, title) &&
             LibburnSetTrackText(tracks[i], kCdTextPerformer, performer);
    }
    return ok;
}

QByteArray CdTextInputSheet(const CdTextItems& items, int trackCount)
{
    burn::burn_session* session = burn::burn_session_create();
    for (int i = 0; i < trackCount; ++i) {
        burn::burn_track* track = burn::burn_track_create();
        burn::burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
        burn::burn_session_add_track(session, track, BURN_POS_END);
        burn::burn_track_free(track);
    }
    QByteArray sheet;
    unsigned char* packs = nullptr;
    int numPacks = 0;
    if (ApplyCdText(session, items) &&
        burn::burn_cdtext_from_session(session, &packs, &numPacks, 0) > 0) {
        char* result = nullptr;
        int charCode = 0;
        const int length =
            burn::burn_make_input_sheet_v07t(packs, numPacks, 1, trackCount, &result, &charCode, 0);
        if (length > 0) sheet = QByteArray(result, length);
        free(result);
    }
    free(packs);
    burn::burn_session_free(session);
    return sheet;
}

LibburnGrabber::LibburnGrabber(burn::burn_drive_info* infos, QString address)
    : m_infos(infos), m_address(std::move(address))
{
}

LibburnGrabber::~LibburnGrabber()
{
    std::lock_guard<std::mutex> guard(BurnService::Instance().Lock());
    burn::burn_drive_release(m_infos[0].drive, m_eject ? 1 : 0);
    burn::burn_drive_info_free(m_infos);
}

burn::burn_drive* LibburnGrabber::Drive() const
{
    return m_infos[0].drive;
}

bool LibburnGrabber::IsStdio() const
{
    return burn::burn_drive_get_drive_role(Drive()) != 1;
}

RecorderStatus LibburnGrabber::DeviceInfo(QString& textA, QString& textB)
{
    textA = QString::fromLatin1(m_infos[0].vendor).trimmed();
    textB = QString::fromLatin1(m_infos[0].product).trimmed() + QLatin1Char(' ') +
            QString::fromLatin1(m_infos[0].revision).trimmed();
    return {};
}

int LibburnGrabber::MediaCode()
{
    const burn::burn_disc_status status = burn::burn_disc_get_status(Drive());
    if (status == burn::BURN_DISC_EMPTY || status == burn::BURN_DISC_UNREADY) return 14;
    if (IsStdio()) return 6;  // libburn's pseudo-drives resemble DVD-RAM writers
    int profile = 0;
    char name[80] = {};
    if (burn::burn_disc_get_profile(Drive(), &profile, name) <= 0) return 0;
    return MediaCodeOfProfile(profile);
}

// The blocks of the ISO 9660 image at the start of the medium (its primary volume descriptor's
// volume space size); 0 when there is none.
int32_t LibburnGrabber::ImageBlocks()
{
    char block[2048] = {};
    off_t count = 0;
    if (burn::burn_read_data(Drive(), 16 * 2048, block, 2048, &count, 2) <= 0 || count < 2048 ||
        block[0] != 1 || std::memcmp(block + 1, "CD001", 5) != 0)
        return 0;
    const auto* b = reinterpret_cast<const uint8_t*>(block);
    return int32_t(uint32_t(b[80]) | uint32_t(b[81]) << 8 | uint32_t(b[82]) << 16 |
                   uint32_t(b[83]) << 24);
}

QString LibburnGrabber::VolumeLabel()
{
    char block[2048] = {};
    off_t count = 0;
    // The primary volume descriptor at block 16 (where libisofs keeps it on overwritable media).
    if (burn::burn_read_data(Drive(), 16 * 2048, block, 2048, &count, 2) <= 0 || count < 2048)
        return {};
    if (block[0] != 1 || std::memcmp(block + 1, "CD001", 5) != 0) return {};
    return QString::fromLatin1(block + 40, 32).trimmed();
}

int64_t LibburnGrabber::StdioFileBytes() const
{
    struct stat st {};
    const QString path = ImageFilePathOf(m_address);
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
}

bool LibburnGrabber::IsBlankMedium()
{
    // libburn calls overwritable media (files among them) blank whatever they hold: a file is
    // blank only when it holds nothing, a disc image or any other data.
    if (IsStdio()) return ImageBlocks() == 0 && StdioFileBytes() == 0;
    return burn::burn_disc_get_status(Drive()) == burn::BURN_DISC_BLANK;
}

bool LibburnGrabber::NextWritable(int32_t& nwa)
{
    if (IsStdio()) {
        // A file: blank, or one data track whose next session starts at the image's end,
        // 32 KiB aligned.
        nwa = (ImageBlocks() + 15) / 16 * 16;
        return true;
    }
    burn::burn_write_opts* opts = burn::burn_write_opts_new(Drive());
    int lba = 0, next = 0;
    const int ret = burn::burn_disc_track_lba_nwa(Drive(), opts, 0, &lba, &next);
    burn::burn_write_opts_free(opts);
    nwa = next;
    return ret == 1;
}

RecorderStatus LibburnGrabber::UsedSpace(int64_t& bytes)
{
    int32_t nwa = 0;
    if (IsBlankMedium())
        bytes = 0;
    else if (IsStdio() && ImageBlocks() == 0)
        bytes = StdioFileBytes();  // data that is no disc image: a burn replaces all of it
    else if (NextWritable(nwa))
        bytes = int64_t(nwa) * 2048;
    else {
        int start = 0, end = 0;
        if (burn::burn_drive_get_start_end_lba(Drive(), &start, &end, 0) <= 0)
            return RecorderStatus::Failed(1, QStringLiteral("no used space"));
        bytes = int64_t(end) * 2048;
    }
    return {};
}

RecorderStatus LibburnGrabber::FreeSpace(int64_t& bytes)
{
    burn::burn_write_opts* opts = burn::burn_write_opts_new(Drive());
    bytes = burn::burn_disc_available_space(Drive(), opts);
    burn::burn_write_opts_free(opts);
    return {};
}

RecorderStatus LibburnGrabber::IsBlank(bool& blank)
{
    blank = IsBlankMedium();
    return {};
}

RecorderStatus LibburnGrabber::TrackInfo(int, RecorderTrackInfo& info)
{
    info.blank = IsBlankMedium();
    info.nwaValid = NextWritable(info.nwa);
    int64_t free = 0;
    FreeSpace(free);
    info.freeBlocks = int32_t(free / 2048);
    info.trackNumber = 1;
    return {};
}

RecorderStatus LibburnGrabber::LastLeadOut(int32_t& lba)
{
    int start = 0, end = 0;
    if (burn::burn_drive_get_start_end_lba(Drive(), &start, &end, 0) > 0) {
        lba = end;
        return {};
    }
    int64_t used = 0, free = 0;
    UsedSpace(used);
    FreeSpace(free);
    lba = int32_t((used + free) / 2048);
    return {};
}

RecorderStatus LibburnGrabber::MediaFormats(std::vector<uint8_t>& record)
{
    record.assign(46, 0);
    record[0] = 46;
    if (IsStdio()) {  // a pseudo-drive writes like a DVD-RAM
        record[19] = 1;
        return {};
    }
    int count = 0, profiles[64] = {};
    char status[64] = {};
    burn::burn_drive_get_all_profiles(Drive(), &count, profiles, status);
    for (int i = 0; i < count; ++i)
        for (const ProfileCode& p : kProfiles)
            if (p.profile == profiles[i] && p.formatByte >= 0) record[size_t(p.formatByte)] = 1;
    return {};
}

RecorderStatus LibburnGrabber::WriteModes(RecorderWriteModes& modes)
{
    if (IsStdio()) {
        modes = {true, false, true, false};
        return {};
    }
    const burn::burn_drive_info& info = m_infos[0];
    modes.tao = info.tao_block_types != 0;
    modes.sao = (info.sao_block_types & burn::BURN_BLOCK_SAO) != 0;
    modes.daoPq = modes.sao;
    modes.daoRawPw = modes.sao && MediaCode() >= 1 && MediaCode() <= 3;
    return {};
}

RecorderStatus LibburnGrabber::SetSpeeds(uint32_t readKBs, uint32_t writeKBs)
{
    burn::burn_drive_set_speed(Drive(), readKBs == 0xFFFF ? 0 : int(readKBs),
                               writeKBs == 0xFFFF ? 0 : int(writeKBs));
    return {};
}

RecorderStatus LibburnGrabber::GetSpeeds(RecorderSpeeds& speeds)
{
    speeds.currentRead = speeds.maxRead =
        uint32_t(std::max(0, burn::burn_drive_get_read_speed(Drive())));
    speeds.currentWrite = speeds.maxWrite =
        uint32_t(std::max(0, burn::burn_drive_get_write_speed(Drive())));
    return {};
}

RecorderStatus LibburnGrabber::TestUnitReady()
{
    const burn::burn_disc_status status = burn::burn_disc_get_status(Drive());
    if (status == burn::BURN_DISC_UNREADY || status == burn::BURN_DISC_EMPTY)
        return RecorderStatus::Failed(2, QStringLiteral("no medium"));
    return {};
}

RecorderStatus LibburnGrabber::GetBup(bool& enabled, bool& supported)
{
    enabled = m_bup;
    supported = true;
    return {};
}

RecorderStatus LibburnGrabber::SetBup(bool enable)
{
    m_bup = enable;
    return {};
}

RecorderStatus LibburnGrabber::ReadAtip()
{
    if (burn::burn_disc_read_atip(Drive()) <= 0)
        return LibburnFailure(3, QStringLiteral("no ATIP"));
    return {};
}

RecorderStatus LibburnGrabber::DiscInfo()
{
    return burn::burn_disc_get_status(Drive()) == burn::BURN_DISC_UNSUITABLE
               ? RecorderStatus::Failed(4, QStringLiteral("unsuitable medium"))
               : RecorderStatus{};
}

RecorderStatus LibburnGrabber::SendOpc()
{
    m_opc = true;  // libburn sends it with the write
    return {};
}

RecorderStatus LibburnGrabber::SetCdTextItem(int item, const QString& title,
                                             const QString& performer)
{
    if (item < 0 || item > 99) return RecorderStatus::Failed(5, QStringLiteral("bad item"));
    m_cdTextSet = true;
    if (item == 0) {
        // Disc item: the caller passes performer first.
        m_cdText.discPerformer = title;
        m_cdText.discTitle = performer;
        return {};
    }
    const size_t i = size_t(item - 1);
    if (m_cdText.titles.size() <= i) {
        m_cdText.titles.resize(i + 1);
        m_cdText.performers.resize(i + 1);
    }
    m_cdText.titles[i] = title;
    m_cdText.performers[i] = performer;
    return {};
}

RecorderStatus LibburnGrabber::WriteDisc(burn::burn_write_opts* opts, burn::burn_disc* disc,
                                         const RecorderProgress& progress)
{
    // libburn's write worker of an earlier write on this drive may still be winding down:
    // libburn then refuses the write with a message and stays idle. Such a refusal is retried;
    // any other message of SORRY or worse fails the write, whatever libburn says of it.
    constexpr int kBusyRefusal = 0x20102, kTries = 40;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        LibburnDropMessages();
        burn::burn_disc_write(opts, disc);
        burn::burn_progress p{};
        while (burn::burn_drive_get_status(Drive(), nullptr) == burn::BURN_DRIVE_SPAWNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (burn::burn_drive_get_status(Drive(), &p) != burn::BURN_DRIVE_IDLE) {
            if (progress && p.sectors > 0) progress(p.sectors, p.sector);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const RecorderStatus failure = LibburnFailure(6, QStringLiteral("write failed"));
        if (failure.status == kBusyRefusal) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        if (failure.status != 0 || burn::burn_drive_wrote_well(Drive()) != 1)
            return failure.status != 0 ? failure
                                       : RecorderStatus::Failed(6, QStringLiteral("write failed"));
        return {};
    }
    return RecorderStatus::Failed(6, QStringLiteral("the drive stayed busy"), kBusyRefusal);
}

RecorderStatus LibburnGrabber::WriteAudio(const std::vector<RecorderAudioTrack>& tracks, bool sao,
                                          bool cdText, bool multi, int gapFrames,
                                          const RecorderProgress& progress)
{
    burn::burn_disc* disc = burn::burn_disc_create();
    burn::burn_session* session = burn::burn_session_create();
    burn::burn_disc_add_session(disc, session, BURN_POS_END);
    RecorderStatus status;
    for (const RecorderAudioTrack& t : tracks) {
        burn::burn_track* track = burn::burn_track_create();
        burn::burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
        if (gapFrames > 0 && (m_tracksWritten > 0 || &t != &tracks.front()))
            burn::burn_track_set_pregap_size(track, gapFrames, 0);
        burn::burn_source* source = MakeWaveTrackSource(t.wavePath);
        if (!source || burn::burn_track_set_source(track, source) != burn::BURN_SOURCE_OK)
            status = RecorderStatus::Failed(7, QStringLiteral("cannot read ") + t.wavePath);
        if (source) burn::burn_source_free(source);
        burn::burn_session_add_track(session, track, BURN_POS_END);
        burn::burn_track_free(track);
    }
    if (status.ok() && cdText && !ApplyCdText(session, m_cdText))
        status = RecorderStatus::Failed(8, QStringLiteral("CD-Text refused"));
    if (status.ok()) {
        burn::burn_write_opts* opts = burn::burn_write_opts_new(Drive());
        burn::burn_write_opts_set_perform_opc(opts, m_opc ? 1 : 0);
        burn::burn_write_opts_set_underrun_proof(opts, m_bup ? 1 : 0);
        burn::burn_write_opts_set_multi(opts, multi ? 1 : 0);
        if (burn::burn_write_opts_set_write_type(
                opts, sao ? burn::BURN_WRITE_SAO : burn::BURN_WRITE_TAO,
                sao ? burn::BURN_BLOCK_SAO : burn::BURN_BLOCK_MODE1) != 1)
            status = LibburnFailure(9, QStringLiteral("write mode refused"));
        else
            status = WriteDisc(opts, disc, progress);
        burn::burn_write_opts_free(opts);
    }
    burn::burn_session_free(session);
    burn::burn_disc_free(disc);
    if (status.ok()) m_tracksWritten += int(tracks.size());
    return status;
}

RecorderStatus LibburnGrabber::DiscAtOnce(const std::vector<RecorderAudioTrack>& tracks, bool rawPw,
                                          const RecorderProgress& progress)
{
    return WriteAudio(tracks, true, rawPw && m_cdTextSet, false, 0, progress);
}

RecorderStatus LibburnGrabber::SessionAtOnce(const std::vector<RecorderAudioTrack>& tracks,
                                             const RecorderProgress& progress)
{
    return WriteAudio(tracks, true, false, false, 0, progress);
}

RecorderStatus LibburnGrabber::TrackAtOnce(const RecorderAudioTrack& track, int gapFrames,
                                           const RecorderProgress& progress)
{
    // libburn writes a session in one go: a track written alone would be a session of its own.
    // The track is checked now and written with the others when the session closes.
    burn::burn_source* source = MakeWaveTrackSource(track.wavePath);
    if (!source) return RecorderStatus::Failed(7, QStringLiteral("cannot read ") + track.wavePath);
    burn::burn_source_free(source);
    m_taoTracks.push_back(track);
    m_taoGapFrames = gapFrames;
    m_taoProgress = progress;
    return {};
}

RecorderStatus LibburnGrabber::CloseSession()
{
    if (m_taoTracks.empty()) return {};
    const std::vector<RecorderAudioTrack> tracks = std::move(m_taoTracks);
    m_taoTracks.clear();
    // "multi" off: libburn closes the session and the disc after the last track.
    return WriteAudio(tracks, false, false, false, m_taoGapFrames, m_taoProgress);
}

RecorderStatus LibburnGrabber::Eject()
{
    m_eject = true;  // ejected when the drive is released
    return {};
}

void LibburnGrabber::Cancel()
{
    burn::burn_drive_cancel(Drive());
}

std::vector<RecorderAddress> LibburnRecorderLayer::FindDrives(int interfaceType)
{
    std::vector<RecorderAddress> found;
    if (!BurnService::Instance().Available()) return found;
    if (interfaceType == 1) {
        found = LibburnScanned();
    } else if (interfaceType == 2 || interfaceType == 3) {
        const QStringList names = QDir(QStringLiteral("/dev"))
                                      .entryList({QStringLiteral("sr*")}, QDir::System, QDir::Name);
        for (const QString& name : names) found.push_back({interfaceType, "/dev/" + name});
    } else {
        return found;
    }
    for (const QString& test : BurnService::Instance().TestDrives())
        found.push_back({interfaceType, test});
    return found;
}

std::unique_ptr<IDiscGrabber> LibburnRecorderLayer::Open(const RecorderAddress& address,
                                                         bool exclusive, RecorderStatus& status)
{
    return OpenLibburn(address, exclusive, status);
}

std::unique_ptr<LibburnGrabber> LibburnRecorderLayer::OpenLibburn(const RecorderAddress& address,
                                                                  bool exclusive,
                                                                  RecorderStatus& status)
{
    status = {};
    if (!BurnService::Instance().Available()) {
        status = RecorderStatus::Failed(1, QStringLiteral("libburn could not be started"));
        return nullptr;
    }
    QByteArray adr = address.name.toLocal8Bit();
    std::lock_guard<std::mutex> guard(BurnService::Instance().Lock());
    burn::burn_drive_info* infos = nullptr;
    burn::burn_preset_device_open(exclusive ? 1 : 0, 0, 0);
    int ret = burn::burn_drive_scan_and_grab(&infos, adr.data(), 1);
    if (ret != 1 && exclusive && !adr.startsWith("stdio:")) {
        // Held by another program? A shared open tells.
        burn::burn_preset_device_open(0, 0, 0);
        if (burn::burn_drive_scan_and_grab(&infos, adr.data(), 1) == 1) {
            burn::burn_drive_release(infos[0].drive, 0);
            burn::burn_drive_info_free(infos);
            status = RecorderStatus::Failed(kRecorderBusyCode, QStringLiteral("device busy"));
            burn::burn_preset_device_open(1, 0, 0);
            return nullptr;
        }
    }
    burn::burn_preset_device_open(1, 0, 0);
    if (ret != 1) {
        status = LibburnFailure(2, QStringLiteral("cannot open ") + address.name);
        return nullptr;
    }
    return std::make_unique<LibburnGrabber>(infos, address.name);
}
