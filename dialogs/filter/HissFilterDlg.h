// dialogs/filter/HissFilterDlg.h — CHissFilter, the "Continuous Noise Filter" window: samples a
// noise print from the selection (the averaged spectrum run through the run driver), makes the
// threshold curve from it, offers the mode and dynamics, and runs or previews the continuous noise
// filter. The curve maths and the hand-over to the filter live beside the filter (filters/noise).
#pragma once
#include "FilterDialog.h"
#include "filters/framework/FilterTypes.h"
#include "filters/noise/NoiseDialogLink.h"
#include "filters/noise/NoisePrint.h"

class CContNoiseFilter;
class CNoiseSpectrumView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPointF;
class QScrollBar;
class QSpinBox;

class CHissFilter final : public CFilterDialog, public INoiseDialogLink {
public:
    static constexpr int kType = FilterType::kContinuousNoise;
    explicit CHissFilter(QWidget* parent = nullptr);

    bool InitDialog() override;
    bool HasNoisePrint() const { return m_bNoisePresent; }
    const NoisePrint& GetNoisePrint() const { return m_print; }
    const std::vector<NoiseCurvePoint>& GetPoints() const { return m_points; }
    int GetBins() const { return m_nBins; }

    // Commands.
    void OnSampleNoise();
    void ResetThresholdPoints();
    void UpdateControlsForMode();
    // Moves every curve level by dB (kept between kShiftFloor and full scale, 0 dB) and hands
    // it over.
    void ShiftThreshold(double db);
    void OnFftSizeChanged(int index);
    // The Shift Threshold bar: a line or page step up raises every curve level by a factor
    // of 1.13, a step down lowers it by as much (within the display's clamps); the automatic
    // modes keep their own thresholds, so there it does nothing. `action` is the scroll bar's
    // QAbstractSlider::SliderAction.
    void OnShiftScroll(int action);
    static constexpr double kShiftStepFactor = 1.13;
    // The lowest level a shift leaves a point at. It lies below the display's -120 dB, so that
    // a curve there (the reset curve without a print has level 1) moves one step per step.
    static constexpr double kShiftFloor = 0.1;
    // The display's "Points" menu, at a position in the display. Add Point puts a point of the
    // position's frequency and level (whole decibels) between the neighbours around it; Delete
    // Point removes the point under the position (within 8 pixels), keeping at least two;
    // Reset Point Count goes back to 11 points. Add and Delete need a noise print; each returns
    // true when the curve changed. The menu does nothing while a run is active.
    bool AddPointAt(const QPointF& at);
    bool DeletePointAt(const QPointF& at);
    void ResetPointCount();

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    void EnableRunControls(bool enable) override;

    // INoiseDialogLink
    void UpdateFilterThreshold() override;
    void RefreshSpectrum() override;

    QSpinBox* Attack() const { return m_attack; }
    QSpinBox* Release() const { return m_release; }
    QLabel* ReleaseLabel() const { return m_releaseLabel; }
    QSpinBox* Attenuation() const { return m_attenuation; }
    QComboBox* Mode() const { return m_mode; }
    QComboBox* FftSize() const { return m_fftSize; }
    QCheckBox* ArtifactSuppression() const { return m_artifacts; }
    CNoiseSpectrumView* Display() const { return m_display; }
    QScrollBar* ShiftBar() const { return m_shift; }

private:
    CContNoiseFilter* Filter() const;
    double SampleRate() const;
    void BuildControls();
    void ShowSpectrum();  // hands the print and the curve to the display
    void ShowPointsMenu(const QPoint& at);
    void CurveChanged();  // point count follows the curve; filter and display are told
    // The Release box as milliseconds of the gate's hold, or as the artifact-suppression
    // weight x 1000: its label and its range from the filter's tables.
    void ShowReleaseAs(bool artifactWeight);

    int m_nBins = 2048;
    int m_nPointCount = 11;
    bool m_bNoisePresent = false;
    NoisePrint m_print;
    std::vector<NoiseCurvePoint> m_points;

    CNoiseSpectrumView* m_display;
    QScrollBar* m_shift;
    QSpinBox *m_attack, *m_release, *m_attenuation, *m_overlap;
    QLabel* m_releaseLabel;
    QComboBox *m_fftSize, *m_mode;
    QCheckBox *m_artifacts, *m_freeze, *m_updateSpectrum, *m_smoothing, *m_keepResidue, *m_bypass;
};
