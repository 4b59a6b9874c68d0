// dialogs/filter/ParametricDlg.cpp — the paragraphic equaliser window.
#include "ParametricDlg.h"

#include "ActiveFormat.h"
#include "EffectControls.h"
#include "PeakingBand.h"
#include "QuietTeardown.h"

#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "platform/controls/DecimalSpinBox.h"
#include "platform/controls/FreqPlot.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kPlotLowHz = 10, kPlotDb = 20;
constexpr int kMinHz = 10, kMaxHz = 22000;

double DbOfGain(double gain)
{
    return 20 * std::log10(std::max(gain, 1e-6));
}

double GainOfDb(double db)
{
    return std::pow(10.0, db / 20);
}

}  // namespace

CParametric::BandSet CParametric::DefaultBands()
{
    BandSet bands;
    bands.gains.fill(1.0);
    bands.widths.fill(1.0);
    const double low = std::log10(20.0), high = std::log10(20000.0);
    for (int i = 0; i < kBands; ++i)
        bands.freqs[std::size_t(i)] = std::pow(10.0, low + i * (high - low) / kBands);
    bands.count = kBands;
    return bands;
}

void CParametric::Response(const BandSet& bands, double rate, double* freqs, double* levels)
{
    const double nyquist = std::max(rate, 40.0) / 2;
    const double step = (std::log10(nyquist) - 1) / kResponsePoints;
    const int count = std::clamp(bands.count, 1, kBands);
    for (int i = 0; i < kResponsePoints; ++i) {
        const double f = i == 0 ? kPlotLowHz : std::pow(10.0, 1 + (i - 1) * step);
        double p = 0.00001, m = 1;
        for (int j = 0; j < count; ++j) {
            double centre = std::max(bands.freqs[std::size_t(j)], 1.0);
            double gain = std::clamp(bands.gains[std::size_t(j)], 1e-6, 1e6);
            const double width = std::clamp(bands.widths[std::size_t(j)], 0.0, 10.0);
            if (j < count - 1) {
                NeutraliseBandPastNyquist(nyquist, width, centre, gain);
                PeakingFactors(f, centre, gain, width, m, p);
            } else {  // the shelf
                const double x = f / centre, d = 1 + x * x;
                m *= 1 + (gain - 1) * x * x / d;
                p *= 1 + (gain - 1) * x / d;
            }
        }
        freqs[i] = f;
        levels[i] = 20 * std::log10(std::sqrt(p * p + m * m));
    }
}

CParametric::CParametric(QWidget* parent) : CFilterDialog(kType, parent), m_bands(DefaultBands())
{
    BuildControls();
    Connect();
}

void CParametric::BuildControls()
{
    m_plot = new CFreqPlot(this);
    m_plot->setMinimumSize(420, 200);
    m_plot->SetGradient(true);
    m_plot->SetCurveColor(QColor(0, 0, 255));
    m_freq = new QSpinBox(this);
    m_freq->setRange(kMinHz, kMaxHz);
    m_amp = new CDecimalSpinBox(this);
    m_amp->setRange(-kPlotDb, kPlotDb);
    m_amp->setDecimals(3);
    m_amp->setSingleStep(0.01);
    m_octaves = new CNumEdit(this);
    m_octavesSlider = new CMacSliderCtrl(Qt::Horizontal, this);
    m_octaves->AttachSlider(m_octavesSlider, 5, 300, 100, false, 100);
    m_count = new QSpinBox(this);
    m_count->setRange(1, kBands);
    m_count->setValue(kBands);
    m_gain = new CNumEdit(this);
    m_gainSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_gain->AttachSlider(m_gainSlider, -200, 200, 0, false, 10);
    m_gain->hide();
    m_led = new CLed(this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_reset = MakeButton(QStringLiteral("Reset &Levels"));

    auto* band = new QFormLayout;
    band->addRow(QStringLiteral("&Freq"), m_freq);
    band->addRow(QStringLiteral("&Amp"), m_amp);
    auto* octaves = new QHBoxLayout;
    octaves->addWidget(m_octaves);
    octaves->addWidget(m_octavesSlider, 1);
    band->addRow(QStringLiteral("Octaves"), octaves);
    band->addRow(QStringLiteral("&Number of Filters"), m_count);
    QVBoxLayout* side =
        StackAboveStretch({new QLabel(QStringLiteral("Overload"), this), m_led, m_reset, m_bypass});
    auto* gain = new QVBoxLayout;
    gain->addWidget(new QLabel(QStringLiteral("Gain"), this));
    gain->addWidget(m_gainSlider, 1, Qt::AlignHCenter);
    auto* plotColumn = new QVBoxLayout;
    plotColumn->addWidget(new QLabel(QStringLiteral("Frequency Response"), this));
    plotColumn->addWidget(m_plot, 1);
    plotColumn->addLayout(band);
    auto* top = new QHBoxLayout;
    top->addLayout(plotColumn, 1);
    top->addLayout(gain);
    top->addLayout(side);
    LayOutOverSharedButtons(top);
    RunButton()->setText(QStringLiteral("&Run Eq"));
}

void CParametric::Connect()
{
    connect(m_plot, &CFreqPlot::PointPicked, this, [this](int i) { OnPointPicked(i); });
    connect(m_plot, &CFreqPlot::PointMoved, this, [this](int i) { OnPointMoved(i); });
    connect(m_amp, &QDoubleSpinBox::valueChanged, this, [this](double db) { OnAmpChanged(db); });
    connect(m_freq, &QSpinBox::valueChanged, this, [this](int hz) { OnFreqChanged(hz); });
    OnEditChanged(m_octaves, this, [this] { OnWidthChanged(); });
    connect(m_count, &QSpinBox::valueChanged, this, [this](int n) { OnCountChanged(n); });
    OnEditChanged(m_gain, this, [this] {
        m_bands.gains[kBands] = std::pow(10.0, m_gain->GetValue() / 10.0 / 20.0);
        ControlsToFilter();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] { ResetLevels(); });
    ConnectBypass(m_bypass);
}

CParametric::~CParametric()
{
    StopHearingChildren(this);
}

bool CParametric::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    m_plot->resize(m_plot->minimumSize());
    LayOutPlot();
    SelectBand(0);
    FilterToControls();
    return true;
}

int CParametric::SelectedBand() const
{
    const int band = m_plot->SelectedPoint();
    return band >= 0 && band < m_bands.count ? band : -1;
}

void CParametric::LayOutPlot()
{
    const int selected = m_plot->SelectedPoint();
    m_plot->Create(m_bands.count, kPlotLowHz, m_rate / 2.0, -kPlotDb, kPlotDb,
                   CFreqPlot::kMarkersOnly, true);
    for (int i = 0; i < kBands; ++i)
        m_plot->SetPoint(i, m_bands.freqs[std::size_t(i)], DbOfGain(m_bands.gains[std::size_t(i)]));
    if (selected >= 0 && selected < m_bands.count) m_plot->SetSelectedPoint(selected);
}

void CParametric::UpdateResponse()
{
    Response(m_bands, m_rate, m_responseFreqs.data(), m_responseLevels.data());
    m_plot->SetCurve(kResponsePoints, m_responseFreqs.data(), m_responseLevels.data());
    ControlsToFilter();
}

void CParametric::SelectBand(int band)
{
    m_plot->SetSelectedPoint(band >= 0 && band < m_bands.count ? band : -1);
    ShowSelectedBand();
}

void CParametric::ShowSelectedBand()
{
    const int band = SelectedBand();
    if (band < 0) return;
    const bool wasShowing = std::exchange(m_showing, true);
    m_amp->setValue(DbOfGain(m_bands.gains[std::size_t(band)]));
    m_freq->setValue(int(m_bands.freqs[std::size_t(band)]));
    m_octaves->SetValue(int(std::lround(m_bands.widths[std::size_t(band)] * 100)));
    m_showing = wasShowing;
}

void CParametric::OnPointPicked(int band)
{
    if (band < 0 || band >= m_bands.count) return;
    m_bands.gains[std::size_t(band)] = GainOfDb(m_plot->PointValue(band));
    m_bands.freqs[std::size_t(band)] = m_plot->PointFrequency(band);
    ShowSelectedBand();
}

void CParametric::OnPointMoved(int band)
{
    if (band < 0 || band >= m_bands.count) return;
    m_bands.gains[std::size_t(band)] = GainOfDb(m_plot->PointValue(band));
    m_bands.freqs[std::size_t(band)] = std::min(m_plot->PointFrequency(band), kMaxBandHz);
    ShowSelectedBand();
    UpdateResponse();
}

// Zero (also what an emptied box reads) changes no band.
void CParametric::OnAmpChanged(double db)
{
    const int band = SelectedBand();
    if (m_showing || band < 0 || db == 0) return;
    m_bands.gains[std::size_t(band)] = GainOfDb(db);
    m_plot->SetPoint(band, m_bands.freqs[std::size_t(band)], db);
    UpdateResponse();
}

void CParametric::OnFreqChanged(int hz)
{
    const int band = SelectedBand();
    if (m_showing || band < 0 || hz <= 0) return;
    m_bands.freqs[std::size_t(band)] = hz;
    m_plot->SetPoint(band, hz, DbOfGain(m_bands.gains[std::size_t(band)]));
    UpdateResponse();
}

void CParametric::OnWidthChanged()
{
    const int band = SelectedBand();
    if (m_showing || band < 0) return;
    m_bands.widths[std::size_t(band)] = m_octaves->GetValue() / 100.0;
    UpdateResponse();
}

void CParametric::OnCountChanged(int count)
{
    if (m_showing) return;
    m_bands.count = std::clamp(count, 1, kBands);
    LayOutPlot();
    ShowSelectedBand();
    UpdateResponse();
}

void CParametric::OnActiveViewChanged(CWavorView*)
{
    SetSampleRate(ActiveSourceFormat().rate);
}

void CParametric::SetSampleRate(int rate)
{
    if (rate <= 0 || rate == m_rate) return;
    m_rate = rate;
    LayOutPlot();
    UpdateResponse();
}

bool CParametric::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    GetFilter()->SetCurves(m_bands.widths.data(), m_bands.gains.data(), m_bands.freqs.data(),
                           nullptr, m_bands.count);
    return true;
}

void CParametric::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    GetFilter()->GetCurves(m_bands.widths.data(), m_bands.gains.data(), m_bands.freqs.data(),
                           nullptr, &m_bands.count);
    m_bands.count = std::clamp(m_bands.count, 1, kBands);
    const auto params = GetFilter()->GetParams();
    const bool wasShowing = std::exchange(m_showing, true);
    m_count->setValue(m_bands.count);
    m_gain->SetValue(params[CParametricFilter::kOutputTenthsDb]);
    m_showing = wasShowing;
    m_bands.gains[kBands] = std::pow(10.0, m_gain->GetValue() / 10.0 / 20.0);
    LayOutPlot();
    const int band = std::clamp(params[CParametricFilter::kShownBand], 0, m_bands.count - 1);
    m_plot->SetSelectedPoint(band);
    // the band as the plot can show it
    m_bands.gains[std::size_t(band)] = GainOfDb(m_plot->PointValue(band));
    m_bands.freqs[std::size_t(band)] = m_plot->PointFrequency(band);
    ShowSelectedBand();
    UpdateResponse();
}

void CParametric::ResetLevels()
{
    m_bands = DefaultBands();
    const bool wasShowing = std::exchange(m_showing, true);
    m_count->setValue(kBands);
    m_gain->SetValue(0);
    m_showing = wasShowing;
    LayOutPlot();
    ShowSelectedBand();
    UpdateResponse();
}

void CParametric::Run()
{
    if (StopInsteadOfRun()) return;
    m_led->SetOnOff(false);
    SetBypass(m_bypass->isChecked());
    if (!ControlsToFilter()) return;
    StartRun(kType, GetFilter());
}

void CParametric::OnClip()
{
    if (IsPreviewing())
        m_led->Ping(kClipFlashMs);
    else
        m_led->SetOnOff(true);
}
