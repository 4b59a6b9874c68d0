// engine/TransportLinks.h — CTransportLinks, what the transport (CWaveIO) and its parts reach
// outside the engine: the current sound device, the main window, the driver options, the live
// replay store, and calls queued to the GUI thread (the notices to a playback's owner window
// among them). The transport holds one (CWaveIO::Links) and hands it to its parts.
//
// Threads: the device and the driver options are atomics that device and disc threads read;
// the main window is guarded by a lock of its own, held only to copy the pointer. Post may be
// called on any thread: the call runs on the GUI thread, where the application's objects live.
#pragma once
#include "TransportServices.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CSoundIO;
class QObject;

class CTransportLinks {
public:
    CTransportLinks();
    ~CTransportLinks();  // deletes the replay store; queued calls not yet run are dropped
    CTransportLinks(const CTransportLinks&) = delete;
    CTransportLinks& operator=(const CTransportLinks&) = delete;

    // The current sound device (owned by the application; null = none, every device call is
    // then skipped and reports failure).
    void SetSoundDevice(CSoundIO* device) { m_pSoundIO.store(device); }
    CSoundIO* GetSoundDevice() const { return m_pSoundIO.load(); }
    // The main window: owner of block playback's cursor timer. Not owned.
    void SetMainWindow(QObject* mainWindow);
    QPointer<QObject> GetMainWindow() const;
    // The driver setting (true: thread-driven device, which shows device error texts and sleeps
    // between block hand-over retries) and the pre-roll block count of block playback.
    void SetDriverOptions(bool threadDriven, int preRollBuffers);
    bool ThreadDriven() const { return m_bThreadDriven.load(); }
    int PreRollBuffers() const { return m_nPreRollBuffers.load(); }
    // The live replay store (owned from now on; null deletes the current one).
    void SetFlashback(std::unique_ptr<CFlashbackStore> store);
    CFlashbackStore* GetFlashback() const { return m_pFlashback.get(); }

    // Runs call on the GUI thread, later.
    void Post(std::function<void()> call);
    // Queued notices to a window that implements CTransportOwner (skipped when it is gone):
    // start its cursor timer; the end of a playback (loop: kCmdPlaySelectedFile instead).
    void StartCursorTimerOn(QPointer<QObject> window);
    void PostEndOfPlay(QPointer<QObject> owner, bool loop);
    // Shows the device's text of a failure (thread-driven devices only); quiet puts it in the
    // log instead (a notification sound). Returns 1.
    int ReportDeviceFailure(int status, unsigned icon, bool quiet);

private:
    std::atomic<CSoundIO*> m_pSoundIO{nullptr};
    QPointer<QObject> m_mainWindow;  // guarded by m_lock
    std::atomic<bool> m_bThreadDriven{true};
    std::atomic<int> m_nPreRollBuffers{7};
    std::unique_ptr<CFlashbackStore> m_pFlashback;
    std::unique_ptr<QObject> m_gui;  // GUI-thread context of queued calls
    mutable std::mutex m_lock;
};
