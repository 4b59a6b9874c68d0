// shell/AboutBox.h — the modal About box: the program's icon, its title and copyright lines,
// and the system's memory and the free space of the temp folder's disk.
#pragma once
#include <QDialog>

class CAboutBox final : public QDialog {
public:
    explicit CAboutBox(QWidget* parent = nullptr);

    // "Physical memory: 15,872 MB" from /proc/meminfo; "Physical memory: unknown" without it.
    static QString MemoryText();
    // "Free disk space: …" for the temp folder.
    static QString DiskFreeText();
};
