// filters/widgets/ProgressDlg.cpp — see ProgressDlg.h.
#include "ProgressDlg.h"

#include "ProgressPlacement.h"
#include "engine/RunGlobals.h"
#include "engine/RunProgress.h"
#include "engine/WaveBuffer.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QTimerEvent>

#include <algorithm>

CProgressDlg* g_pProgressDlg = nullptr;

namespace {

QString PercentText(int percent)
{
    return QString::number(percent) + u'%';
}

}  // namespace

CProgressDlg::CProgressDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setWindowTitle("Progress");
    setModal(false);
    m_total = new QLabel(this);
    m_percent = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Total samples to process:", this), 0, 0);
    layout->addWidget(m_total, 0, 1);
    layout->addWidget(new QLabel("Percent Done", this), 1, 0);
    layout->addWidget(m_percent, 1, 1);
    layout->addWidget(m_progress, 2, 0, 1, 2);
    layout->addWidget(buttons, 3, 0, 1, 2);

    connect(buttons, &QDialogButtonBox::rejected, this, &CProgressDlg::reject);
}

CProgressDlg::~CProgressDlg()
{
    if (m_timerId) killTimer(m_timerId);
    if (m_created) StoreProgressPos(this);
    if (g_pProgressDlg == this) g_pProgressDlg = nullptr;
}

void CProgressDlg::Create()
{
    ensurePolished();
    layout()->activate();
    adjustSize();
    PlaceProgressWindow(this, false);
    m_strPercent = PercentText(0);
    const int frameBytes =
        m_pSource ? m_pSource->GetChannels() * m_pSource->GetBytesPerSample() : 0;
    m_strTotal = QString::number(frameBytes > 0 ? m_nTotalBytes / uint32_t(frameBytes) : 0);
    UpdateData();
    m_timerId = startTimer(kTimerPeriodMs);
    m_created = true;
    show();
    PlaceProgressWindow(this, false);  // again with the frame's final size
}

void CProgressDlg::DestroyWindow()
{
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    hide();
    deleteLater();
}

void CProgressDlg::OnProgressTimer()
{
    const CRunProgress& run = CRunProgress::Program();
    const CRunProgress::Range span = run.GetRange();
    const uint32_t done = run.Position() - span.start;
    const uint32_t range = span.end - span.start;
    const int percent = range ? int(double(done) * 100.0 / double(range)) : 0;
    m_strPercent = PercentText(percent);
    m_progress->setValue(std::clamp(percent, 0, 100));
    UpdateData();
}

void CProgressDlg::reject()
{
    g_bAbort = 1;
    DestroyWindow();
}

void CProgressDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId)
        OnProgressTimer();
    else
        QDialog::timerEvent(event);
}

void CProgressDlg::UpdateData()
{
    m_total->setText(m_strTotal);
    m_percent->setText(m_strPercent);
}
