// discs/burn/CueBinImage.cpp — cue/bin images as an audio recorder.
#include "CueBinImage.h"

#include "DiscDriveList.h"
#include "LibburnRecorder.h"

#include <QFile>
#include <QFileInfo>

#include <libburn/libburn.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int64_t kSectorBytes = 2352;
constexpr int64_t kImageCdBytes = 700'000'000;
constexpr int32_t kImageCdLeadOut = 359'849;
constexpr uint32_t kImageMaxSpeed = 7056;  // 40x

QString CueText(QString text)
{
    // A cue sheet has no escapes: double quotes and line breaks cannot stand in a text.
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QByteArray CueTime(int64_t frames)
{
    return QString::asprintf("%02d:%02d:%02d", int(frames / (75 * 60)), int(frames / 75 % 60),
                             int(frames % 75))
        .toLatin1();
}

// A file written new beside its target (never through a link) and renamed over it at Commit.
class CueBinNewFile {
public:
    explicit CueBinNewFile(const QString& target)
        : m_target(target), m_temp(target + QStringLiteral(".part"))
    {
        m_fd = ::open(QFile::encodeName(m_temp).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    ~CueBinNewFile()
    {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_committed) QFile::remove(m_temp);
    }
    bool Ok() const { return m_fd >= 0; }
    bool Write(const char* data, int64_t size)
    {
        for (int64_t done = 0; done < size;) {
            const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += n;
        }
        return true;
    }
    bool Commit()
    {
        if (::fsync(m_fd) != 0 || ::close(m_fd) != 0) {
            m_fd = -1;
            return false;
        }
        m_fd = -1;
        m_committed = ::rename(QFile::encodeName(m_temp).constData(),
                               QFile::encodeName(m_target).constData()) == 0;
        return m_committed;
    }
    QString Error() const { return QString::fromLocal8Bit(std::strerror(errno)); }

private:
    QString m_target, m_temp;
    int m_fd = -1;
    bool m_committed = false;
};

class CueBinGrabber final : public IDiscGrabber {
public:
    explicit CueBinGrabber(QString binPath) : m_bin(std::move(binPath)) {}

    RecorderStatus DeviceInfo(QString& a, QString& b) override
    {
        a = QStringLiteral("Image");
        b = QFileInfo(m_bin).fileName();
        return {};
    }
    int MediaCode() override { return 2; }  // a blank CD-R
    QString VolumeLabel() override { return {}; }
    RecorderStatus UsedSpace(int64_t& bytes) override { return (bytes = 0), RecorderStatus{}; }
    RecorderStatus FreeSpace(int64_t& bytes) override
    {
        return (bytes = kImageCdBytes), RecorderStatus{};
    }
    RecorderStatus IsBlank(bool& blank) override { return (blank = true), RecorderStatus{}; }
    RecorderStatus TrackInfo(int, RecorderTrackInfo& info) override
    {
        info = {true, true, 0, int32_t(kImageCdBytes / 2048), 1};
        return {};
    }
    RecorderStatus LastLeadOut(int32_t& lba) override
    {
        return (lba = kImageCdLeadOut), RecorderStatus{};
    }
    RecorderStatus MediaFormats(std::vector<uint8_t>& record) override
    {
        record.assign(46, 0);
        record[6] = 1;  // writes CD-R
        return {};
    }
    RecorderStatus WriteModes(RecorderWriteModes& modes) override
    {
        modes = {true, true, true, true};
        return {};
    }
    RecorderStatus SetSpeeds(uint32_t read, uint32_t write) override
    {
        m_read = read == 0xFFFF ? kImageMaxSpeed : std::min(read, kImageMaxSpeed);
        m_write = write == 0xFFFF ? kImageMaxSpeed : std::min(write, kImageMaxSpeed);
        return {};
    }
    RecorderStatus GetSpeeds(RecorderSpeeds& s) override
    {
        s = {m_read, kImageMaxSpeed, m_write, kImageMaxSpeed};
        return {};
    }
    RecorderStatus TestUnitReady() override { return {}; }
    RecorderStatus GetBup(bool& enabled, bool& supported) override
    {
        enabled = supported = false;
        return {};
    }
    RecorderStatus SetBup(bool) override { return {}; }
    RecorderStatus ReadAtip() override { return {}; }
    RecorderStatus DiscInfo() override { return {}; }
    RecorderStatus SendOpc() override { return {}; }
    RecorderStatus SetCdTextItem(int item, const QString& title, const QString& performer) override
    {
        if (item < 0 || item > 99) return RecorderStatus::Failed(5, QStringLiteral("bad item"));
        if (item == 0) {  // the disc: performer first
            m_discPerformer = title;
            m_discTitle = performer;
            return {};
        }
        if (m_text.size() < size_t(item)) m_text.resize(size_t(item));
        m_text[size_t(item - 1)] = {title, performer};
        return {};
    }
    RecorderStatus DiscAtOnce(const std::vector<RecorderAudioTrack>& tracks, bool,
                              const RecorderProgress& progress) override
    {
        return WriteImage(tracks, 0, progress);
    }
    RecorderStatus SessionAtOnce(const std::vector<RecorderAudioTrack>& tracks,
                                 const RecorderProgress& progress) override
    {
        return WriteImage(tracks, 0, progress);
    }
    RecorderStatus TrackAtOnce(const RecorderAudioTrack& track, int gapFrames,
                               const RecorderProgress& progress) override
    {
        m_pending.push_back(track);
        m_gapFrames = gapFrames;
        m_progress = progress;
        return {};
    }
    RecorderStatus CloseSession() override
    {
        if (m_pending.empty()) return {};
        const std::vector<RecorderAudioTrack> tracks = std::move(m_pending);
        m_pending.clear();
        return WriteImage(tracks, m_gapFrames, m_progress);
    }
    RecorderStatus Eject() override { return {}; }
    void Cancel() override { m_cancelled = true; }

private:
    RecorderStatus WriteImage(const std::vector<RecorderAudioTrack>& tracks, int gapFrames,
                              const RecorderProgress& progress);
    RecorderStatus AppendTrack(CueBinNewFile& bin, const QString& wave, int64_t& bytes,
                               int64_t& done, int64_t total, const RecorderProgress& progress);

    QString m_bin;
    uint32_t m_read = kImageMaxSpeed, m_write = kImageMaxSpeed;
    QString m_discTitle, m_discPerformer;
    std::vector<std::pair<QString, QString>> m_text;  // title, performer per track
    std::vector<RecorderAudioTrack> m_pending;
    int m_gapFrames = 0;
    RecorderProgress m_progress;
    std::atomic<bool> m_cancelled{false};
};

int64_t CueBinWaveBytes(const QString& wave)
{
    burn::burn_source* source = MakeWaveTrackSource(wave);
    if (!source) return -1;
    const int64_t size = source->get_size(source);
    burn::burn_source_free(source);
    return size;
}

RecorderStatus CueBinGrabber::AppendTrack(CueBinNewFile& bin, const QString& wave, int64_t& bytes,
                                          int64_t& done, int64_t total,
                                          const RecorderProgress& progress)
{
    burn::burn_source* source = MakeWaveTrackSource(wave);
    if (!source) return RecorderStatus::Failed(7, QStringLiteral("cannot read ") + wave);
    unsigned char buffer[kSectorBytes * 32];
    int n = 0;
    RecorderStatus status;
    while (status.ok() && (n = source->read(source, buffer, int(sizeof buffer))) > 0) {
        if (m_cancelled)
            status = RecorderStatus::Failed(6, QStringLiteral("write cancelled"));
        else if (!bin.Write(reinterpret_cast<const char*>(buffer), n))
            status = RecorderStatus::Failed(6, QStringLiteral("write failed: ") + bin.Error());
        bytes += n;
        done += n;
        if (progress) progress(total, done);
    }
    burn::burn_source_free(source);
    if (n < 0) status = RecorderStatus::Failed(7, QStringLiteral("cannot read ") + wave);
    const QByteArray pad((kSectorBytes - bytes % kSectorBytes) % kSectorBytes, '\0');
    if (status.ok() && !bin.Write(pad.constData(), pad.size()))
        status = RecorderStatus::Failed(6, QStringLiteral("write failed: ") + bin.Error());
    bytes += pad.size();
    return status;
}

RecorderStatus CueBinGrabber::WriteImage(const std::vector<RecorderAudioTrack>& tracks,
                                         int gapFrames, const RecorderProgress& progress)
{
    if (QFileInfo(m_bin).fileName().contains(QLatin1Char('"')))
        return RecorderStatus::Failed(
            6, QStringLiteral("a cue sheet cannot name a file whose name holds a double quote"));
    int64_t total = 0;
    for (const RecorderAudioTrack& t : tracks) {
        const int64_t size = CueBinWaveBytes(t.wavePath);
        if (size < 0) return RecorderStatus::Failed(7, QStringLiteral("cannot read ") + t.wavePath);
        total += size;
    }
    QString cuePath = m_bin;
    cuePath = (cuePath.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive) ? cuePath.chopped(4)
                                                                            : cuePath) +
              QStringLiteral(".cue");
    CueBinNewFile bin(m_bin), cue(cuePath);
    if (!bin.Ok() || !cue.Ok())
        return RecorderStatus::Failed(6, QStringLiteral("cannot create the image: ") + bin.Error());
    std::vector<CueSheetTrack> sheet;
    int64_t done = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        CueSheetTrack entry;
        if (i < m_text.size()) std::tie(entry.title, entry.performer) = m_text[i];
        const RecorderStatus s =
            AppendTrack(bin, tracks[i].wavePath, entry.bytes, done, total, progress);
        if (!s.ok()) return s;
        sheet.push_back(entry);
    }
    const QByteArray text =
        MakeCueSheet(QFileInfo(m_bin).fileName(), sheet, gapFrames, m_discTitle, m_discPerformer);
    if (!cue.Write(text.constData(), text.size()) || !bin.Commit() || !cue.Commit())
        return RecorderStatus::Failed(6, QStringLiteral("cannot write the image: ") + bin.Error());
    return {};
}

}  // namespace

QByteArray MakeCueSheet(const QString& binName, const std::vector<CueSheetTrack>& tracks,
                        int gapFrames, const QString& discTitle, const QString& discPerformer)
{
    QByteArray cue;
    if (!discPerformer.isEmpty())
        cue += "PERFORMER \"" + CueText(discPerformer).toUtf8() + "\"\r\n";
    if (!discTitle.isEmpty()) cue += "TITLE \"" + CueText(discTitle).toUtf8() + "\"\r\n";
    cue += "FILE \"" + CueText(binName).toUtf8() + "\" BINARY\r\n";
    int64_t frames = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const CueSheetTrack& t = tracks[i];
        cue += QString::asprintf("  TRACK %02d AUDIO\r\n", int(i + 1)).toLatin1();
        if (!t.title.isEmpty()) cue += "    TITLE \"" + CueText(t.title).toUtf8() + "\"\r\n";
        if (!t.performer.isEmpty())
            cue += "    PERFORMER \"" + CueText(t.performer).toUtf8() + "\"\r\n";
        if (i > 0 && gapFrames > 0) cue += "    PREGAP " + CueTime(gapFrames) + "\r\n";
        cue += "    INDEX 01 " + CueTime(frames) + "\r\n";
        frames += t.bytes / kSectorBytes;
    }
    return cue;
}

std::unique_ptr<IDiscGrabber> CueBinImageLayer::Open(const RecorderAddress& address, bool exclusive,
                                                     RecorderStatus& status)
{
    if (!address.name.startsWith(QLatin1String(kCueBinAddressPrefix)))
        return m_drives.Open(address, exclusive, status);
    status = {};
    return std::make_unique<CueBinGrabber>(ImageFilePathOf(address.name));
}
