// engine/TransportLinks.cpp — the transport's neighbours and its queued calls to the GUI thread.
#include "TransportLinks.h"

#include "SoundIO.h"
#include "platform/messages/MessageBox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QObject>

#include <utility>

namespace {

// Calls f on the owner when it implements CTransportOwner; the window may be gone.
template <typename F>
void WithOwner(const QPointer<QObject>& window, F f)
{
    // The cast gives null both for a window that is gone and for one that does not implement
    // CTransportOwner, so one test covers both.
    if (auto* owner = dynamic_cast<CTransportOwner*>(window.data())) f(*owner);
}

}  // namespace

// With no application object yet, m_gui stays in the constructing thread, and posted calls run in
// that thread's event loop.
CTransportLinks::CTransportLinks() : m_gui(std::make_unique<QObject>())
{
    // Queued calls to the windows run where the application's objects live.
    if (auto* app = QCoreApplication::instance()) m_gui->moveToThread(app->thread());
}

CTransportLinks::~CTransportLinks() = default;

void CTransportLinks::SetMainWindow(QObject* mainWindow)
{
    std::lock_guard lock(m_lock);
    m_mainWindow = mainWindow;
}

QPointer<QObject> CTransportLinks::GetMainWindow() const
{
    std::lock_guard lock(m_lock);
    return m_mainWindow;
}

void CTransportLinks::SetDriverOptions(bool threadDriven, int preRollBuffers)
{
    // Two separate stores: a reader between them can see the new driver setting with the old block
    // count.
    m_bThreadDriven.store(threadDriven);
    m_nPreRollBuffers.store(preRollBuffers);
}

void CTransportLinks::SetFlashback(std::unique_ptr<CFlashbackStore> store)
{
    // The previous store is deleted here, so pointers got earlier from GetFlashback dangle; m_lock
    // does not cover this member.
    m_pFlashback = std::move(store);
}

void CTransportLinks::Post(std::function<void()> call)
{
    // Queued even when called on the GUI thread, so the call never runs inside Post; whatever it
    // captures must stay valid until then.
    QMetaObject::invokeMethod(m_gui.get(), std::move(call), Qt::QueuedConnection);
}

void CTransportLinks::StartCursorTimerOn(QPointer<QObject> window)
{
    // Only spares a useless post; WithOwner tests again, since the window can die while the call
    // waits.
    if (!window) return;
    Post([window] {
        WithOwner(window,
                  [](CTransportOwner& o) { o.StartCursorTimer(kCursorTimerId, kCursorTimerMs); });
    });
}

void CTransportLinks::PostEndOfPlay(QPointer<QObject> owner, bool loop)
{
    if (!owner) return;
    Post([owner, loop] {
        WithOwner(owner, [loop](CTransportOwner& o) {
            if (loop)
                o.OnTransportCommand(kCmdPlaySelectedFile);
            else
                o.OnEndOfPlay();
        });
    });
}

int CTransportLinks::ReportDeviceFailure(int status, unsigned icon, bool quiet)
{
    // Read once, so the test and the text below use the same device even if SetSoundDevice swaps
    // it meanwhile.
    CSoundIO* device = GetSoundDevice();
    if (!device || !ThreadDriven()) return 1;
    if (quiet)
        qWarning().noquote() << "Notification sound not played:" << device->GetErrorText(status);
    else
        ShowMessage(device->GetErrorText(status), Msg::Ok | icon);
    return 1;
}
