// dialogs/edit/FileInfoDlg.h — CFileInfo, "File Information": name, folder, size, length,
// channels, rate, bits and modification time of one wave file.
#pragma once
#include "filters/widgets/FancyDialog.h"

class QLabel;

class CFileInfo : public CFancyDialog {
public:
    explicit CFileInfo(const QString& path, QWidget* parent = nullptr);

    // The value field of a control id (1230 name, 1245 folder, 1232 size, 1140 length, 1234
    // channels, 1236 rate, 1238 bits, 1240 modified); null for another id.
    QLabel* Field(int id) const;

private:
    void Fill(const QString& path);
    std::vector<std::pair<int, QLabel*>> m_fields;
};
