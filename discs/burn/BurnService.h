// discs/burn/BurnService.h — the one libburn (and libisofs) of the process. libburn keeps global
// state (its message queue, the drive list of a scan), so it is started once, on first use, and
// every scan and every grab is serialised through one lock. Both burner windows share it; closing a
// window never shuts it down (a burning thread of the other window may still use it).
#pragma once
#include <QString>
#include <QStringList>

#include <mutex>

class BurnService {
public:
    static BurnService& Instance();
    bool Available() const { return m_available; }
    // Held around burn_drive_scan, burn_drive_scan_and_grab and the release of a drive.
    std::mutex& Lock() { return m_lock; }

    // Test drives: "stdio:<path>" addresses that every scan reports beside the real drives.
    // libburn treats them as DVD-RAM-like writers (TAO and DAO, no speeds).
    void AddTestDrive(const QString& path);
    void ClearTestDrives();
    QStringList TestDrives();

private:
    BurnService();
    ~BurnService();
    bool m_available = false;
    std::mutex m_lock;
    std::mutex m_testLock;
    QStringList m_testDrives;
};
