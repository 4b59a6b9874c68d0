// dialogs/burn/DataBurnerBurn.cpp — "Burn Disc": the checks, the burning thread's reports on
// the GUI thread, the cancel and the end.
#include "DataBurner.h"

#include "BurnWindowLink.h"

#include "NewTreeCtrl.h"
#include "discs/burn/BurnerServices.h"
#include "engine/RunGlobals.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int kCancelWaitMs = 5000;
}  // namespace

// The thread's reports as calls on the window's thread, all posted: the window never waits for
// the thread. The exclusive-access question waits on the thread's side for the answer.
class CDataBurner::WindowReport final : public IDataBurnReport {
public:
    explicit WindowReport(CDataBurner* window) : m_window(window), m_link(window) {}
    void Status(int level, const QString& text) override
    {
        CDataBurner* window = m_window;
        m_link.Post([=] { window->OnStatus(level, text); });
    }
    void Percent(int percent) override
    {
        CDataBurner* window = m_window;
        m_link.Post([=] { window->OnPercent(percent); });
    }
    void Finished(int result) override
    {
        CDataBurner* window = m_window;
        m_link.Post([=] { window->OnBurnFinished(result); });
    }
    bool AskNonExclusive() override
    {
        return m_link.Ask([] {
            return ShowMessageId(kStringDriveNotExclusive, Msg::YesNo | Msg::IconWarning) ==
                   Msg::IdYes;
        });
    }
    // The window goes: a question waiting answers no.
    void Abandon() { m_link.Abandon(); }

private:
    CDataBurner* m_window;
    BurnWindowLink m_link;
};

bool CDataBurner::OnBurn()
{
    if (IsBurning()) {
        CancelBurning();
        return false;
    }
    if (!QueryChosenDrive()) return false;
    const CDDVDINFO& drive = Drive();
    if (drive.mediaCode == 14) {
        ShowMessageId(kStringNoDiscInDrive);
        return false;
    }
    const uint32_t required = uint32_t(m_layoutSize / 1048576);
    const uint32_t available = uint32_t((drive.usedSpace + drive.freeSpace) / 1048576);
    const uint32_t full = uint32_t(drive.capacitySeconds * 0.1764);
    if (required > available) {
        const QString text =
            QString::asprintf(LoadStringId(kStringDiscSpaceShort).toUtf8().constData(), available,
                              full > available ? full - available : 0u, required);
        if (ShowMessage(text, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) return false;
    }
    // A disc that holds data and no session of it in the layout: the burn writes over the data
    // (or hides it behind a new session). Only on purpose.
    if (!drive.blank && drive.usedSpace > 0 && !m_layout.HasImport() &&
        ShowMessageId(kStringAskBurnOverData, Msg::YesNo | Msg::IconWarning) != Msg::IdYes)
        return false;
    const bool supported[] = {drive.tao, drive.sao, drive.daoPq, drive.daoRawPw};
    if (m_burnMode < 0 || m_burnMode > 3 || !supported[m_burnMode]) {
        ShowMessageId(kStringDiscAtOnceNotSupported, Msg::Ok | Msg::IconError);
        return false;
    }
    g_bAbort = 0;
    EnableLayoutButtons(false);
    m_closeButton->setEnabled(false);
    BeginBurn();
    CloseImportGrabber();  // the burn opens the drive itself
    DataBurnJob job;
    job.drive = drive;
    job.mode = m_burnMode;
    job.keepSessionOpen = m_keepOpen;
    job.powerCalibration = m_opc;
    job.joliet = m_joliet;
    job.imageBuilt = m_imageBuilt;
    job.label = m_label->text();
    m_report = std::make_shared<WindowReport>(this);
    BurnerServices().OpenProgressDlg(0, 100, QString(), true);
    if (!m_process.Start(job, m_layout, *m_report)) {
        EndBurn();
        EnableLayoutButtons(true);
        m_closeButton->setEnabled(true);
        BurnerServices().CloseProgressDlg();
        return false;
    }
    return true;
}

void CDataBurner::CancelBurning()
{
    if (!IsBurning()) return;
    g_bAbort = 1;
    OnStatus(IDataBurnReport::kWarning, LoadStringId(kStringCancellingBurn));
    m_process.Cancel();
    // A thread that has not ended by then is reported cancelled; the window stays in its
    // burning state (drive busy, layout locked) until the thread has ended by itself.
    QTimer::singleShot(kCancelWaitMs, this, [this] {
        if (!IsBurning()) return;
        OnStatus(IDataBurnReport::kWarning, LoadStringId(kStringBurningCancelled));
        OnPercent(0);
    });
}

void CDataBurner::CancelBurn()
{
    if (m_report) m_report->Abandon();
    if (m_process.IsRunning()) {
        g_bAbort = 1;
        m_process.Cancel();
    }
}

void CDataBurner::StopBurnAndWait()
{
    CancelBurn();
    m_process.Join();
    m_report.reset();
    if (!IsBurning()) return;
    // The end the thread posted is not delivered any more: the window ends the burn itself.
    EndBurn();
    BurnerServices().CloseProgressDlg();
    EnableLayoutButtons(true);
    m_closeButton->setEnabled(true);
}

void CDataBurner::OnStatus(int level, const QString& text)
{
    BurnerServices().AddDebugText(text);
    BurnerServices().SetProgressDlgText(text);
    if (level == IDataBurnReport::kError) BurnerServices().SetProgressDlgPos(100);
}

void CDataBurner::OnPercent(int percent)
{
    if (percent >= 0) BurnerServices().SetProgressDlgPos(percent);
}

void CDataBurner::OnBurnFinished(int result)
{
    if (!IsBurning()) return;  // a burn stopped and joined has been ended already
    m_process.Join();
    m_report.reset();
    EndBurn();
    // The burn's own writes are no device change: watched anew before any message opens (the
    // watcher looks while a message waits).
    WatchTargets();
    AnnounceBurnEnd(result == IDataBurnReport::kDone, kStringDiscBurned);
    if (result == IDataBurnReport::kCancelled && !ClosesAfterBurn())
        ShowMessageId(kStringDataBurnCanceled, Msg::Ok | Msg::IconWarning);
    if (result != IDataBurnReport::kFailed) {
        m_imageBuilt = true;
        BurnerServices().CloseProgressDlg();
    }
    EnableLayoutButtons(true);
    m_closeButton->setEnabled(true);
    emit burnFinished(result);
}
