// dialogs/burn/DataBurnerBurn.cpp — "Burn Disc": the checks, the burning thread's reports on
// the GUI thread, the cancel and the end.
#include "DataBurner.h"

#include "NewTreeCtrl.h"
#include "discs/burn/BurnerShell.h"
#include "engine/RunGlobals.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {
constexpr int kCancelWaitMs = 5000;
}  // namespace

namespace {
// A sent message: the burning thread waits for the window; the window's own thread (Start's
// first status) calls straight through.
Qt::ConnectionType DataBurnerSentConnection(const QObject* window)
{
    return QThread::currentThread() == window->thread() ? Qt::DirectConnection
                                                        : Qt::BlockingQueuedConnection;
}
}  // namespace

// The thread's reports as calls on the window's thread: statuses, percentages and the question
// wait for the window (sent), the end is posted. No lock is held across any of them.
class CDataBurner::WindowReport final : public IDataBurnReport {
public:
    explicit WindowReport(CDataBurner* window) : m_window(window) {}
    void Status(int level, const QString& text) override
    {
        QMetaObject::invokeMethod(
            m_window, [=, this] { m_window->OnStatus(level, text); },
            DataBurnerSentConnection(m_window));
    }
    void Percent(int percent) override
    {
        QMetaObject::invokeMethod(
            m_window, [=, this] { m_window->OnPercent(percent); },
            DataBurnerSentConnection(m_window));
    }
    void Finished(int result) override
    {
        QMetaObject::invokeMethod(
            m_window, [=, this] { m_window->OnBurnFinished(result); }, Qt::QueuedConnection);
    }
    bool AskNonExclusive() override
    {
        int answer = Msg::IdNo;
        QMetaObject::invokeMethod(
            m_window, [&answer] { answer = ShowMessageId(245, Msg::YesNo | Msg::IconWarning); },
            DataBurnerSentConnection(m_window));
        return answer == Msg::IdYes;
    }

private:
    CDataBurner* m_window;
};

bool CDataBurner::OnBurn()
{
    if (m_burning) {
        CancelBurning();
        return false;
    }
    const int index = m_driveCombo->currentIndex();
    if (index < 0 || !m_drives || !m_driveList->QueryDrive(size_t(index))) return false;
    m_drive = (*m_drives)[size_t(index)];
    if (m_drive.mediaCode == 14) {
        ShowMessageId(260);
        return false;
    }
    const uint32_t required = uint32_t(m_layoutSize / 1048576);
    const uint32_t available = uint32_t((m_drive.usedSpace + m_drive.freeSpace) / 1048576);
    const uint32_t full = uint32_t(m_drive.capacitySeconds * 0.1764);
    if (required > available) {
        const QString text = QString::asprintf(LoadStringId(259).toUtf8().constData(), available,
                                               full > available ? full - available : 0u, required);
        if (ShowMessage(text, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) return false;
    }
    const bool supported[] = {m_drive.tao, m_drive.sao, m_drive.daoPq, m_drive.daoRawPw};
    if (m_burnMode < 0 || m_burnMode > 3 || !supported[m_burnMode]) {
        ShowMessageId(520, Msg::Ok | Msg::IconError);
        return false;
    }
    g_bAbort = 0;
    EnableLayoutButtons(false);
    m_closeButton->setEnabled(false);
    m_burning = true;
    CloseImportGrabber();  // the burn opens the drive itself
    DataBurnJob job;
    job.drive = m_drive;
    job.mode = m_burnMode;
    job.keepSessionOpen = m_keepOpen;
    job.powerCalibration = m_opc;
    job.joliet = m_joliet;
    job.imageBuilt = m_imageBuilt;
    job.label = m_label->text();
    m_report = std::make_shared<WindowReport>(this);
    BurnerShell().OpenProgressDlg(0, 100, QString(), true);
    if (!m_process.Start(job, m_layout, *m_report)) {
        m_burning = false;
        EnableLayoutButtons(true);
        m_closeButton->setEnabled(true);
        BurnerShell().CloseProgressDlg();
        return false;
    }
    return true;
}

void CDataBurner::CancelBurning()
{
    if (!m_burning) return;
    g_bAbort = 1;
    OnStatus(IDataBurnReport::kWarning, QStringLiteral("Cancelling..."));
    m_process.Cancel();
    // A thread that has not ended by then is reported cancelled; the window stays in its
    // burning state (drive busy, layout locked) until the thread has ended by itself.
    QTimer::singleShot(kCancelWaitMs, this, [this] {
        if (!m_burning) return;
        OnStatus(IDataBurnReport::kWarning, QStringLiteral("Burning cancelled!"));
        OnPercent(0);
    });
}

void CDataBurner::OnStatus(int level, const QString& text)
{
    BurnerShell().AddDebugText(text);
    BurnerShell().SetProgressDlgText(text);
    if (level == IDataBurnReport::kError) BurnerShell().SetProgressDlgPos(100);
}

void CDataBurner::OnPercent(int percent)
{
    if (percent >= 0) BurnerShell().SetProgressDlgPos(percent);
}

void CDataBurner::OnBurnFinished(int result)
{
    m_process.Join();
    m_report.reset();
    m_burning = false;
    BurnerShell().PlayChime();
    BurnerShell().SetProgressDlgPos(100);
    if (result == IDataBurnReport::kDone)
        ShowMessageId(119, Msg::Ok | Msg::IconInformation);
    else if (result == IDataBurnReport::kCancelled)
        ShowMessageId(122, Msg::Ok | Msg::IconWarning);
    if (result != IDataBurnReport::kFailed) {
        m_imageBuilt = true;
        BurnerShell().CloseProgressDlg();
    }
    EnableLayoutButtons(true);
    m_closeButton->setEnabled(true);
    emit burnFinished(result);
}
