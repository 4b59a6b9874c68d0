// dialogs/filter/HissFilterDlg.cpp — the continuous noise filter window.
#include "HissFilterDlg.h"

#include "NoisePrintView.h"

#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/WaveIO.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/framework/FilterFactory.h"
#include "filters/noise/AverageFFT.h"
#include "filters/noise/ContNoiseFilter.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr int kFftSizes = 10;  // "32" ... "16384": entry i is 2^(i+5) bins

QSpinBox* Spin(QWidget* parent, int low, int high, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

int FftIndexOf(int bins)
{
    return std::clamp(int(std::bit_width(unsigned(std::max(bins, 1)))) - 1 - 5, 0, kFftSizes - 1);
}

}  // namespace

CHissFilter::CHissFilter(QWidget* parent) : CFilterDialog(kType, parent)
{
    BuildControls();
}

void CHissFilter::BuildControls()
{
    m_display = new CNoiseSpectrumView(this);
    m_display->SetCurve(&m_points);
    using F = CContNoiseFilter;
    const auto spin = [this](const F::Range& r) { return Spin(this, r.min, r.max, r.def); };
    m_attack = spin(F::kRanges[F::kAttack]);
    m_release = spin(F::kRanges[F::kRelease]);
    m_releaseLabel = new QLabel(this);
    m_attenuation = spin(F::kRanges[F::kAttenuation]);
    m_overlap = Spin(this, 30, 50, 50);
    m_fftSize = new QComboBox(this);
    for (int i = 0; i < kFftSizes; ++i) m_fftSize->addItem(QString::number(1 << (i + 5)));
    m_mode = new QComboBox(this);
    m_mode->addItems({"Normal CNF", "Spectral Subtraction", "Auto Spectrum CNF", "Forensic AFDF"});
    m_artifacts = new QCheckBox(QStringLiteral("&Artifact Suppression"), this);
    m_artifacts->setChecked(true);
    m_freeze = new QCheckBox(QStringLiteral("F&reeze"), this);
    m_updateSpectrum = new QCheckBox(QStringLiteral("&Update Spectrum Display"), this);
    m_smoothing = new QCheckBox(QStringLiteral("Smoot&hing"), this);
    m_keepResidue = new QCheckBox(QStringLiteral("&Keep Residue"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    auto* sample = new QPushButton(QStringLiteral("Sample &Noise"), this);
    auto* reset = new QPushButton(QStringLiteral("R&eset"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("A&ttack (ms)"), m_attack);
    form->addRow(m_releaseLabel, m_release);
    form->addRow(QStringLiteral("Attenuat&ion"), m_attenuation);
    form->addRow(QStringLiteral("FFT Si&ze"), m_fftSize);
    form->addRow(QStringLiteral("&Overlap %"), m_overlap);
    form->addRow(QStringLiteral("CNF &Mode"), m_mode);
    auto* checks = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(m_artifacts), static_cast<QWidget*>(m_freeze),
                       static_cast<QWidget*>(m_updateSpectrum), static_cast<QWidget*>(m_smoothing),
                       static_cast<QWidget*>(m_keepResidue), static_cast<QWidget*>(m_bypass),
                       static_cast<QWidget*>(sample), static_cast<QWidget*>(reset)})
        checks->addWidget(w);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(checks);
    auto* buttons = new QHBoxLayout;
    AddSharedButtons(buttons);
    // The shift bar rests in the middle so it always has a step up and a step down.
    m_shift = new QScrollBar(Qt::Vertical, this);
    m_shift->setRange(-1, 1);
    m_shift->setValue(0);
    auto* plot = new QHBoxLayout;
    plot->addWidget(m_display, 1);
    plot->addWidget(m_shift);
    plot->addWidget(new QLabel(QStringLiteral("Shift\nThreshold"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(plot, 1);
    layout->addLayout(top);
    layout->addLayout(buttons);
    ShowReleaseAs(m_artifacts->isChecked());

    m_display->onCurveEdited = [this] { UpdateFilterThreshold(); };
    connect(sample, &QPushButton::clicked, this, [this] { OnSampleNoise(); });
    connect(reset, &QPushButton::clicked, this, [this] { ResetThresholdPoints(); });
    connect(m_mode, &QComboBox::activated, this, [this] {
        UpdateControlsForMode();
        ControlsToFilter();
    });
    connect(m_artifacts, &QCheckBox::clicked, this, [this] {
        UpdateControlsForMode();
        ControlsToFilter();
    });
    m_display->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_display, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowPointsMenu(at); });
    connect(m_shift, &QScrollBar::actionTriggered, this, [this](int action) {
        OnShiftScroll(action);
        m_shift->setSliderPosition(0);
    });
    connect(m_fftSize, &QComboBox::activated, this, [this](int i) { OnFftSizeChanged(i); });
    ConnectBypass(m_bypass);
    connect(m_keepResidue, &QCheckBox::clicked, this, [this](bool on) { SetKeepResidue(on); });
}

bool CHissFilter::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    FilterToControls();
    if (m_nPointCount < 2 || m_nPointCount > 256) m_nPointCount = 11;
    return true;
}

CContNoiseFilter* CHissFilter::Filter() const
{
    return dynamic_cast<CContNoiseFilter*>(GetFilter());
}

double CHissFilter::SampleRate() const
{
    if (CWavorView* view = GetActiveWaveView())
        if (CWavorDoc* doc = view->GetDocument(); doc && doc->Source().GetSampleRate() > 0)
            return doc->Source().GetSampleRate();
    return 44100.0;
}

bool CHissFilter::ControlsToFilter()
{
    SetFilterParams({m_attack->value(), m_release->value(), m_attenuation->value(), m_nBins,
                     m_overlap->value(), m_nPointCount, m_mode->currentIndex(),
                     m_artifacts->isChecked() ? 1 : 0, m_freeze->isChecked() ? 1 : 0,
                     m_updateSpectrum->isChecked() ? 1 : 0, m_smoothing->isChecked() ? 1 : 0});
    return true;
}

void CHissFilter::FilterToControls()
{
    CContNoiseFilter* filter = Filter();
    if (filter == nullptr) return;
    const auto p = filter->GetParams();
    m_artifacts->setChecked(p[CContNoiseFilter::kArtifactSuppression] != 0);
    ShowReleaseAs(m_artifacts->isChecked());  // the range the value is read in
    m_attack->setValue(p[CContNoiseFilter::kAttack]);
    m_release->setValue(p[CContNoiseFilter::kRelease]);
    m_attenuation->setValue(p[CContNoiseFilter::kAttenuation]);
    m_overlap->setValue(std::clamp(p[CContNoiseFilter::kOverlap], 30, 50));
    m_mode->setCurrentIndex(std::clamp(p[CContNoiseFilter::kMode], 0, 3));
    m_freeze->setChecked(false);
    m_nBins = CContNoiseFilter::ClampBins(p[CContNoiseFilter::kBins]);
    m_fftSize->setCurrentIndex(FftIndexOf(m_nBins));
    UpdateControlsForMode();
    if (filter->HasNoisePrint()) {  // a loaded preset brings its curve and thresholds
        m_points = filter->GetThresholdCurve();
        m_nPointCount = int(m_points.size());
        m_print.bins = m_nBins;
        m_print.left.assign(size_t(m_nBins), 0.0);
        m_print.right.assign(size_t(m_nBins), 0.0);
        filter->GetNoisePrint(m_print.left.data(), m_print.right.data());
        for (double& v : m_print.left) v *= std::pow(10.0, -0.3);  // shown 6 dB below
        for (double& v : m_print.right) v *= std::pow(10.0, -0.3);
        m_bNoisePresent = true;
    }
    ShowSpectrum();
}

void CHissFilter::ShowSpectrum()
{
    m_display->SetNoise(m_print.left, m_print.bins > 0 ? m_print.bins : m_nBins,
                        SampleRate() / 2.0);
    m_display->SetCurve(&m_points);
}

void CHissFilter::UpdateControlsForMode()
{
    const int mode = m_mode->currentIndex();
    const bool automatic = mode >= CContNoiseFilter::kAutoSpectrum;
    // Auto Spectrum's thresholds are powers scaled by how little a band varies, not a noise
    // level the decision-directed gain could read, so it runs without artifact suppression.
    // Forensic's thresholds follow the noise floor, which artifact suppression reads as such.
    const bool autoSpectrum = mode == CContNoiseFilter::kAutoSpectrum;
    m_artifacts->setEnabled(!autoSpectrum);
    if (autoSpectrum) m_artifacts->setChecked(false);
    m_updateSpectrum->setEnabled(automatic);
    m_updateSpectrum->setChecked(automatic);
    m_freeze->setEnabled(automatic || mode == CContNoiseFilter::kNormal ? automatic : false);
    m_shift->setEnabled(!automatic);  // the automatic modes make their own thresholds
    m_freeze->setChecked(false);
    const bool artifacts = m_artifacts->isChecked();
    ShowReleaseAs(artifacts);
    m_release->setEnabled(mode != CContNoiseFilter::kSpectralSubtraction || artifacts);
    m_attack->setEnabled(mode != CContNoiseFilter::kSpectralSubtraction && !artifacts);
    if (artifacts) m_smoothing->setChecked(false);
    m_smoothing->setEnabled(!artifacts);
}

void CHissFilter::ShowReleaseAs(bool artifactWeight)
{
    using F = CContNoiseFilter;
    const F::Range& r = artifactWeight ? F::kArtifactWeight : F::kRanges[F::kRelease];
    m_release->setRange(r.min, r.max);
    m_releaseLabel->setText(artifactWeight ? QStringLiteral("Artifacts")
                                           : QStringLiteral("Release (ms)"));
}

void CHissFilter::OnFftSizeChanged(int index)
{
    if (index < 0 || index >= kFftSizes) return;
    m_nBins = 1 << (index + 5);
    ControlsToFilter();
    // The print is resampled to the new size only by a new Sample Noise; until then the old
    // one is kept for its own size and the curve is reset over the new one.
    if (m_bNoisePresent && m_print.bins != m_nBins) {
        NoisePrint resized = m_print;
        resized.bins = m_nBins;
        for (std::vector<double>* v : {&resized.left, &resized.right}) {
            std::vector<double> out(size_t(m_nBins), 0.0);
            for (int i = 0; i < m_nBins; ++i)
                out[size_t(i)] = (*v)[size_t(
                    std::min<int64_t>(int64_t(i) * m_print.bins / m_nBins, m_print.bins - 1))];
            *v = std::move(out);
        }
        m_print = std::move(resized);
        ResetThresholdPoints();
    }
}

void CHissFilter::OnSampleNoise()
{
    if (g_bRunActive || CWaveIO::Transport().IsPlayingOrRecording()) {
        ShowMessageId(kStringSampleWhilePlaying, Msg::Ok);
        return;
    }
    CAverageFFT average;
    auto p = average.GetParams();
    p[0] = m_nBins;
    average.SetParams(p);
    if (StartRun(FilterType::kAveragedSpectrum, &average) != 1) return;  // the old print stays
    NoisePrint print;
    print.bins = average.GetBins();
    const int count = 2 * print.bins;  // what GetSpectrum writes
    print.left.assign(size_t(count), 0.0);
    print.right.assign(size_t(count), 0.0);
    average.GetSpectrum(print.left.data(), print.right.data());
    print.left.resize(size_t(print.bins));
    print.right.resize(size_t(print.bins));
    CWavorView* view = GetActiveWaveView();
    print.channels = view && view->GetDocument() ? view->GetDocument()->Source().GetChannels() : 2;
    print.nyquist = SampleRate() / 2.0;
    m_print = std::move(print);
    m_bNoisePresent = true;
    ResetThresholdPoints();
}

void CHissFilter::ResetThresholdPoints()
{
    m_print.nyquist = SampleRate() / 2.0;
    if (!m_bNoisePresent) {
        m_points =
            CurveFromNoisePrint(NoisePrint{m_nBins, 2, m_print.nyquist, {}, {}}, m_nPointCount);
        ShowSpectrum();
        return;
    }
    m_points = CurveFromNoisePrint(m_print, m_nPointCount);
    UpdateFilterThreshold();
    ShowSpectrum();
}

void CHissFilter::ShiftThreshold(double db)
{
    const double factor = std::pow(10.0, db / 20.0);
    for (NoiseCurvePoint& p : m_points) {
        p.left = std::clamp(p.left * factor, kShiftFloor, kNoiseFullScale);
        p.right = std::clamp(p.right * factor, kShiftFloor, kNoiseFullScale);
    }
    UpdateFilterThreshold();
    ShowSpectrum();
}

void CHissFilter::OnShiftScroll(int action)
{
    if (m_mode->currentIndex() >= CContNoiseFilter::kAutoSpectrum) return;
    const double stepDb = 20.0 * std::log10(kShiftStepFactor);
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepSub:
            ShiftThreshold(stepDb);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderPageStepAdd:
            ShiftThreshold(-stepDb);
            break;
        default:
            break;
    }
}

void CHissFilter::ShowPointsMenu(const QPoint& at)
{
    if (g_bRunActive) return;
    QMenu menu(QStringLiteral("Points"), this);
    QAction* add = menu.addAction(QStringLiteral("Add Point"));
    QAction* remove = menu.addAction(QStringLiteral("Delete Point"));
    QAction* reset = menu.addAction(QStringLiteral("Reset Point Count"));
    QAction* chosen = menu.exec(m_display->mapToGlobal(at));
    if (chosen == add)
        AddPointAt(at);
    else if (chosen == remove)
        DeletePointAt(at);
    else if (chosen == reset)
        ResetPointCount();
}

bool CHissFilter::AddPointAt(const QPointF& at)
{
    if (!m_bNoisePresent || m_points.size() < 2 || m_print.nyquist <= 0) return false;
    const NoisePlotScale s = m_display->Scale();
    auto xOf = [&](const NoiseCurvePoint& p) {
        return s.XOfFrequency(p.bin * m_print.nyquist / m_nBins);
    };
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        if (!(xOf(m_points[i]) < at.x() && at.x() <= xOf(m_points[i + 1]))) continue;
        const double db = std::trunc(20.0 * std::log10(s.LevelOfY(at.y()) / kNoiseFullScale));
        const double level = std::clamp(kNoiseFullScale * std::pow(10.0, db / 20.0), kNoiseMinLevel,
                                        kNoiseFullScale);
        const int bin = int(s.FrequencyOfX(at.x()) * m_nBins / m_print.nyquist);
        m_points.insert(m_points.begin() + std::ptrdiff_t(i + 1),
                        NoiseCurvePoint{bin, level, level});
        CurveChanged();
        return true;
    }
    return false;
}

bool CHissFilter::DeletePointAt(const QPointF& at)
{
    constexpr double kHitPixels = 8.0;
    // Two points are the least a curve can be drawn and interpolated from.
    if (!m_bNoisePresent || m_points.size() <= 2) return false;
    const NoisePlotScale s = m_display->Scale();
    for (size_t i = 0; i < m_points.size(); ++i) {
        const double x = s.XOfFrequency(m_points[i].bin * m_print.nyquist / m_nBins);
        const double y = s.YOfLevel(m_points[i].left);
        if (std::abs(x - at.x()) < kHitPixels && std::abs(y - at.y()) < kHitPixels) {
            m_points.erase(m_points.begin() + std::ptrdiff_t(i));
            CurveChanged();
            return true;
        }
    }
    return false;
}

void CHissFilter::ResetPointCount()
{
    m_nPointCount = 11;
    ResetThresholdPoints();
}

void CHissFilter::CurveChanged()
{
    m_nPointCount = int(m_points.size());
    UpdateFilterThreshold();
    ShowSpectrum();
}

void CHissFilter::UpdateFilterThreshold()
{
    CContNoiseFilter* filter = Filter();
    if (filter == nullptr || !m_bNoisePresent) return;
    ControlsToFilter();
    SendNoisePrint(*filter, m_print, m_points);
}

void CHissFilter::RefreshSpectrum()
{
    // While an automatic mode runs, the display follows the filter's own thresholds.
    CContNoiseFilter* filter = Filter();
    if (filter != nullptr && m_updateSpectrum->isChecked()) {
        std::vector<double> live(size_t(filter->GetBins()), 0.0);
        filter->GetNoisePrint(live.data(), nullptr);
        for (double& v : live) v *= std::pow(10.0, -0.3);
        m_display->SetNoise(live, filter->GetBins(), SampleRate() / 2.0);
    }
    update();
}

void CHissFilter::EnableRunControls(bool enable)
{
    m_fftSize->setEnabled(enable);
    m_mode->setEnabled(enable);
    UpdateControlsForMode();
}

void CHissFilter::Run()
{
    if (!m_bNoisePresent) {
        ShowMessageId(kStringNoNoiseSampleRecorded, Msg::Ok);
        return;
    }
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    if (m_nBins < 1024 && m_artifacts->isChecked() &&
        ShowMessageId(kStringSmallFftArtifacts, Msg::YesNo) != Msg::IdYes)
        return;
    EnableRunControls(false);
    UpdateFilterThreshold();
    SetKeepResidue(m_keepResidue->isChecked());
    SetBypass(m_bypass->isChecked());
    StartRun(kType, GetFilter());
    EnableRunControls(true);
}
