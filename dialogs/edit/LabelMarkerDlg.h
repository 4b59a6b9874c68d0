// dialogs/edit/LabelMarkerDlg.h — CLabelMarker, "Label marker": the marker's number (0 .. 1000,
// checked on OK; the arrows spin 0 .. 999) and its label (at most 256 characters). Spinning
// with a pane set shows the label of the marker spun to (empty for the number just past the
// last marker). The document sets the pane and the members before opening and reads them
// after OK.
#pragma once
#include "filters/widgets/FancyDialog.h"

class CWaveDisp;
class CSpinArrows;
class QLineEdit;

class CLabelMarker : public CFancyDialog {
public:
    static constexpr int kMaxNumber = 1000;
    static constexpr int kMaxSpin = 999;
    static constexpr int kMaxLabel = 256;

    explicit CLabelMarker(QWidget* parent = nullptr);

    CWaveDisp* m_pPane = nullptr;
    int m_nMarker = 0;
    QString m_strLabel;

    void ShowMembers();
    // One arrow step (+1 up, -1 down).
    void Step(int direction);

    QLineEdit* NumberEdit() const { return m_number; }
    QLineEdit* LabelEdit() const { return m_label; }

    void accept() override;

private:
    bool NamesAMarker(int number);
    QLineEdit* m_number;
    QLineEdit* m_label;
    CSpinArrows* m_arrows;
};
