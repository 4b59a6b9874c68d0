// discs/burn/BurnService.cpp — libburn started once per process and finished at exit.
#include "BurnService.h"

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

BurnService& BurnService::Instance()
{
    static BurnService service;
    return service;
}

BurnService::BurnService()
{
    // libisofs builds the data disc images that libburn writes: both start together.
    m_available = iso_init() >= 0;
    if (!m_available) return;
    char isoQueue[] = "NEVER", isoPrint[] = "NEVER", isoId[] = "libisofs: ";
    iso_set_msgs_severities(isoQueue, isoPrint, isoId);
    m_available = burn::burn_initialize() == 1;
    if (!m_available) {
        iso_finish();
        return;
    }
    // Messages go to our own reports; libburn prints nothing itself.
    char queue[] = "SORRY", print[] = "NEVER", id[] = "libburn: ";
    burn::burn_msgs_set_severities(queue, print, id);
}

BurnService::~BurnService()
{
    if (!m_available) return;
    burn::burn_finish();
    iso_finish();
}

void BurnService::AddTestDrive(const QString& path)
{
    std::lock_guard<std::mutex> guard(m_testLock);
    const QString address = QStringLiteral("stdio:") + path;
    if (!m_testDrives.contains(address)) m_testDrives << address;
}

void BurnService::ClearTestDrives()
{
    std::lock_guard<std::mutex> guard(m_testLock);
    m_testDrives.clear();
}

QStringList BurnService::TestDrives()
{
    std::lock_guard<std::mutex> guard(m_testLock);
    return m_testDrives;
}
