// dialogs/record/TimedEvent.h — CEvent, the record of one timed recording: start and stop as
// seconds after local midnight (wall-clock times of day), the wave file to record into and
// whether it repeats every day. Serialize writes and reads the file (length-prefixed string),
// start and stop (64-bit) and repeat (32-bit), in this order; nothing stores events in a file.
#pragma once
#include <QString>

#include <cstdint>

class QDataStream;

class CEvent {
public:
    CEvent();  // start and stop 0, repeat off, the default file

    int64_t m_start = 0;  // s after local midnight
    int64_t m_stop = 0;   // s after local midnight
    QString m_strFile;
    int32_t m_bRepeat = 0;

    void Serialize(QDataStream& archive, bool storing);

    // "TimerRec.wav" in the user's data folder.
    static QString DefaultFile();
};
