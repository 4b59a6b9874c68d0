// dialogs/burn/CDBurnPref.h — CCDBurnPref, the modal "CD Burner Preferences" dialog: recording
// mode, CD-Text, power calibration, track gap and write speed, restricted to what the selected
// recorder can do. OK stores them in the burner settings; a gap outside 0..20 s is refused.
#pragma once
#include "discs/burn/DiscDriveList.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CCDBurnPref : public QDialog {
    Q_OBJECT
public:
    CCDBurnPref(const CDDVDINFO& recorder, QWidget* parent = nullptr);

    // The dialog's values (for tests and OK).
    int Mode() const { return m_mode; }
    bool CdText() const { return m_cdText; }
    bool Opc() const { return m_opc; }
    double Gap() const { return m_gap; }
    QComboBox* SpeedCombo() const { return m_speed; }
    QRadioButton* ModeButton(int mode) const { return m_modeButtons[mode]; }
    QCheckBox* CdTextBox() const { return m_cdTextBox; }
    QLineEdit* GapEdit() const { return m_gapEdit; }
    // OK's work: false (and nothing stored) when the gap is out of range.
    bool Store();

    void accept() override;

private:
    void ApplyLimits();
    void ToControls();
    bool FromControls();
    void OnModeClicked();

    CDDVDINFO m_recorder;
    int m_mode = 2;
    bool m_cdText = false, m_opc = true;
    double m_gap = 2.0;
    QComboBox* m_speed = nullptr;
    QRadioButton* m_modeButtons[3] = {};
    QCheckBox* m_cdTextBox = nullptr;
    QCheckBox* m_opcBox = nullptr;
    QLineEdit* m_gapEdit = nullptr;
};
