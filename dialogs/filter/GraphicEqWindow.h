// dialogs/filter/GraphicEqWindow.h — CGraphicEqWindow, what the graphic equaliser windows share:
// the band controls beside a column of the "Overload" light, "Reset Levels" and Bypass, over the
// shared buttons with "Run Eq"; a run darkens the light first. The windows build their band
// controls and say how levels are reset.
#pragma once
#include "FilterDialog.h"

class CLed;
class QCheckBox;
class QPushButton;

class CGraphicEqWindow : public CFilterDialog {
public:
    ~CGraphicEqWindow() override;

    // Every band and the master back to flat; the filter follows.
    virtual void ResetLevels() = 0;

    CLed* OverloadLed() const { return m_led; }
    QCheckBox* Bypass() const { return m_bypass; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    CGraphicEqWindow(int type, QWidget* parent);

    // Lays the band controls beside the light's column over the shared buttons, names the Run
    // button and wires Reset Levels and Bypass.
    void LayOutBesideEqColumn(QLayout* bands);
    // The Run button's work once the controls reached the filter.
    void StartEqRun();

    CLed* m_led = nullptr;
    QCheckBox* m_bypass = nullptr;
    QPushButton* m_reset = nullptr;
};
