// dialogs/filter/EzForensicsDlg.cpp — the EZ Forensics window.
#include "EzForensicsDlg.h"

#include "ActiveFormat.h"
#include "EffectControls.h"
#include "EzForensicsWizard.h"
#include "PeakingBand.h"
#include "engine/SettingKeys.h"
#include "filters/composite/EzForensicFilter.h"
#include "filters/widgets/PresetCombo.h"
#include "platform/controls/FreqPlot.h"
#include "platform/controls/HMXStatic.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/controls/SkinImages.h"
#include "platform/profile/SettingKey.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/Led.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The file type chosen last (its code) and the place of the preset loaded last in its list.
constexpr StringKey kLastFilter{"EzForensics", "LastFilter"};
constexpr IntKey kLastFilterIdx{"EzForensics", "LastFilterIdx", 0};
constexpr int kForensicLevelLimit = 200, kForensicLevelDivisor = 10;  // tenths of a dB
constexpr double kResponseLowHz = 10, kMaxBandShare = 0.9;            // of the Nyquist frequency
constexpr double kSilentDb = -200;  // what a zero magnitude shows as

double DbOfGain(double gain)
{
    return 20 * std::log10(std::max(gain, 1e-10));
}

// The stored file type, or the default when missing or not a code (it names preset files).
QString StoredCode()
{
    const QString stored = kLastFilter.ReadOr(CEzForensics::kDefaultCode);
    int type = 0, problem = 0;
    return ParseEzForensicsCode(stored, type, problem) ? stored : CEzForensics::kDefaultCode;
}

}  // namespace

CEzForensics::CEzForensics(QWidget* parent)
    : CFilterDialog(kType, parent),
      m_spectrumDb(kMaxSpectrum, 0.0),
      m_responseDb(kMaxSpectrum, 0.0),
      m_spectrumHz(kMaxSpectrum, 0.0),
      m_responseHz(kMaxSpectrum, 0.0)
{
    UseSkinSet(kSkinSet);
    m_clock.start();
    BuildControls();
}

void CEzForensics::BuildControls()
{
    m_fileType = MakeButton(QStringLiteral("File &Type"));
    m_step1 = new CHMXStatic(QStringLiteral("Step 1: Select File Type"), this);
    m_step2 = new CHMXStatic(QStringLiteral("Step 2: Select Preset"), this);
    m_step1->SetFontBold(true);
    m_step2->SetFontBold(true);
    m_typeText = new QLabel(QStringLiteral("Type displayed Here"), this);
    m_plot = new CFreqPlot(this);
    m_plot->setMinimumSize(420, 200);
    m_level = new CNumEdit(this);
    m_levelSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_level->AttachSlider(m_levelSlider, -kForensicLevelLimit, kForensicLevelLimit, 0, false,
                          kForensicLevelDivisor);
    m_clip = MakeLed(this, CLed::kRed);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);

    auto* steps = new QGridLayout;
    steps->addWidget(m_step1, 0, 0);
    steps->addWidget(m_fileType, 1, 0);
    steps->addWidget(m_typeText, 1, 1);
    steps->addWidget(m_step2, 2, 0);
    steps->setColumnStretch(1, 1);
    auto* level = new QVBoxLayout;
    level->addWidget(new QLabel(QStringLiteral("Output Level"), this));
    level->addWidget(m_level);
    level->addWidget(m_levelSlider, 1, Qt::AlignHCenter);
    AddLightRow(level, this, m_clip, QStringLiteral("Clip"));
    level->addWidget(m_bypass);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_plot, 1);
    middle->addLayout(level);
    auto* top = new QVBoxLayout;
    top->addLayout(steps);
    top->addLayout(middle, 1);
    LayOutOverSharedButtons(top);

    SendEditsToFilter({m_level});
    connect(m_plot, &CFreqPlot::PointPicked, this, [this](int i) { OnPointPicked(i); });
    connect(m_plot, &CFreqPlot::PointMoved, this, [this](int i) { OnPointMoved(i); });
    connect(m_fileType, &QPushButton::clicked, this, [this] { OnFileType(); });
    connect(PresetCombo(), &QComboBox::activated, this,
            [](int index) { kLastFilterIdx.Write(index); });
    ConnectBypass(m_bypass);
}

bool CEzForensics::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    m_rate = ActiveSourceFormat().rate;
    if (!DefaultColors()) m_plot->SetBackColor(ColorFromRef(GetSkinSet(kSkinSet).light));
    m_plot->SetCurveColor(QColor(0xFF, 0, 0));
    m_plot->SetCurve2Color(Qt::black);
    m_plot->SetFont(settings::kDispFontSize.Read(), QStringLiteral("Arial"));
    m_plot->resize(m_plot->minimumSize());
    LayOutPlot();
    m_plot->SetSelectedPoint(0);
    m_code = StoredCode();
    m_typeText->setText(EzForensicsTypeText(m_code));
    if (GetFilter() != nullptr) {
        GetFilter()->SetPrefix(m_code);
        const int count = FillPresets();
        const int stored = kLastFilterIdx.Read();
        LoadPresetAt(stored >= 0 && stored < count ? stored : 0);
    }
    FilterToControls();
    return true;
}

// The presets made for the chosen type. A type without any (a new account) gets the filter's
// values now as its "Default", so that the list always offers something to run. The count.
int CEzForensics::FillPresets()
{
    CPresetCombo presets(PresetCombo());
    GetFilter()->FillPresetCombo(presets);
    if (presets.Count() == 0 && GetFilter()->SavePreset(QStringLiteral("Default")) == 1)
        GetFilter()->FillPresetCombo(presets);
    return presets.Count();
}

void CEzForensics::LoadPresetAt(int index)
{
    CPresetCombo presets(PresetCombo());
    if (GetFilter() == nullptr || presets.Count() == 0) return;
    presets.SetCurrentIndex(index);
    GetFilter()->LoadSelectedPreset(presets);
    kLastFilterIdx.Write(index);
}

void CEzForensics::OnFileType()
{
    CEzForensicsWizard wizard(m_code, this);
    if (wizard.exec() != QDialog::Accepted) return;
    ChooseFileType(wizard.Code());
}

void CEzForensics::ChooseFileType(const QString& code)
{
    int type = 0, problem = 0;
    if (!ParseEzForensicsCode(code, type, problem)) return;
    m_code = code;
    m_typeText->setText(EzForensicsTypeText(m_code));
    if (GetFilter() != nullptr) {
        GetFilter()->SetPrefix(m_code);
        FillPresets();
        LoadPresetAt(0);
        FilterToControls();
    }
    kLastFilter.Write(m_code);
    kLastFilterIdx.Write(0);
}

bool CEzForensics::ControlsToFilter()
{
    if (GetFilter() == nullptr) return false;
    SetFilterParams({m_param0, m_level->GetValue(), m_spectrumCount, int(m_bandHz),
                     int(m_bandGain * 1000), int(m_bandWidth * 100), 0, 0, 0, 0, 0});
    return true;
}

void CEzForensics::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    const auto p = GetFilter()->GetParams();
    m_param0 = p[CEzForensicFilter::kUseContNoise];
    m_level->SetValue(p[CEzForensicFilter::kOutputLevel]);
    m_spectrumCount = std::clamp(p[CEzForensicFilter::kSpectrumCount], 1, kMaxSpectrum);
    LayOutPlot();
    PlaceSpectrum();
    UpdateResponse();
}

void CEzForensics::LayOutPlot()
{
    m_plot->Create(1, kPlotLowHz, m_rate / 2.0, kPlotMinDb, kPlotMaxDb, CFreqPlot::kMarkersOnly,
                   true);
    m_plot->SetPoint(0, m_bandHz, DbOfGain(m_bandGain));
}

void CEzForensics::PlaceSpectrum()
{
    const double step = std::trunc(2.0 * m_rate / m_spectrumCount);
    for (int i = 0; i < m_spectrumCount; ++i) m_spectrumHz[std::size_t(i)] = i * step;
    m_plot->SetCurve(m_spectrumCount, m_spectrumHz.data(), m_spectrumDb.data());
    m_plot->update();
}

void CEzForensics::BandResponse(double centreHz, double gain, double widthOctaves, double rate,
                                int count, double* freqs, double* levels)
{
    const double nyquist = std::max(rate, 40.0) / 2;
    count = std::clamp(count, 1, kMaxSpectrum);
    gain = std::clamp(gain, 1e-6, 1e6);
    centreHz = std::max(centreHz, 1.0);
    NeutraliseBandPastNyquist(nyquist, widthOctaves, centreHz, gain);
    const double step = (std::log10(nyquist) - 1) / count;
    for (int i = 0; i < count; ++i) {
        const double f = i == 0 ? kResponseLowHz : std::pow(10.0, 1 + (i - 1) * step);
        double m = 1, p = 0.00001;
        PeakingFactors(f, centreHz, gain, widthOctaves, m, p);
        freqs[i] = f;
        levels[i] = 20 * std::log10(std::sqrt(p * p + m * m));
    }
}

void CEzForensics::UpdateResponse()
{
    BandResponse(m_bandHz, m_bandGain, m_bandWidth, m_rate, m_spectrumCount, m_responseHz.data(),
                 m_responseDb.data());
    m_plot->SetCurve2(m_spectrumCount, m_responseHz.data(), m_responseDb.data());
    m_plot->update();
}

void CEzForensics::OnPointPicked(int point)
{
    if (point != 0) return;
    m_bandGain = std::pow(10.0, m_plot->PointValue(0) / 20);
    m_bandHz = m_plot->PointFrequency(0);
}

void CEzForensics::OnPointMoved(int point)
{
    if (point != 0) return;
    m_bandGain = std::pow(10.0, m_plot->PointValue(0) / 20);
    m_bandHz = std::min(m_plot->PointFrequency(0), kMaxBandShare * m_rate / 2);
    UpdateResponse();
    ControlsToFilter();
}

void CEzForensics::OnActiveViewChanged(CWavorView*)
{
    SetSampleRate(ActiveSourceFormat().rate);
}

void CEzForensics::SetSampleRate(int rate)
{
    if (rate <= 0) return;
    m_rate = rate;
    LayOutPlot();
    PlaceSpectrum();
    UpdateResponse();
}

void CEzForensics::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    m_fileType->setEnabled(false);
    SetBypass(m_bypass->isChecked());
    m_clip->SetOnOff(false);
    StartRun(kType, GetFilter());
    m_fileType->setEnabled(true);
}

void CEzForensics::ShowGains(double, double, bool clipped)
{
    // Queued with this window as context: dropped when the window is gone first.
    QMetaObject::invokeMethod(
        this,
        [this, clipped] {
            if (clipped) {
                if (IsPreviewing())
                    m_clip->Ping(kClipFlashMs);
                else
                    m_clip->SetOnOff(true);
            }
            if (m_clock.elapsed() < m_nextSpectrumMs) return;
            UpdateSpectrum();
            m_nextSpectrumMs = m_clock.elapsed() + kSpectrumMs;
        },
        Qt::QueuedConnection);
}

void CEzForensics::UpdateSpectrum()
{
    auto* filter = dynamic_cast<CEzForensicFilter*>(GetFilter());
    if (filter == nullptr) return;
    filter->GetCurrentSpectrum(m_spectrumDb.data(), m_spectrumCount);
    for (int i = 0; i < m_spectrumCount; ++i) {
        double& v = m_spectrumDb[std::size_t(i)];
        v = v > 0 ? std::max(20 * std::log10(v / kSpectrumFullScale), kSilentDb) : kSilentDb;
    }
    m_plot->SetCurve(m_spectrumCount, m_spectrumHz.data(), m_spectrumDb.data());
    m_plot->update();
}
