// dialogs/filter/PolynomialDlg.h — CPolynomial, the "Polynomial Filter" window of the waveshaper:
// offset, input, mix and output on sliders, and the transfer curve
// "A5 * X^5 + A4 * X^4 + A3 * X^3 + A2 * X^2 + A1 * X + A0 = Y" either typed as six
// coefficients (Polynomial mode, the curve plotted from them) or drawn as a four-point Bezier
// (Spline mode), through which the coefficients are fitted by least squares. The filter always
// works with the coefficients; presets are saved in Polynomial mode only.
//
// Parameters handed to the filter (the rest 0): [0] offset, [1] input, [2] mix, [3] mode,
// [4] output. Curves: A0..A5, and the spline's point 2 x, point 3 x, point 1 y, point 2 y,
// point 3 y, point 4 y divided by 1000.
#pragma once
#include "FilterDialog.h"

#include "filters/framework/FilterTypes.h"

#include <array>

class CCurveEditor;
class CNumEdit;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;

class CPolynomial final : public CFilterDialog {
public:
    static constexpr int kType = FilterType::kPolynomial;
    enum Mode { kPolynomialMode = 0, kSplineMode = 1 };
    static constexpr int kPolylinePoints = 100;
    explicit CPolynomial(QWidget* parent = nullptr);

    // The spline in thousandths: the end points sit at x = -1000 and x = 1000.
    struct Spline {
        int y1 = -1000;
        int x2 = -500, y2 = -500;
        int x3 = 500, y3 = 500;
        int y4 = 1000;
    };
    // Least-squares fit of A0..A5 to the Bezier through the spline's points (samples 2.5 units
    // apart, the first left out, each with standard deviation 0.01); false when it fails.
    static bool FitSpline(const Spline& spline, std::array<double, 6>& coefficients);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    void OnSavePreset() override;  // refused in Spline mode (string 379)

    int GetMode() const;
    const std::array<double, 6>& Coefficients() const { return m_coefficients; }
    const Spline& GetSpline() const { return m_spline; }
    CNumEdit* Offset() const { return m_offset; }
    CNumEdit* Input() const { return m_input; }
    CNumEdit* Mix() const { return m_mix; }
    CNumEdit* Output() const { return m_output; }
    QButtonGroup* ModeGroup() const { return m_mode; }
    QLineEdit* CoefficientEdit(int i) const { return m_edits[size_t(i)]; }
    QCheckBox* Bypass() const { return m_bypass; }
    CCurveEditor* Plot() const { return m_plot; }

private:
    void BuildControls();
    void SendCurves();
    void ApplyMode();
    void PlotPolynomial();
    void FitAndShow();
    void ShowCoefficients();
    void ReadCoefficients();
    void OnPointDragged();

    CNumEdit *m_offset, *m_input, *m_mix, *m_output;
    QButtonGroup* m_mode;
    std::array<QLineEdit*, 6> m_edits{};
    QCheckBox* m_bypass;
    QFrame* m_plotFrame;
    CCurveEditor* m_plot;
    std::array<double, 6> m_coefficients{0, 1, 0, 0, 0, 0};  // the identity
    Spline m_spline;
};
