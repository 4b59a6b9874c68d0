// engine/PlaySlot.h — CPlaySlot, the buffer the transport plays: a caller's buffer (not owned)
// or one of the transport's own (made for PlayFile, deleted when it is replaced), the read-only
// copy of a document's cut list that an own buffer reads in fast edit, and the window that owns
// the playback.
//
// Threads: a device thread (Stop) and a disc thread (block playback) reach it too, so it is read
// and changed under Lock(). The transport never holds the lock across a device call: a device
// thread may call back into the transport while the GUI thread waits for it to end.
#pragma once
#include "CutListSource.h"

#include <QPointer>

#include <memory>
#include <mutex>

class CWaveBuffer;
class QObject;

class CPlaySlot {
public:
    CPlaySlot() = default;
    ~CPlaySlot();  // deletes an own buffer
    CPlaySlot(const CPlaySlot&) = delete;
    CPlaySlot& operator=(const CPlaySlot&) = delete;

    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(m_lock); }
    // The rest is used under Lock.
    CWaveBuffer* Buffer() const { return m_pPlayBuffer; }  // may be null
    bool IsOwn() const { return m_bOwnsPlayBuffer; }
    // Holds next (not owned) from now on; an own buffer held before is closed and deleted.
    void Set(CWaveBuffer* next);
    // The buffer held, or a new one of the slot's own when none is held.
    CWaveBuffer* BufferOrOwn();
    // copy is the cut list the own buffer reads from now on; the copy before goes (replace it
    // only while no device reads the buffer).
    void KeepCutList(std::unique_ptr<ICutListSource> copy) { m_pPlayCutList = std::move(copy); }
    QPointer<QObject> Owner() const { return m_owner; }
    void SetOwner(QObject* owner) { m_owner = owner; }

private:
    CWaveBuffer* m_pPlayBuffer = nullptr;
    bool m_bOwnsPlayBuffer = false;
    std::unique_ptr<ICutListSource> m_pPlayCutList;
    QPointer<QObject> m_owner;
    // Plain, not recursive: every holder takes it for a few reads or changes of the fields above
    // and calls nothing that could come back into the slot.
    mutable std::mutex m_lock;
};
