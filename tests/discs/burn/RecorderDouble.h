// tests/discs/burn/RecorderDouble.h — a recorder layer standing in for CD, DVD and BD writers,
// which libburn drives only as real devices. Each drive has a medium, write modes, a speed
// answer per requested speed and a maximum; any call can be made to fail by its name. Every
// grabber call is logged as "Name" or "Name(args)". Writes report progress and, like libburn,
// end with a failure when cancelled; a write blocks while `holdWrite` is set (even cancelled,
// as a drive slow to give up, while `holdAfterCancel` is set too). The disc records
// the sessions the writes make and whether each was closed.
#pragma once
#include "discs/burn/DiscRecorder.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

struct DoubleDrive {
    QString name = QStringLiteral("/dev/sr0");
    QString vendor = QStringLiteral("ACME"), product = QStringLiteral("Writer 1");
    int mediaCode = 2;  // CD-R
    bool blank = true, nwaValid = true;
    int64_t used = 0, free = 700'000'000;
    int32_t leadOut = 359'849;
    std::vector<int> formatBytes = {6, 8};
    RecorderWriteModes modes = {true, true, true, true};
    uint32_t maxRead = 7040, maxWrite = 7040;
    // The speed the drive takes for a requested one (absent: the request itself; 0: refused).
    std::map<uint32_t, uint32_t> speedAnswer;
    bool openable = true;
    bool busy = false;  // an exclusive open answers kRecorderBusyCode
};

// A session the double's disc holds: its tracks (wave paths) and whether it was closed.
struct DoubleSession {
    std::vector<std::string> tracks;
    bool closed = false;
    bool operator==(const DoubleSession&) const = default;
};

class RecorderDouble final : public IDiscRecorderLayer {
public:
    std::vector<DoubleDrive> drives;
    std::atomic<bool> holdWrite{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> holdAfterCancel{false};

    std::vector<RecorderAddress> FindDrives(int interfaceType) override;
    std::unique_ptr<IDiscGrabber> Open(const RecorderAddress& address, bool exclusive,
                                       RecorderStatus& status) override;

    void Log(const std::string& entry);
    std::vector<std::string> Calls();
    void ClearCalls();
    // The call names that fail from now on; a burning thread may be reading them.
    void SetFailing(std::set<std::string> names);
    bool Fails(const std::string& name);

    // The disc's sessions as the writes left them: a disc-at-once or session-at-once write is
    // one closed session; track-at-once tracks join the open session (a new one when none is
    // open) until CloseSession closes it.
    std::vector<DoubleSession> Sessions();
    void AddSession(std::vector<std::string> tracks, bool closed);
    void AddOpenSessionTrack(const std::string& track);
    void CloseOpenSession();

private:
    std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::set<std::string> m_failing;
    std::vector<DoubleSession> m_sessions;
};
