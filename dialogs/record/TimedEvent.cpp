// dialogs/record/TimedEvent.cpp — the timed-recording record (see TimedEvent.h).
#include "TimedEvent.h"

#include "platform/profile/Profile.h"

#include <QDataStream>
#include <QStandardPaths>

// A plain record that starts with a default file path and whose four fields Serialize reads back
// in the order it writes them.
CEvent::CEvent() : m_strFile(DefaultFile()) {}

void CEvent::Serialize(QDataStream& archive, bool storing)
{
    if (storing) {
        archive << m_strFile << qint64(m_start) << qint64(m_stop) << qint32(m_bRepeat);
        return;
    }
    // The stream reads by reference into its own fixed-width types, and int64_t may be a different
    // type from qint64, hence the locals.
    qint64 start = 0, stop = 0;
    qint32 repeat = 0;
    archive >> m_strFile >> start >> stop >> repeat;
    m_start = start;
    m_stop = stop;
    m_bRepeat = repeat;
}

QString CEvent::DefaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' +
           kProfileOrganisation + '/' + kProfileApplication + QStringLiteral("/TimerRec.wav");
}
