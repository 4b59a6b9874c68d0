// discs/burn/DriveWatcher.h — notices a disc inserted, removed or written behind a window's back.
// Linux sends no device-change message to windows, so the watcher polls the drives it is given,
// cheaply and without grabbing them: a recorder's tray and medium state (CDROM_DRIVE_STATUS on a
// non-blocking open), an image file's size and modification time. It emits `changed` once per
// change. GUI thread.
#pragma once
#include <QObject>
#include <QStringList>

class QTimer;

class CDriveWatcher : public QObject {
    Q_OBJECT
public:
    explicit CDriveWatcher(QObject* parent = nullptr, int intervalMs = 2000);
    // The drive addresses to watch ("/dev/sr0", "stdio:/path/disc.iso"); their state now is the
    // state a change is measured from.
    void Watch(const QStringList& addresses);
    // The state of one address as the watcher compares it.
    static QString StateOf(const QString& address);

signals:
    void changed();

private:
    void Poll();
    QStringList m_addresses;
    QStringList m_states;
    QTimer* m_timer;
};
