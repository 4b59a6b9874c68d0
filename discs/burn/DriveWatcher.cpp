// discs/burn/DriveWatcher.cpp — polled drive and image file states.
#include "DriveWatcher.h"

#include "DiscDriveList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

CDriveWatcher::CDriveWatcher(QObject* parent, int intervalMs)
    : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { Poll(); });
}

void CDriveWatcher::Watch(const QStringList& addresses)
{
    m_addresses = addresses;
    m_states.clear();
    for (const QString& a : m_addresses) m_states << StateOf(a);
    if (m_addresses.isEmpty())
        m_timer->stop();
    else
        m_timer->start();
}

QString CDriveWatcher::StateOf(const QString& address)
{
    if (const QString path = ImageFilePathOf(address); !path.isEmpty()) {
        const QFileInfo file(path);
        if (!file.exists()) return QStringLiteral("none");
        return QStringLiteral("%1 %2")
            .arg(file.size())
            .arg(file.lastModified().toMSecsSinceEpoch());
    }
    // A non-blocking open answers without a medium and never waits for the tray.
    const int fd =
        ::open(QFile::encodeName(address).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return QStringLiteral("closed %1").arg(errno);
    const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    return QStringLiteral("status %1").arg(status);
}

void CDriveWatcher::Poll()
{
    QStringList states;
    for (const QString& a : m_addresses) states << StateOf(a);
    if (states == m_states) return;
    m_states = states;
    emit changed();
}
