// dialogs/filter/FftFilterDlg.cpp — the spectral filter window.
#include "FftFilterDlg.h"

#include "ActiveFormat.h"
#include "DispMPCurve.h"
#include "QuietTeardown.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/WaveIO.h"
#include "filters/framework/FilterBlockLoop.h"
#include "filters/framework/FilterFactory.h"
#include "filters/frequency/FftGainFilter.h"
#include "filters/noise/AverageFFT.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/controls/ScrollCodes.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/profile/SettingKey.h"
#include "platform/ui/Led.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kConstantParam = 50;
constexpr int kMaxSizeIndex = 8;  // "65535": 65536 bins
constexpr int kDefaultSizeIndex = 3;
constexpr double kTopDb = 40.0, kSpectralBottomDb = -100.0, kLowestHz = 10.0;
constexpr int kClipFlashMs = 1000;
// The window's last size.
constexpr IntKey kLastWidth{"Spectral", "lastWidth", 0};
constexpr IntKey kLastHeight{"Spectral", "lastHeight", 0};

struct LevelRange {
    double top, bottom;
};
// clang-format off
constexpr LevelRange kRanges[] = {{40, -100}, {20, -40}, {40, -40}, {20, -20}, {10, -10}, {3, -3}};
// clang-format on

}  // namespace

CSpectralDlg::CSpectralDlg(QWidget* parent)
    : CFilterDialog(kType, parent), m_curve(std::make_unique<CDispMPCurve>())
{
    setSizeGripEnabled(true);
    BuildControls();
    ConnectControls();
}

CSpectralDlg::~CSpectralDlg()
{
    StopHearingChildren(this);
    m_timer.stop();
    if (m_plotFrame != nullptr) m_plotFrame->removeEventFilter(this);
}

void CSpectralDlg::BuildControls()
{
    m_plotFrame = new QWidget(this);
    m_plotFrame->setMinimumSize(150, 60);
    m_plotFrame->resize(480, 260);
    m_plotFrame->setMouseTracking(true);
    m_plotFrame->setContextMenuPolicy(Qt::CustomContextMenu);
    m_plotFrame->installEventFilter(this);
    m_frequencyBar = new QScrollBar(Qt::Horizontal, this);
    m_levelBar = new QScrollBar(Qt::Vertical, this);

    m_range = new QComboBox(this);
    m_range->addItems({"+40/-100dB", "+20/-40dB", "+/-40dB", "+/-20dB", "+/-10dB", "+/-3dB"});
    m_reset = new QPushButton(QStringLiteral("R&eset"), this);
    m_zoomIn = new QPushButton(QStringLiteral("&Zoom In"), this);
    m_zoomFull = new QPushButton(QStringLiteral("Z&oom Full"), this);
    m_fftSize = new QComboBox(this);
    for (int i = 0; i < kMaxSizeIndex; ++i) m_fftSize->addItem(QString::number(256 << i));
    m_fftSize->addItem("65535");
    m_fftSize->setCurrentIndex(kDefaultSizeIndex);
    m_gain = new CNumEdit(this);
    m_gainSlider = new CMacSliderCtrl(Qt::Vertical, this);
    m_gain->AttachSlider(m_gainSlider, -40, 40, 0, false, 1);
    m_clip = new CLed(this);
    m_mode = new QComboBox(this);
    m_mode->addItems({QStringLiteral("Manual Adjust"), QStringLiteral("Spectral Copy"),
                      QStringLiteral("Spectral Inverse"), QStringLiteral("Spectral Difference")});
    m_autoSample = new QCheckBox(QStringLiteral("&Auto Sample"), this);
    m_sampleSpectrum = new QPushButton(QStringLiteral("Sa&mple Spectrum"), this);
    m_sampleSource = new QPushButton(QStringLiteral("Sample Source"), this);
    m_bypass = new QCheckBox(QStringLiteral("&Bypass"), this);
    m_keepResidue = new QCheckBox(QStringLiteral("&Keep Residue"), this);

    auto* plot = new QGridLayout;
    plot->addWidget(new QLabel(QStringLiteral("Frequency Spectrum"), this), 0, 0);
    plot->addWidget(m_plotFrame, 1, 0);
    plot->addWidget(m_levelBar, 1, 1);
    plot->addWidget(m_frequencyBar, 2, 0);
    plot->setRowStretch(1, 1);
    plot->setColumnStretch(0, 1);
    auto* gainColumn = new QVBoxLayout;
    gainColumn->addWidget(new QLabel(QStringLiteral("Gain"), this));
    gainColumn->addWidget(m_gain);
    gainColumn->addWidget(m_gainSlider, 1, Qt::AlignHCenter);
    gainColumn->addWidget(new QLabel(QStringLiteral("Clip"), this));
    gainColumn->addWidget(m_clip, 0, Qt::AlignHCenter);
    auto* top = new QHBoxLayout;
    top->addLayout(plot, 1);
    top->addLayout(gainColumn);

    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel(QStringLiteral("Range (dB)"), this), 0, 0);
    settings->addWidget(m_range, 1, 0);
    settings->addWidget(new QLabel(QStringLiteral("FFT Size"), this), 0, 1);
    settings->addWidget(m_fftSize, 1, 1);
    settings->addWidget(new QLabel(QStringLiteral("EQ Mode"), this), 0, 2);
    settings->addWidget(m_mode, 1, 2);
    settings->addWidget(m_reset, 1, 3);
    settings->addWidget(m_zoomIn, 1, 4);
    settings->addWidget(m_zoomFull, 1, 5);
    settings->addWidget(m_autoSample, 2, 0);
    settings->addWidget(m_sampleSpectrum, 2, 1);
    settings->addWidget(m_sampleSource, 2, 2);
    settings->addWidget(m_bypass, 2, 3);
    settings->addWidget(m_keepResidue, 2, 4);
    LayOutOverSharedButtons(top)->insertLayout(1, settings);
}

void CSpectralDlg::ConnectControls()
{
    connect(m_range, &QComboBox::activated, this, [this](int index) { OnRangeChanged(index); });
    connect(m_fftSize, &QComboBox::activated, this, [this](int index) { OnFftSizeChanged(index); });
    connect(m_mode, &QComboBox::activated, this, [this](int index) { OnModeChanged(index); });
    connect(m_reset, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(m_zoomIn, &QPushButton::clicked, this, [this] {
        m_curve->Zoom(2);
        ShowPlot();
    });
    connect(m_zoomFull, &QPushButton::clicked, this, [this] {
        m_curve->ZoomFull();
        ShowPlot();
    });
    SendEditsToFilter({m_gain});
    connect(m_autoSample, &QCheckBox::clicked, this, [this] {
        ControlsToFilter();
        if (CSpectralFilter* filter = Filter())
            filter->SetSampleMode(m_mode->currentIndex(), true, true);
    });
    ConnectBypass(m_bypass);
    connect(m_keepResidue, &QCheckBox::clicked, this, [this](bool on) { SetKeepResidue(on); });
    connect(m_sampleSpectrum, &QPushButton::clicked, this, [this] { OnSample(false); });
    connect(m_sampleSource, &QPushButton::clicked, this, [this] { OnSample(true); });
    ConnectScrollCodes(m_frequencyBar, this, [this](int code, int thumb) {
        m_curve->OnHScroll(code, thumb);
        ShowPlot();
    });
    ConnectScrollCodes(m_levelBar, this, [this](int code, int thumb) {
        m_curve->OnVScroll(code, thumb);
        ShowPlot();
        ControlsToFilter();
    });
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    connect(m_plotFrame, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowContextMenu(at); });
}

CSpectralFilter* CSpectralDlg::Filter() const
{
    return dynamic_cast<CSpectralFilter*>(GetFilter());
}

bool CSpectralDlg::InitDialog()
{
    if (!CFilterDialog::InitDialog()) return false;
    InitFilterParams();
    m_clip->SetLed(CLed::kRed, CLed::kDark, CLed::kRound);
    m_nPointCount = kDefaultPointCount;
    m_nBins = kDefaultBins;
    m_fftSize->setCurrentIndex(kDefaultSizeIndex);
    SizeArrays(m_nBins);
    m_nSampleRate = ActiveSourceFormat().rate;
    m_curve->Create(m_nBins, m_frequencyBar, m_levelBar, kLowestHz, m_nSampleRate / 2, kTopDb,
                    kSpectralBottomDb);
    m_curve->SetBackColor(palette().color(QPalette::Window));
    FilterToControls();
    const int width = kLastWidth.Read();
    const int height = kLastHeight.Read();
    if (width > 0 && height > 0)
        resize(std::max(width, minimumWidth()), std::max(height, minimumHeight()));
    return true;
}

void CSpectralDlg::SizeArrays(int bins)
{
    const size_t n = size_t(std::max(bins, 1));
    for (std::vector<double>* v :
         {&m_gainsLeft, &m_gainsRight, &m_copyLeft, &m_copyRight, &m_sampled, &m_reference})
        if (v->size() != n) v->assign(n, 0.0);
    PointTraces();
}

void CSpectralDlg::PointTraces()
{
    const int n = int(m_gainsLeft.size());
    m_curve->SetTrace1(n, m_bGainTraces ? m_gainsLeft.data() : nullptr);
    m_curve->SetTrace2(n, m_bGainTraces ? m_sampled.data() : nullptr);
    m_curve->SetTrace3(n, m_bReferenceTrace ? m_reference.data() : nullptr);
}

void CSpectralDlg::FetchGains()
{
    CSpectralFilter* filter = Filter();
    if (filter == nullptr) return;
    SizeArrays(std::max(m_nBins, filter->Bins()));
    int count = 0;
    filter->GetGains(m_gainsLeft.data(), m_gainsRight.data(), count);
    m_copyLeft = m_gainsLeft;
    m_copyRight = m_gainsRight;
}

void CSpectralDlg::ShowGainTraces()
{
    m_bGainTraces = m_mode->currentIndex() >= CSpectralFilter::kCopy;
    PointTraces();
}

void CSpectralDlg::ShowPlot()
{
    m_plotFrame->update();
}

bool CSpectralDlg::ControlsToFilter()
{
    CSpectralFilter* filter = Filter();
    if (filter == nullptr) return false;
    const int mode = std::max(m_mode->currentIndex(), 0);
    filter->SetSampleMode(mode, true, false);
    SetFilterParams({mode, std::max(m_range->currentIndex(), 0), m_gain->GetValue(),
                     std::max(m_fftSize->currentIndex(), 0), kConstantParam, m_nPointCount, 1,
                     m_autoSample->isChecked() ? 1 : 0, int(m_curve->GetMarker1()),
                     int(m_curve->GetMarker2()), 0});
    return true;
}

void CSpectralDlg::FilterToControls()
{
    CSpectralFilter* filter = Filter();
    if (filter == nullptr) return;
    const auto p = filter->GetParams();
    const int mode = std::clamp(p[CSpectralFilter::kMode], 0, 3);
    m_mode->setCurrentIndex(mode);
    const int range = std::clamp(p[1], 0, int(std::size(kRanges)) - 1);
    m_range->setCurrentIndex(range);
    m_gain->SetValue(p[CSpectralFilter::kGainDb]);
    m_autoSample->setChecked(p[CSpectralFilter::kContinuous] != 0);
    std::vector<CurvePoint> points;
    int count = 0, bins = 0;
    filter->GetCurve(points, count, bins);
    m_nBins = std::clamp(bins, 256, 65536);
    m_nPointCount = count;
    m_fftSize->setCurrentIndex(
        std::clamp(int(std::trunc(std::log2(m_nBins + 1.0) - 8)), 0, kMaxSizeIndex));
    m_bGainTraces = false;
    m_bReferenceTrace = false;
    FetchGains();
    m_curve->Create(m_nBins, m_frequencyBar, m_levelBar, kLowestHz, m_nSampleRate / 2, kTopDb,
                    kSpectralBottomDb);
    m_curve->SetPoints(points, count);
    ApplyRange(range);
    m_sampleSource->setVisible(mode == CSpectralFilter::kDifference);
    if (mode == CSpectralFilter::kDifference) {
        m_curve->SetMarker1(p[CSpectralFilter::kMatchLowHz]);
        m_curve->SetMarker2(p[CSpectralFilter::kMatchHighHz]);
    } else {
        m_curve->SetMarker1(0);
        m_curve->SetMarker2(0);
    }
    PointTraces();
    update();
    ShowPlot();
}

void CSpectralDlg::ApplyRange(int index)
{
    const LevelRange range =
        index >= 0 && index < int(std::size(kRanges)) ? kRanges[index] : LevelRange{20, -40};
    m_curve->SetLevelRange(range.top, range.bottom);
}

void CSpectralDlg::OnRangeChanged(int index)
{
    ApplyRange(index);
    ShowPlot();
}

void CSpectralDlg::OnFftSizeChanged(int index)
{
    if (index < 0 || index > kMaxSizeIndex) return;
    m_nBins = 256 << index;
    SizeArrays(m_nBins);
    m_curve->SetFrequencyRange(double(m_nSampleRate / m_nBins), m_nSampleRate / 2, m_nBins);
    m_bGainTraces = m_bReferenceTrace = false;
    PointTraces();
    if (CSpectralFilter* filter = Filter()) {
        filter->BuildGains(m_nBins, m_nSampleRate);
        FetchGains();
    }
    OnResetPointCount();
    ShowPlot();
}

void CSpectralDlg::OnReset()
{
    CSpectralFilter* filter = Filter();
    if (filter == nullptr) return;
    ResetFilterCurve(*filter);
    filter->SetSampleMode(m_mode->currentIndex(), true, true);
    ShowPlot();
}

void CSpectralDlg::ResetFilterCurve(CSpectralFilter& filter)
{
    filter.ResetCurve(m_nPointCount, m_nBins);
    std::vector<CurvePoint> points;
    int count = 0, bins = 0;
    filter.GetCurve(points, count, bins);
    m_curve->SetPoints(points, count);
    FetchGains();
}

void CSpectralDlg::OnResetPointCount()
{
    m_nPointCount = kDefaultPointCount;
    CSpectralFilter* filter = Filter();
    if (filter == nullptr) return;
    ResetFilterCurve(*filter);
    ShowPlot();
}

bool CSpectralDlg::OnAddPoint(QPoint at)
{
    if (!m_curve->OnLButtonDblClk(Qt::LeftButton, at.x(), at.y())) return false;
    m_nPointCount = m_curve->GetCount();
    SendCurve();
    return true;
}

void CSpectralDlg::OnDeletePoint()
{
    // A curve needs two points: the filter refuses fewer, so the editor keeps them.
    const int selected = m_curve->GetSelected();
    if (selected < 0 || m_curve->GetCount() <= 2) return;
    if (!m_curve->DeletePoint(selected)) return;
    m_curve->SetSelected(-1);
    m_nPointCount = m_curve->GetCount();
    SendCurve();
}

void CSpectralDlg::OnModeChanged(int index)
{
    const int mode = std::clamp(index, 0, 3);
    m_mode->setCurrentIndex(mode);
    const bool difference = mode == CSpectralFilter::kDifference;
    m_sampleSource->setVisible(difference);
    m_bReferenceTrace = difference && m_bSourceCaptured;
    PointTraces();
    m_curve->SetMarker1(difference ? 20.0 : 0.0);
    m_curve->SetMarker2(difference ? 0.9 * m_nSampleRate / 2 : 0.0);
    ControlsToFilter();
    SendCurve();
}

bool CSpectralDlg::SendCurve()
{
    CSpectralFilter* filter = Filter();
    if (filter == nullptr) return false;
    filter->SetCurve(m_curve->GetPoints(), m_curve->GetCount(), m_nBins, m_nSampleRate);
    FetchGains();
    ShowGainTraces();
    ShowPlot();
    return true;
}

void CSpectralDlg::OnSample(bool source)
{
    CSpectralFilter* filter = Filter();
    if (filter == nullptr || GetActiveWaveView() == nullptr) return;
    if (g_bRunActive || CWaveIO::Transport().IsPlayingOrRecording()) {
        filter->SetSampleMode(m_mode->currentIndex(), true, true);
        return;
    }
    CAverageFFT average;
    auto p = average.GetParams();
    p[0] = m_nBins;
    average.SetParams(p);
    COvFilter* kept = m_pFilter;  // the spectral filter is set aside for the analysis run
    const int result = StartRun(FilterType::kAveragedSpectrum, &average);
    m_pFilter = kept;
    if (result != 1) return;
    const int bins = average.GetBins();
    std::vector<double> left(size_t(2 * bins), 0.0), right(size_t(2 * bins), 0.0);
    average.GetSpectrum(left.data(), right.data());
    SizeArrays(std::max(m_nBins, filter->Bins()));
    std::vector<double>& target = source ? m_reference : m_sampled;
    std::fill(target.begin(), target.end(), 0.0);
    for (int i = 0; i < std::min(bins, int(target.size())); ++i)
        target[size_t(i)] = (left[size_t(i)] + right[size_t(i)]) / 2;
    ControlsToFilter();
    int count = 0;
    if (source) {
        m_bSourceCaptured = true;
        m_bReferenceTrace = true;
        filter->SetReferenceSpectrum(m_reference.data(), count);
    } else {
        std::vector<double> spectrum(target.size(), 0.0);
        std::copy_n(left.begin(), std::min(size_t(bins), spectrum.size()), spectrum.begin());
        filter->SetSampledSpectrum(spectrum.data(), count);
    }
    SendCurve();
}

void CSpectralDlg::OnTimer()
{
    CSpectralFilter* filter = Filter();
    if (filter == nullptr || m_mode->currentIndex() < CSpectralFilter::kCopy) return;
    SizeArrays(std::max(m_nBins, filter->Bins()));
    int count = 0;
    filter->GetGains(m_gainsLeft.data(), m_gainsRight.data(), count);
    filter->GetSampledSpectrum(m_sampled.data(), int(m_sampled.size()));
    m_bGainTraces = true;
    PointTraces();
    ShowPlot();
}

void CSpectralDlg::OnClip()
{
    m_clip->Ping(kClipFlashMs);
}

void CSpectralDlg::OnSampleRateChanged()
{
    m_nSampleRate = ActiveSourceFormat().rate;
    m_curve->SetFrequencyRange(double(m_nSampleRate / m_nBins), m_nSampleRate / 2, m_nBins);
    ShowPlot();
}

void CSpectralDlg::Run()
{
    if (StopInsteadOfRun()) return;
    if (m_mode->currentIndex() == CSpectralFilter::kDifference && !m_bSourceCaptured) {
        ShowMessageId(kStringNoSourceSpectrum, Msg::Ok | Msg::IconWarning);
        return;
    }
    m_timer.start(kTimerMs);
    m_fftSize->setEnabled(false);
    SetKeepResidue(m_keepResidue->isChecked());
    SetBypass(m_bypass->isChecked());
    ControlsToFilter();
    m_clip->SetOnOff(false);
    StartRun(kType, GetFilter());
    m_fftSize->setEnabled(true);
    m_timer.stop();
}

void CSpectralDlg::ShowContextMenu(const QPoint& at)
{
    if (g_bRunActive) return;
    QMenu menu(this);
    QAction* add = menu.addAction(QStringLiteral("Add Point"));
    QAction* remove = menu.addAction(QStringLiteral("Delete Point"));
    QAction* resetCount = menu.addAction(QStringLiteral("Reset Point Count"));
    QAction* chosen = menu.exec(m_plotFrame->mapToGlobal(at));
    if (chosen == add)
        OnAddPoint(at);
    else if (chosen == remove)
        OnDeletePoint();
    else if (chosen == resetCount)
        OnResetPointCount();
}

bool CSpectralDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_plotFrame) return CFilterDialog::eventFilter(watched, event);
    const QRect rect = m_plotFrame->rect();
    switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(m_plotFrame);
            m_curve->Paint(painter, rect);
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (mouse->button() == Qt::RightButton) {
                m_curve->SetSelected(m_curve->HitTest(at.x(), at.y()));
                return false;  // the context menu follows
            }
            if (mouse->button() == Qt::LeftButton) {
                m_curve->Layout(rect);
                m_curve->OnLButtonDown(at.x(), at.y());
                ShowPlot();
                return true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            return m_curve->OnMouseMove(mouse->buttons(), at.x(), at.y(), m_plotFrame, rect);
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            if (m_curve->OnLButtonUp()) {
                ControlsToFilter();
                SendCurve();
            }
            ShowPlot();
            return true;
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            if (m_curve->OnLButtonDblClk(mouse->buttons() | mouse->button(), at.x(), at.y())) {
                m_nPointCount = m_curve->GetCount();
                SendCurve();
            }
            return true;
        }
        default:
            return false;
    }
}

void CSpectralDlg::closeEvent(QCloseEvent* event)
{
    if (!g_bRunActive) {
        kLastWidth.Write(width());
        kLastHeight.Write(height());
    }
    CFilterDialog::closeEvent(event);
}
