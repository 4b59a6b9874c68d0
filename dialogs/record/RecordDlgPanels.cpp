// dialogs/record/RecordDlgPanels.cpp — the record window's meters, state box and disk panel,
// and the Set Levels button (see RecordDlg.h and RecordMeters.h).
//
// Set Levels opens the program's own Volume Control window (ALSA's mixer), unless the setting
// "MixerProgram" (section "Wavor", Preferences > Sound Card) names a mixer program: an argument
// list, the program first, started directly without a shell. An argument "%d" becomes the
// selected capture device's list position.
#include "RecordDlg.h"

#include "RecordLevelBar.h"
#include "devices/widgets/AudioControls.h"
#include "engine/SampleLimits.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/ui/ToolWindow.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QStorageInfo>

namespace {

constexpr int kStringCannotStart = 364;
constexpr int kProgramStartMs = 5000;

}  // namespace

int64_t CRecordDlg::Now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void CRecordDlg::Repaint()
{
    CWaveIO& transport = Transport();
    const RecordMeters::StateBox box = RecordMeters::StateBoxFor(
        transport.GetState(), transport.IsTriggerOn(), transport.IsTriggered());
    m_stateBox->SetColor(box.color);
    m_stateBox->SetText(box.text);
    m_dbScale->SetFullScale(g_nFullScale.load());
    update();
}

void CRecordDlg::DrawMeters(int left, int right, int rate)
{
    m_dHoldDecay = RecordMeters::HoldDecay(rate);
    const int fullScale = g_nFullScale.load();
    const int64_t now = Now();
    RecordMeters::Tick(m_left, left, fullScale, m_dHoldDecay, now);
    RecordMeters::Tick(m_right, right, fullScale, m_dHoldDecay, now);
    m_leftBar->SetLevels(m_left.level, m_left.hold, fullScale);
    m_rightBar->SetLevels(m_right.level, m_right.hold, fullScale);
    m_leftClip->SetColor(RecordMeters::ClipLit(m_left, now) ? Qt::red : Qt::white);
    m_rightClip->SetColor(RecordMeters::ClipLit(m_right, now) ? Qt::red : Qt::white);
}

void CRecordDlg::DrawMeterBackground()
{
    m_leftBar->SetLevels(0, 0, g_nFullScale.load());
    m_rightBar->SetLevels(0, 0, g_nFullScale.load());
    DrawMeters(0, 0, RecordMeters::kMeterRate);
}

void CRecordDlg::UpdateDiskFree()
{
    quint64 freeBytes = 0, totalBytes = 0;
    QString freeText;
    CWaveUtils().GetDiskFreeText(freeBytes, g_strTempPath, freeText, &totalBytes);
    const QStorageInfo storage(g_strTempPath);
    WAVEFORMATEX format;
    BuildRecordFormat(format);
    const RecordMeters::DiskPanel panel =
        RecordMeters::DiskPanelFor(storage.isValid() ? storage.rootPath() : g_strTempPath, freeText,
                                   freeBytes, totalBytes, format.nAvgBytesPerSec);
    m_diskLabel->setText(panel.diskText);
    m_diskTimeLabel->setText(panel.timeText);
    m_diskBar->setValue(panel.percentFree);
}

void CRecordDlg::OnSetLevels()
{
    if (m_volumeProgram) {
        m_volumeProgram->disconnect(this);
        m_volumeProgram->kill();
        m_volumeProgram->waitForFinished(kProgramStartMs);
        delete m_volumeProgram;
    }
    const QString setting = settings::kMixerProgram.Read();
    QStringList arguments = QProcess::splitCommand(setting);
    if (arguments.isEmpty()) {
        QWidget* owner = parentWidget();
        OpenToolWindow(g_pVolumeControl, [owner] { return new AudioControls(owner); });
        return;
    }
    const QString program = arguments.takeFirst();
    for (QString& argument : arguments)
        if (argument == QStringLiteral("%d"))
            argument = QString::number(m_deviceList->currentIndex());
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->start();
    if (!process->waitForStarted(kProgramStartMs)) {
        delete process;
        ShowMessageId(kStringCannotStart, Msg::Ok | Msg::IconInformation, program);
        return;
    }
    m_volumeProgram = process;
}
