// dialogs/record/RecordDiskPanel.h — the record window's "Temp folder" panel: the free space of
// the temp folder's file system, the recording time that fits at the chosen format's byte rate,
// and a bar of the free share. GUI thread only.
#pragma once
#include <QGroupBox>

#include <cstdint>

class QLabel;
class QProgressBar;

class CRecordDiskPanel final : public QGroupBox {
public:
    explicit CRecordDiskPanel(QWidget* parent = nullptr);

    // Reads the file system anew and shows it for `byteRate` bytes per second.
    void UpdateDiskFree(uint32_t byteRate);

    QLabel* DiskLabel() const { return m_diskLabel; }
    QLabel* DiskTimeLabel() const { return m_diskTimeLabel; }

private:
    QLabel* m_diskLabel = nullptr;
    QLabel* m_diskTimeLabel = nullptr;
    QProgressBar* m_diskBar = nullptr;
};
