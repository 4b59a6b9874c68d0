// dialogs/filter/PolynomialDlg.cpp — the polynomial filter window.
#include "PolynomialDlg.h"

#include "EffectControls.h"

#include "dsp/Bezier.h"
#include "dsp/LeastSquares.h"
#include "filters/effects/PolyFilter.h"
#include "filters/widgets/CurveEditor.h"
#include "platform/controls/NumEdit.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/text/TypedNumber.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using PolyF = CPolyFilter;

constexpr int kPlotMin = -1000, kPlotMax = 1000;  // thousandths, both axes
constexpr int kPlotScale = 1000;
constexpr int kSplinePoints = 4;
constexpr int kTerms = 6;
constexpr int kMaxSamples = 2048;  // the longest chord, 2829 units, gives 1132 samples
constexpr double kSampleSigma = 0.01;

constexpr const ParamRange& RangeOf(PolyF::Param p)
{
    return PolyF::kRanges[p];
}

// Horner's scheme from the highest term down, so a[k] is the factor of x^k. With a = {1, 2, 3, 0,
// 0, 0} and x = 2 the sum goes 3, 3 * 2 + 2 = 8, 8 * 2 + 1 = 17.
double Polynomial(const std::array<double, kTerms>& a, double x)
{
    double y = 0;
    for (int k = kTerms - 1; k >= 0; --k) y = y * x + a[size_t(k)];
    return y;
}

// The inner clamp comes before the cast because converting a double outside int's range is
// undefined, and a fifth-power curve with large coefficients gets there. The outer one pins the
// point to the plot's edge: 0.5 gives 500, 1.7 gives 1700 and then 1000.
int PlotValue(double v)
{
    return std::clamp(int(std::trunc(std::clamp(v * kPlotScale, -1e9, 1e9))), kPlotMin, kPlotMax);
}

}  // namespace

// Samples the Bezier curve and fits a fifth-degree polynomial to the samples. The coefficients are
// written only on success, which FitAndShow relies on to keep the former ones.
bool CPolynomial::FitSpline(const Spline& s, std::array<double, 6>& coefficients)
{
    std::vector<double> xs(kMaxSamples), ys(kMaxSamples);
    int count = kMaxSamples;
    // The curve's ends are fixed at x = -1000 and 1000, so a spline stores no x for them. The
    // count goes in as the arrays' capacity and comes back as the number of samples.
    if (BezierPolylineDouble(kPlotMin, s.y1, s.x2, s.y2, s.x3, s.y3, kPlotMax, s.y4, xs.data(),
                             ys.data(), &count, 2.5) == 0)
        return false;
    // The start point is left out of the fit.
    if (count < 2) return false;
    // Back from thousandths to -1..1, the scale on which Polynomial is evaluated; fitting the plot
    // units would give coefficients of quite another size.
    for (int i = 0; i < count; ++i) xs[size_t(i)] /= kPlotScale, ys[size_t(i)] /= kPlotScale;
    // One sigma for all samples, so each weighs the same in the fit.
    const std::vector<double> sigma(size_t(count), kSampleSigma);
    // Term k is x^k, which makes fitted[k] the coefficient shown as Ak: x = 0.5 yields 1, 0.5,
    // 0.25 and so on.
    const BasisFunctions powers = [](double x, double* values, int terms) {
        double p = 1;
        for (int k = 0; k < terms; ++k, p *= x) values[k] = p;
    };
    std::array<double, kTerms> fitted{};
    if (!LinearLeastSquares(xs.data() + 1, ys.data() + 1, sigma.data(), count - 1, powers, kTerms,
                            fitted.data()))
        return false;
    coefficients = fitted;
    return true;
}

CPolynomial::CPolynomial(QWidget* parent) : CFilterDialog(kType, parent)
{
    UseSkinSet(3);
    BuildControls();
}

void CPolynomial::BuildControls()
{
    // Limits and defaults come from the filter's own table, so window and filter cannot drift
    // apart.
    auto field = [this](PolyF::Param p, int divisor) {
        return MakeSliderField(this, RangeOf(p).min, RangeOf(p).max, RangeOf(p).def, false,
                               divisor);
    };
    const SliderField offset = field(PolyF::kOffset, 100), input = field(PolyF::kInputGain, 1000);
    const SliderField mix = field(PolyF::kMix, 100), output = field(PolyF::kOutputGain, 1000);
    m_offset = offset.edit, m_input = input.edit, m_mix = mix.edit, m_output = output.edit;
    QGridLayout* sliders =
        SliderColumnsLayout(this, {{QStringLiteral("Offset"), m_offset, offset.slider},
                                   {QStringLiteral("Input"), m_input, input.slider},
                                   {QStringLiteral("Mix"), m_mix, mix.slider},
                                   {QStringLiteral("Output"), m_output, output.slider}});

    QGroupBox* modeBox =
        MakeRadioBox(this, QStringLiteral("Filter Type"),
                     {QStringLiteral("P&olynomial"), QStringLiteral("Sp&line")}, &m_mode);
    auto* coefficients = new QGridLayout;
    const char* names[kTerms] = {"A0", "A1", "A2", "A3", "A4 ", "A5 "};
    for (int i = 0; i < kTerms; ++i) {
        m_edits[size_t(i)] = new QLineEdit(this);
        // Two label and field pairs to a row: A3 (i = 3) has its label in row 1, column 2 and its
        // field in column 3.
        coefficients->addWidget(new QLabel(QString::fromUtf8(names[i]), this), i / 2, (i % 2) * 2);
        coefficients->addWidget(m_edits[size_t(i)], i / 2, (i % 2) * 2 + 1);
    }
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_plotFrame = new QFrame(this);
    m_plotFrame->setFixedSize(320, 260);  // the plot is laid out for this size
    m_plot = new CCurveEditor(this);

    auto* side = new QVBoxLayout;
    side->addWidget(modeBox);
    side->addLayout(coefficients);
    side->addWidget(m_bypass);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(sliders);
    top->addWidget(m_plotFrame, 1);
    top->addLayout(side);
    auto* controls = new QVBoxLayout;
    controls->addWidget(new QLabel(
        QStringLiteral("A5 * X^5 + A4 * X^4 + A3 * X^3 + A2 * X^2 + A1 * X + A0 = Y"), this));
    controls->addLayout(top, 1);
    LayOutOverSharedButtons(controls);

    SendEditsToFilter({m_offset, m_input, m_mix, m_output});
    connect(m_mode, &QButtonGroup::idClicked, this, [this] { ApplyMode(); });
    // textEdited reports typing only, not setText, so ShowCoefficients can fill the fields without
    // the rounded text being read back into m_coefficients.
    for (QLineEdit* edit : m_edits)
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (GetMode() != kPolynomialMode) return;
            ReadCoefficients();
            PlotPolynomial();
        });
    ConnectBypass(m_bypass);
    connect(m_plot, &CCurveEditor::PointDragged, this, [this] { OnPointDragged(); });
}

bool CPolynomial::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    // ApplyMode creates the plot again for its mode, but without a filter FilterToControls returns
    // before that, and this plot is the one that stays.
    m_plot->Create(m_plotFrame, kPolylinePoints, kPlotMin, kPlotMax, kPlotMin, kPlotMax,
                   CCurveEditor::kPolyline);
    m_plot->SetLabelScale(kPlotScale, kPlotScale);
    FilterToControls();  // applies the mode
    return true;
}

int CPolynomial::GetMode() const
{
    // With no button checked the id is -1, which counts as Polynomial.
    return m_mode->checkedId() == kSplineMode ? kSplineMode : kPolynomialMode;
}

bool CPolynomial::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    // The values go by position, and FilterToControls reads them back through the filter's
    // parameter indexes: a new control must keep both in step.
    SetFilterParams({m_offset->GetValue(), m_input->GetValue(), m_mix->GetValue(), GetMode(),
                     m_output->GetValue(), 0, 0, 0, 0, 0, 0});
    SendCurves();
    return true;
}

// Hands over coefficients and spline in either mode, so the filter keeps the spline's points while
// a polynomial is edited. The points are packed as x2, x3, y1, y2, y3, y4, not in the order of
// Spline; FilterToControls unpacks by the same indexes.
void CPolynomial::SendCurves()
{
    if (GetFilter() == nullptr) return;
    double a[PolyF::kCoefficients] = {};
    std::copy(m_coefficients.begin(), m_coefficients.end(), a);
    const Spline& s = m_spline;
    double b[PolyF::kPoints] = {double(s.x2), double(s.x3), double(s.y1),
                                double(s.y2), double(s.y3), double(s.y4)};
    for (double& v : b) v /= kPlotScale;
    GetFilter()->SetCurves(a, b, nullptr, nullptr, kTerms);
}

void CPolynomial::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    ShowParamsInEdits(p, {{m_offset, PolyF::kOffset},
                          {m_input, PolyF::kInputGain},
                          {m_mix, PolyF::kMix},
                          {m_output, PolyF::kOutputGain}});
    CheckRadio(m_mode, p[PolyF::kCurveType] == kSplineMode ? kSplineMode : kPolynomialMode);
    double a[PolyF::kCoefficients] = {}, b[PolyF::kPoints] = {};
    GetFilter()->GetCurves(a, b, nullptr, nullptr, nullptr);
    std::copy_n(a, kTerms, m_coefficients.begin());
    // A filter that never received a curve holds six zeros, no spline at all (its inner points
    // coincide): the window's own straight line stands until one is stored.
    if (std::any_of(std::begin(b), std::end(b), [](double v) { return v != 0.0; })) {
        // Wider limits than PlotValue's: they only keep the cast in range, so a stored 1.5 stays
        // 1500 instead of being cut to the plot's 1000.
        auto thousandths = [](double v) {
            return int(std::trunc(std::clamp(v * kPlotScale, -1e6, 1e6)));
        };
        m_spline = {thousandths(b[2]), thousandths(b[0]), thousandths(b[3]),
                    thousandths(b[1]), thousandths(b[4]), thousandths(b[5])};
    }
    // Must come last: it ends in ControlsToFilter, which would overwrite the filter's stored
    // curves with the window's old ones if these were not loaded yet.
    ApplyMode();
}

void CPolynomial::ApplyMode()
{
    const bool spline = GetMode() == kSplineMode;
    if (spline) {
        // The modes differ in point count and curve kind, so the plot is created anew before its
        // points are set.
        m_plot->Create(m_plotFrame, kSplinePoints, kPlotMin, kPlotMax, kPlotMin, kPlotMax,
                       CCurveEditor::kBezier);
        m_plot->SetPoint(1, kPlotMin, m_spline.y1);
        m_plot->SetPoint(2, m_spline.x2, m_spline.y2);
        m_plot->SetPoint(3, m_spline.x3, m_spline.y3);
        m_plot->SetPoint(4, kPlotMax, m_spline.y4);
        // The fit replaces any typed coefficients; going back to Polynomial mode continues from
        // the fitted ones.
        FitAndShow();
    } else {
        m_plot->Create(m_plotFrame, kPolylinePoints, kPlotMin, kPlotMax, kPlotMin, kPlotMax,
                       CCurveEditor::kPolyline);
        ShowCoefficients();
        PlotPolynomial();
    }
    // In Spline mode the coefficients are a result of the curve, so they are shown but cannot be
    // typed.
    for (QLineEdit* edit : m_edits) edit->setEnabled(!spline);
    update();
}

// Redraws from m_coefficients and also sends them to the filter, so callers need no send of their
// own. Only the drawing is cut at the plot's edge; the filter gets the coefficients unchanged.
void CPolynomial::PlotPolynomial()
{
    double x = -1.0;
    for (int i = 0; i < kPolylinePoints; ++i, x += 0.02)
        m_plot->SetPoint(i, PlotValue(x), PlotValue(Polynomial(m_coefficients, x)));
    m_plotFrame->update();
    ControlsToFilter();
}

void CPolynomial::FitAndShow()
{
    FitSpline(m_spline, m_coefficients);  // a failed fit keeps the coefficients as they were
    ShowCoefficients();
    m_plotFrame->update();
    ControlsToFilter();
}

void CPolynomial::ShowCoefficients()
{
    // Six significant digits are for display: 1/3 shows as 0.333333, while SendCurves passes the
    // full double.
    for (int i = 0; i < kTerms; ++i)
        m_edits[size_t(i)]->setText(QString::number(m_coefficients[size_t(i)], 'g', 6));
}

// Takes all six fields at once, so after any keystroke the untouched coefficients hold the digits
// shown.
void CPolynomial::ReadCoefficients()
{
    // Text that is no number counts as 0, as a typed value being edited.
    for (int i = 0; i < kTerms; ++i)
        m_coefficients[size_t(i)] = ReadTypedNumber(m_edits[size_t(i)]->text());
}

void CPolynomial::OnPointDragged()
{
    // In Polynomial mode the curve follows the coefficients only: a drag is undone.
    if (GetMode() != kSplineMode) {
        // Setting every point again from the coefficients puts the dragged one back.
        PlotPolynomial();
        return;
    }
    const auto point = [this](int i) { return m_plot->GetPoint(i); };
    // The x of points 1 and 4 is not read, since FitSpline keeps the ends at the plot's sides.
    m_spline = {point(1).y, point(2).x, point(2).y, point(3).x, point(3).y, point(4).y};
    FitAndShow();
}

void CPolynomial::OnSavePreset()
{
    // The message takes the place of saving here; the base's save is not reached.
    if (GetMode() == kSplineMode) {
        ShowMessageId(kStringSplineOnlySave, Msg::Ok);
        return;
    }
    CFilterDialog::OnSavePreset();
}

void CPolynomial::Run()
{
    // Comes first, so that a press which stops a run neither changes the filter nor starts
    // another.
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    // The bypass is not among the values ControlsToFilter sends, so it is set separately before
    // the start.
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
}
