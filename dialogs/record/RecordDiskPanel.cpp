// dialogs/record/RecordDiskPanel.cpp — the temp folder's free space and the time that fits (see
// RecordDiskPanel.h).
#include "RecordDiskPanel.h"

#include "RecordMeters.h"
#include "engine/ShellServices.h"
#include "engine/WaveUtils.h"

#include <QLabel>
#include <QProgressBar>
#include <QStorageInfo>
#include <QVBoxLayout>

CRecordDiskPanel::CRecordDiskPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Temp folder"), parent)
{
    auto* layout = new QVBoxLayout(this);
    m_diskLabel = new QLabel(this);
    m_diskTimeLabel = new QLabel(this);
    m_diskBar = new QProgressBar(this);
    m_diskBar->setRange(0, 100);
    layout->addWidget(m_diskLabel);
    layout->addWidget(m_diskTimeLabel);
    layout->addWidget(m_diskBar);
}

void CRecordDiskPanel::UpdateDiskFree(uint32_t byteRate)
{
    quint64 freeBytes = 0, totalBytes = 0;
    QString freeText;
    const QString folder = TempFolder();
    CWaveUtils().GetDiskFreeText(freeBytes, folder, freeText, &totalBytes);
    const QStorageInfo storage(folder);
    const RecordMeters::DiskPanel panel = RecordMeters::DiskPanelFor(
        storage.isValid() ? storage.rootPath() : folder, freeText, freeBytes, totalBytes, byteRate);
    m_diskLabel->setText(panel.diskText);
    m_diskTimeLabel->setText(panel.timeText);
    m_diskBar->setValue(panel.percentFree);
}
