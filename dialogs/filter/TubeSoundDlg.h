// dialogs/filter/TubeSoundDlg.h — CTubeSound, the "Virtual Valve Amplifier" window: drive,
// operating point, detail (a threshold in Hi Noise Mode) and mix, the valve type and the spectrum,
// with the operating-point meter the running filter feeds and an "Advanced Controls" switch that
// hides the less used controls (remembered in the settings).
//
// Parameters handed to the filter (the rest 0): [0] mix, [1] detail, [2] operating point,
// [3] drive, [4] valve type, [5] spectrum, [9] hi noise mode.
#pragma once
#include "FilterDialog.h"
#include "filters/effects/TubeMeterLink.h"
#include "filters/framework/FilterTypes.h"

class CLed;
class CNumEdit;
class COperatingMeter;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QWidget;

class CTubeSound final : public CFilterDialog, public ITubeMeterLink {
public:
    static constexpr int kType = FilterType::kValveAmplifier;
    static constexpr int kGatePingMs = 250;
    explicit CTubeSound(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    void OnClip() override;

    // ITubeMeterLink: stores the values now, the meter and light follow on the GUI thread.
    void DrawOperatingMeter(double minimum, double maximum, int gateActive) override;

    CNumEdit* Drive() const { return m_drive; }
    CNumEdit* OperatingPoint() const { return m_operatingPoint; }
    CNumEdit* Detail() const { return m_detail; }
    CNumEdit* Mix() const { return m_mix; }
    QLabel* DetailLabel() const { return m_detailLabel; }
    QButtonGroup* Valve() const { return m_valve; }
    QButtonGroup* Spectrum() const { return m_spectrum; }
    QCheckBox* HiNoise() const { return m_hiNoise; }
    QCheckBox* Advanced() const { return m_advanced; }
    QCheckBox* Bypass() const { return m_bypass; }
    CLed* GateLed() const { return m_gateLed; }
    COperatingMeter* Meter() const { return m_meter; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void ApplyAdvancedLayout(bool advanced);
    void ApplyFullRangeRule();
    void ApplyHiNoiseLayout();

    CNumEdit *m_drive, *m_operatingPoint, *m_detail, *m_mix;
    QWidget *m_operatingPointColumn, *m_detailColumn, *m_valveBox;
    QLabel* m_detailLabel;
    QButtonGroup *m_valve, *m_spectrum;
    QCheckBox *m_hiNoise, *m_advanced, *m_bypass;
    CLed *m_gateLed, *m_clipLed;
    COperatingMeter* m_meter;
};
