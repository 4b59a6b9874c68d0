// dialogs/burn/DataBurnOptions.h — CDataBurnOptions, the modal "Data Burner Options" dialog:
// file system, writing mode, Keep Session Open (only with Track At Once), sorting, power
// calibration and the recorder interface. The window fills it and takes its values on OK.
#pragma once
#include <QDialog>

class QCheckBox;
class QRadioButton;

class CDataBurnOptions : public QDialog {
    Q_OBJECT
public:
    explicit CDataBurnOptions(QWidget* parent = nullptr);

    int m_fileSystem = 1;   // 0 ISO 9660, 1 Joliet
    int m_writingMode = 0;  // 0 Track At Once, 1 Disc at Once
    bool m_keepOpen = true, m_sort = false, m_calibration = false, m_sptd = false;

    void ToControls();
    void FromControls();
    QRadioButton* WritingModeButton(int mode) const { return m_mode[mode]; }
    QCheckBox* KeepOpenBox() const { return m_keepOpenBox; }
    QCheckBox* SptdBox() const { return m_sptdBox; }

    void accept() override;
    int exec() override;

private:
    QRadioButton* m_fs[2] = {};
    QRadioButton* m_mode[2] = {};
    QCheckBox* m_keepOpenBox = nullptr;
    QCheckBox* m_sortBox = nullptr;
    QCheckBox* m_calibrationBox = nullptr;
    QCheckBox* m_sptdBox = nullptr;
};
