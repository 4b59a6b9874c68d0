// tests/discs/burn/RecorderDouble.cpp — the recorder double's drives and grabber.
#include "RecorderDouble.h"

#include <chrono>
#include <thread>

namespace {

class DoubleGrabber final : public IDiscGrabber {
public:
    DoubleGrabber(RecorderDouble& layer, DoubleDrive& drive) : m_layer(layer), m_drive(drive) {}
    ~DoubleGrabber() override { m_layer.Log("Release"); }

    RecorderStatus Call(const std::string& name, const std::string& args = {})
    {
        m_layer.Log(args.empty() ? name : name + "(" + args + ")");
        if (m_layer.Fails(name))
            return RecorderStatus::Failed(7, QString::fromStdString(name + " refused"), 42);
        return {};
    }
    RecorderStatus DeviceInfo(QString& a, QString& b) override
    {
        a = m_drive.vendor;
        b = m_drive.product;
        return Call("DeviceInfo");
    }
    int MediaCode() override { return m_drive.mediaCode; }
    QString VolumeLabel() override { return QStringLiteral("DISC"); }
    RecorderStatus UsedSpace(int64_t& b) override
    {
        b = m_drive.used;
        return Call("UsedSpace");
    }
    RecorderStatus FreeSpace(int64_t& b) override
    {
        b = m_drive.free;
        return Call("FreeSpace");
    }
    RecorderStatus IsBlank(bool& b) override
    {
        b = m_drive.blank;
        return Call("IsBlank");
    }
    RecorderStatus TrackInfo(int track, RecorderTrackInfo& info) override
    {
        info = {m_drive.blank, m_drive.nwaValid, int32_t(m_drive.used / 2048),
                int32_t(m_drive.free / 2048), 1};
        return Call("TrackInfo", std::to_string(track));
    }
    RecorderStatus LastLeadOut(int32_t& lba) override
    {
        lba = m_drive.leadOut;
        return Call("LastLeadOut");
    }
    RecorderStatus MediaFormats(std::vector<uint8_t>& record) override
    {
        record.assign(46, 0);
        for (int b : m_drive.formatBytes) record[size_t(b)] = 1;
        return Call("MediaFormats");
    }
    RecorderStatus WriteModes(RecorderWriteModes& modes) override
    {
        modes = m_drive.modes;
        return Call("WriteModes");
    }
    RecorderStatus SetSpeeds(uint32_t read, uint32_t write) override
    {
        const RecorderStatus s =
            Call("SetSpeeds", std::to_string(read) + "," + std::to_string(write));
        if (!s.ok()) return s;
        const bool isRead = write == 0xFFFF && read != 0xFFFF;
        const uint32_t asked = isRead ? read : write;
        uint32_t taken = asked == 0xFFFF ? (isRead ? m_drive.maxRead : m_drive.maxWrite) : asked;
        if (auto it = m_drive.speedAnswer.find(asked); it != m_drive.speedAnswer.end())
            taken = it->second;
        if (taken == 0) return RecorderStatus::Failed(9, QStringLiteral("speed refused"));
        (isRead ? m_read : m_write) = taken;
        return {};
    }
    RecorderStatus GetSpeeds(RecorderSpeeds& s) override
    {
        s = {m_read ? m_read : m_drive.maxRead, m_drive.maxRead,
             m_write ? m_write : m_drive.maxWrite, m_drive.maxWrite};
        return Call("GetSpeeds");
    }
    RecorderStatus TestUnitReady() override { return Call("TestUnitReady"); }
    RecorderStatus GetBup(bool& e, bool& s) override
    {
        e = false;
        s = true;
        return Call("GetBup");
    }
    RecorderStatus SetBup(bool) override { return Call("SetBup"); }
    RecorderStatus ReadAtip() override { return Call("ReadAtip"); }
    RecorderStatus DiscInfo() override { return Call("DiscInfo"); }
    RecorderStatus SendOpc() override { return Call("SendOpc"); }
    RecorderStatus SetCdTextItem(int item, const QString& a, const QString& b) override
    {
        return Call("SetCdTextItem",
                    std::to_string(item) + "," + a.toStdString() + "," + b.toStdString());
    }
    RecorderStatus Write(const std::string& name, const std::string& args,
                         const RecorderProgress& progress)
    {
        const RecorderStatus s = Call(name, args);
        if (!s.ok()) return s;
        for (int done = 0; done <= 4; ++done) {
            while (m_layer.holdWrite && (!m_layer.cancelled || m_layer.holdAfterCancel))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (m_layer.cancelled)
                return RecorderStatus::Failed(6, QStringLiteral("write cancelled"), 0x20113);
            if (progress) progress(4, done);
        }
        return {};
    }
    static std::string Paths(const std::vector<RecorderAudioTrack>& tracks)
    {
        std::string s;
        for (const RecorderAudioTrack& t : tracks)
            s += (s.empty() ? "" : ";") + t.wavePath.toStdString();
        return s;
    }
    static std::vector<std::string> PathList(const std::vector<RecorderAudioTrack>& tracks)
    {
        std::vector<std::string> paths;
        for (const RecorderAudioTrack& t : tracks) paths.push_back(t.wavePath.toStdString());
        return paths;
    }
    RecorderStatus WriteSession(const std::string& name,
                                const std::vector<RecorderAudioTrack>& tracks,
                                const RecorderProgress& progress)
    {
        const RecorderStatus s = Write(name, Paths(tracks), progress);
        if (s.ok()) m_layer.AddSession(PathList(tracks), true);
        return s;
    }
    RecorderStatus DiscAtOnce(const std::vector<RecorderAudioTrack>& tracks, bool rawPw,
                              const RecorderProgress& progress) override
    {
        return WriteSession(rawPw ? "DiscAtOnceRawPw" : "DiscAtOncePq", tracks, progress);
    }
    RecorderStatus SessionAtOnce(const std::vector<RecorderAudioTrack>& tracks,
                                 const RecorderProgress& progress) override
    {
        return WriteSession("SessionAtOnce", tracks, progress);
    }
    RecorderStatus TrackAtOnce(const RecorderAudioTrack& track, int gap,
                               const RecorderProgress& progress) override
    {
        const RecorderStatus s = Write(
            "TrackAtOnce", track.wavePath.toStdString() + "," + std::to_string(gap), progress);
        if (s.ok()) m_layer.AddOpenSessionTrack(track.wavePath.toStdString());
        return s;
    }
    RecorderStatus CloseSession() override
    {
        const RecorderStatus s = Call("CloseSession");
        if (s.ok()) m_layer.CloseOpenSession();
        return s;
    }
    RecorderStatus Eject() override { return Call("Eject"); }
    void Cancel() override { m_layer.cancelled = true; }

private:
    RecorderDouble& m_layer;
    DoubleDrive& m_drive;
    uint32_t m_read = 0, m_write = 0;
};

}  // namespace

std::vector<RecorderAddress> RecorderDouble::FindDrives(int interfaceType)
{
    std::vector<RecorderAddress> found;
    if (interfaceType < 1 || interfaceType > 3) return found;
    for (const DoubleDrive& d : drives) found.push_back({interfaceType, d.name});
    return found;
}

std::unique_ptr<IDiscGrabber> RecorderDouble::Open(const RecorderAddress& address, bool exclusive,
                                                   RecorderStatus& status)
{
    Log(exclusive ? "OpenExclusive" : "Open");
    for (DoubleDrive& d : drives) {
        if (d.name != address.name) continue;
        if (!d.openable || Fails("Open")) break;
        if (exclusive && d.busy) {
            status = RecorderStatus::Failed(kRecorderBusyCode, QStringLiteral("busy"));
            return nullptr;
        }
        status = {};
        return std::make_unique<DoubleGrabber>(*this, d);
    }
    status = RecorderStatus::Failed(2, QStringLiteral("no such drive"), 5);
    return nullptr;
}

void RecorderDouble::Log(const std::string& entry)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.push_back(entry);
}

std::vector<std::string> RecorderDouble::Calls()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

void RecorderDouble::ClearCalls()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
}

void RecorderDouble::SetFailing(std::set<std::string> names)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_failing = std::move(names);
}

bool RecorderDouble::Fails(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_failing.count(name) != 0;
}

std::vector<DoubleSession> RecorderDouble::Sessions()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sessions;
}

void RecorderDouble::AddSession(std::vector<std::string> tracks, bool closed)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sessions.push_back({std::move(tracks), closed});
}

void RecorderDouble::AddOpenSessionTrack(const std::string& track)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_sessions.empty() || m_sessions.back().closed) m_sessions.push_back({});
    m_sessions.back().tracks.push_back(track);
}

void RecorderDouble::CloseOpenSession()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_sessions.empty()) m_sessions.back().closed = true;
}
