// analysis/AnalyserWindow.cpp — the analyser window: controls, settings, analysis set-up, axes,
// scrolling, layout and closing.
#include "AnalyserWindow.h"

#include "document/ActiveViewNotifier.h"
#include "document/WaveDisp.h"
#include "document/WavorView.h"
#include "engine/SettingKeys.h"
#include "engine/WaveIO.h"
#include "platform/controls/FreqPlot.h"
#include "platform/controls/SkinImages.h"
#include "platform/controls/SpinArrows.h"
#include "platform/messages/MessageBox.h"
#include "platform/profile/Profile.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/SubclassControl.h"
#include "platform/ui/UiDocument.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>
#include <cmath>

CSpectrum* g_pSpectrum = nullptr;

namespace {

const char* const kSection = "Spectrum";
const char* const kWindowNames[] = {"Bessel",     "Blackman",  "Hanning",       "Hamming",
                                    "Kaiser 10",  "Kaiser 20", "Kaiser-Bessel", "Rectangular",
                                    "Triangular", "Welsh"};
constexpr int kDefaultFftSelection = 4;  // 1024 points
const QColor kBarColor(0, 255, 0);

QComboBox* MakeList(QWidget* parent, int id, const QStringList& items = {})
{
    auto* list = new QComboBox(parent);
    list->addItems(items);
    SetControlId(list, id);
    return list;
}

// A number edit with its spin arrows beside it.
QWidget* SpectrumEditWithArrows(QWidget* parent, QLineEdit* edit, QWidget* arrows)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit, 1);
    row->addWidget(arrows);
    return box;
}

constexpr int kFrequencyEditFrame = 12;  // the edit's frame and the space beside its text, pixels

QPushButton* MakeSpectrumButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    SetControlId(button, id);
    return button;
}

}  // namespace

CSpectrum::CSpectrum(QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(tr("Spectrum Analyzer"));
    setObjectName(QStringLiteral("Spectrum"));
    m_engine.m_nSampleRate = 44100;
    m_engine.m_bStereo = 1;
    BuildControls();
    OnInitDialog();
    Connect();
    CWaveIO::Transport().SetSpectrumSink(this);
    CWaveIO::Transport().SetSpectrumShown(true);
}

CSpectrum::~CSpectrum()
{
    Uninstall();
    if (g_pSpectrum == this) g_pSpectrum = nullptr;
}

void CSpectrum::Uninstall()
{
    if (m_bUninstalled) return;
    m_bUninstalled = true;
    CWaveIO::Transport().SetSpectrumShown(false);
    CWaveIO::Transport().SetSpectrumSink(nullptr);
}

void CSpectrum::BuildControls()
{
    m_displayMode = MakeList(this, 1755, {tr("Fast"), tr("Slow"), tr("Averaging")});
    m_range = MakeList(this, 1210);
    m_fftSize = MakeList(this, 1379);
    QStringList windows;
    for (const char* name : kWindowNames) windows << QString::fromLatin1(name);
    m_windowType = MakeList(this, 1432, windows);
    m_resolution = MakeList(this, 1443);
    m_startEdit = new QLineEdit(this);
    SetControlId(m_startEdit, 3781);
    m_stopEdit = new QLineEdit(this);
    SetControlId(m_stopEdit, 1669);
    // The arrows report +1 for up; the spin rule counts the up arrow as delta -1.
    m_startArrows = new CSpinArrows([this](int up) { SpinStart(-up); }, this);
    SetControlId(m_startArrows, 1489);
    m_stopArrows = new CSpinArrows([this](int up) { SpinStop(-up); }, this);
    // The boxes show frequencies up to half the highest sample rate ("96000.0") whole.
    for (QLineEdit* edit : {m_startEdit, m_stopEdit})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("96000.0")) +
                              kFrequencyEditFrame);
    SetControlId(m_stopArrows, 3786);
    m_hold = MakeSpectrumButton(this, 1376, tr("Hold"));
    m_hold->setCheckable(true);
    m_clear = MakeSpectrumButton(this, 1917, tr("Clear"));
    m_options = MakeSpectrumButton(this, 3759, tr("Options"));
    m_mem = MakeSpectrumButton(this, 3760, tr("Mem"));
    m_close = MakeSpectrumButton(this, 2, tr("Close"));
    m_offsetSlider = new QSlider(Qt::Vertical, this);
    SetControlId(m_offsetSlider, 1389);
    m_plot = new CFreqPlot(this);
    SetControlId(m_plot, 1378);
    m_plot->installEventFilter(this);  // clicks select and read out; the points are not dragged
    m_thdPanel = new QLabel(this);
    m_thdPanel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_thdPanel->setStyleSheet(QStringLiteral("background: white; color: black;"));
    SetControlId(m_thdPanel, 3543);
    m_thdPanel->hide();
    m_sampling = new QLabel(this);
    SetControlId(m_sampling, 1818);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    SetControlId(m_scroll, 1573);

    auto* grid = new QGridLayout(this);
    const auto caption = [this](const QString& text) { return new QLabel(text, this); };
    int column = 0;
    for (auto [text, widget] : std::initializer_list<std::pair<QString, QWidget*>>{
             {tr("Display Mode"), m_displayMode},
             {tr("Amp Range"), m_range},
             {tr("FFT Size"), m_fftSize},
             {tr("Window Type"), m_windowType},
             {tr("Freq Resolution"), m_resolution},
             {tr("Start Freq"), SpectrumEditWithArrows(this, m_startEdit, m_startArrows)},
             {tr("Stop Freq"), SpectrumEditWithArrows(this, m_stopEdit, m_stopArrows)}}) {
        grid->addWidget(caption(text), 0, column);
        grid->addWidget(widget, 1, column++);
    }
    grid->addWidget(caption(tr("Frequency Spectrum")), 2, 0, 1, column);
    grid->addWidget(m_plot, 3, 0, 1, column);
    grid->addWidget(m_scroll, 4, 0, 1, column);
    grid->addWidget(caption(tr("Offset")), 2, column);
    grid->addWidget(m_offsetSlider, 3, column);
    grid->addWidget(m_thdPanel, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_hold, m_clear, m_options, m_mem, m_close}) buttons->addWidget(b);
    grid->addLayout(buttons, 5, 2, 1, column - 1);
    grid->setRowStretch(3, 1);
    m_plot->setMinimumSize(480, 240);
    m_sampling->hide();
    m_optionsMenu = new QMenu(this);
    m_traceMenu = new QMenu(tr("Mem Opt"), this);
}

void CSpectrum::Connect()
{
    const auto selected = QOverload<int>::of(&QComboBox::activated);
    connect(m_displayMode, selected, this, [this](int mode) { SetDisplayMode(mode); });
    connect(m_range, selected, this, [this](int index) {
        m_rangeIndex = index;
        RefreshAxes();
    });
    connect(m_fftSize, selected, this, [this] { ApplyAnalysisSettings(); });
    connect(m_resolution, selected, this, [this] {
        ReadDecimation();
        ApplyAnalysisSettings();
    });
    connect(m_windowType, selected, this, [this](int type) {
        std::lock_guard lock(m_engine.Lock());
        m_engine.SetWindowType(type);
    });
    connect(m_clear, &QPushButton::clicked, this, [this] { Clear(); });
    connect(m_hold, &QPushButton::toggled, this, [this](bool held) { OnHold(held); });
    connect(m_options, &QPushButton::clicked, this, [this] {
        OptionsMenu()->popup(m_options->mapToGlobal(QPoint(0, m_options->height())));
    });
    connect(m_mem, &QPushButton::clicked, this,
            [this] { TraceMenu()->popup(m_mem->mapToGlobal(QPoint(m_mem->width(), 0))); });
    connect(m_close, &QPushButton::clicked, this, &CSpectrum::close);
    connect(m_offsetSlider, &QSlider::valueChanged, this, [this](int v) { SetOffset(-v); });
    connect(m_scroll, &QScrollBar::actionTriggered, this,
            [this](int action) { ScrollFrequency(action, m_scroll->sliderPosition()); });
    connect(m_startEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { SetStartText(t, false); });
    connect(m_stopEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { SetStopText(t, false); });
    connect(m_startEdit, &QLineEdit::editingFinished, this,
            [this] { SetStartText(m_startEdit->text(), true); });
    connect(m_stopEdit, &QLineEdit::editingFinished, this,
            [this] { SetStopText(m_stopEdit->text(), true); });
    connect(&CActiveViewNotifier::Instance(), &CActiveViewNotifier::viewActivated, this,
            [this] { OnViewActivated(); });
}

void CSpectrum::OnInitDialog()
{
    InitSkin();  // may put a shaded "Close" in place of the plain one
    m_close = qobject_cast<QPushButton*>(FindControl(this, 2));
    m_sampling->setText(tr("Sampling.. Please Wait"));
    m_offset = 0;
    // The slider runs downwards in Qt; its value is the negated offset (top = +40 dB).
    m_offsetSlider->setRange(-40, 80);
    m_offsetSlider->setValue(0);
    m_offsetSlider->setTickInterval(10);
    m_offsetSlider->setTickPosition(QSlider::TicksBothSides);
    m_offsetSlider->setInvertedAppearance(true);
    ReadDisplaySettings();
    ReadSettings();
    m_bAllocated = m_engine.Allocate();
    if (!m_bAllocated) {
        ShowMessageId(kAllocationFailedText, Msg::Ok);
        CreatePlot(0);
        return;
    }
    WriteControls();
    ApplyAnalysisSettings();
    SwitchTransform();
    m_engine.DesignBands(m_engine.m_nSampleRate, m_engine.BandCount() == 30);
    if (m_engine.m_bBands) {
        m_bBarGraph = true;
        ApplyAnalysisSettings();
        m_windowType->setCurrentIndex(CSpectrumEngine::kRectangular);
        m_engine.SetWindowType(CSpectrumEngine::kRectangular);
        UpdateModeControls();
    }
    RefreshAxes();
    m_position.m_bRememberSize = true;
    m_position.Restore(this, QString::fromLatin1(kSection));
}

void CSpectrum::ReadSettings()
{
    const QString s = QString::fromLatin1(kSection);
    CSpectrumEngine& e = m_engine;
    e.m_bZoom = GetProfileInt(s, "useChirp", 0) != 0;
    const int freqRange = GetProfileInt(s, "FreqRange", 0);
    e.m_bDual = GetProfileInt(s, "DualWf", 0) != 0;
    const int window = GetProfileInt(s, "Window", 0);
    m_bBarGraph = GetProfileInt(s, "Shape", 0) != 0;
    e.m_bHold = false;
    const int response = std::clamp(GetProfileInt(s, "Response", 0), 0, 2);
    e.m_bShowPeak = GetProfileInt(s, "ShowPeak", 0) != 0;
    e.m_bBands = GetProfileInt(s, "doIIR", 0) != 0;
    const bool third = GetProfileInt(s, "nIIRBands", 10) == 30;
    e.m_start = unsigned(GetProfileInt(s, "StartFreq", 10));
    e.m_stop = unsigned(GetProfileInt(s, "StopFreq", 22000));
    m_rangeIndex = std::clamp(GetProfileInt(s, "Range", 0), 0, 4);
    e.m_bShowThd = GetProfileInt(s, "ShowTHD", 0) != 0;
    int fftSelection = GetProfileInt(s, "NumBands", kDefaultFftSelection);
    if (fftSelection > 12 || fftSelection < 0) fftSelection = kDefaultFftSelection;
    if (fftSelection >= CSpectrumEngine::kFftSizeCount) fftSelection = kDefaultFftSelection;

    m_range->clear();
    m_range->addItems({"150dB", "100dB", "50dB", "20dB"});
    m_range->setCurrentIndex(std::min(m_rangeIndex, 3));
    m_displayMode->setCurrentIndex(response);
    m_windowType->setCurrentIndex(std::clamp(window, 0, 9));
    e.SetWindowType(window);
    e.SetDisplayMode(response);
    m_fftSize->clear();
    for (int size : CSpectrumEngine::kFftSizes) m_fftSize->addItem(QString::number(size));
    m_fftSize->setCurrentIndex(fftSelection);
    m_resolution->clear();
    for (int i = 0; i < 6; ++i) m_resolution->addItem(QString());
    m_resolution->setCurrentIndex(std::clamp(freqRange, 0, 5));
    ReadDecimation();
    e.DesignBands(e.m_nSampleRate, third);
    if (e.m_bShowThd) e.m_bShowPeak = true;
}

void CSpectrum::ReadDisplaySettings()
{
    m_traceColor = ColorFromRef(quint32(settings::kSpecAnalWfColor.Read()));
    m_plotColor = ColorFromRef(quint32(settings::kSpecAnalBkColor.Read()));
    m_nFontTenths = settings::kDispFontSize.Read();
    m_plot->SetFont(m_nFontTenths, QStringLiteral("Arial"));
    m_plot->SetPlotColor(m_plotColor);
    // The surround in the first skin's light colour, unless the plain system colours are chosen.
    if (!DefaultColors()) m_plot->SetBackColor(ColorFromRef(GetSkinSet(1).light));
}

void CSpectrum::WriteSettings() const
{
    const QString s = QString::fromLatin1(kSection);
    const CSpectrumEngine& e = m_engine;
    WriteProfileInt(s, "useChirp", e.m_bZoom);
    WriteProfileInt(s, "DualWf", e.m_bDual);
    WriteProfileInt(s, "Window", m_windowType->currentIndex());
    WriteProfileInt(s, "Shape", m_bBarGraph);
    WriteProfileInt(s, "Response", e.DisplayMode());
    WriteProfileInt(s, "ShowPeak", e.m_bShowPeak);
    WriteProfileInt(s, "doIIR", e.m_bBands);
    WriteProfileInt(s, "nIIRBands", e.BandCount());
    WriteProfileInt(s, "StartFreq", int(e.m_start));
    WriteProfileInt(s, "StopFreq", int(e.m_stop));
    WriteProfileInt(s, "Range", m_rangeIndex);
    WriteProfileInt(s, "ShowTHD", e.m_bShowThd);
    WriteProfileInt(s, "NumBands", m_fftSize->currentIndex());
}

double CSpectrum::Floor() const
{
    return CSpectrumEngine::GetRangeFloor(m_rangeIndex);
}

void CSpectrum::ReadDecimation()
{
    const int index = std::max(0, m_resolution->currentIndex());
    m_engine.SetFrame(m_engine.FrameSize(), 1 << index);
}

void CSpectrum::TakeSourceFormat()
{
    if (CWavorView* view = GetActiveWaveView()) {
        m_engine.m_nSampleRate = std::max(1, view->SourcePane().GetSampleRate());
        m_engine.m_bStereo = view->SourcePane().GetChannels() == 2;
    }
}

void CSpectrum::CreatePlot(int points)
{
    m_plot->Create(points, m_engine.m_start, m_engine.m_stop, Floor() + m_offset, m_offset,
                   m_bBarGraph || m_engine.m_bBands ? CFreqPlot::kBars : CFreqPlot::kLine, false);
    m_plot->SetPointColor(m_bBarGraph || m_engine.m_bBands ? kBarColor : m_traceColor);
    m_plot->SetGridColor(QColor(192, 192, 192));
    m_plot->SetLabelPrecision(0, 0);
    m_plot->SetCurve2Color(QColor(250, 250, 250));
    m_plot->SetColumnHitTest(m_engine.m_bBands);
}

void CSpectrum::ApplyAnalysisSettings()
{
    if (!m_bAllocated) return;
    {
        std::lock_guard lock(m_engine.Lock());
        TakeSourceFormat();
        CSpectrumEngine& e = m_engine;
        const int rate = e.m_nSampleRate;
        int n = e.FrameSize();
        if (e.m_bBands) {
            n = std::max(2, rate / 20);
        } else {
            const int selection = m_fftSize->currentIndex();
            if (selection < 0) return;
            n = CSpectrumEngine::kFftSizes[size_t(selection)];
            const int kept = std::max(0, m_resolution->currentIndex());
            for (int i = 0; i < 6; ++i)
                m_resolution->setItemText(
                    i, QString::asprintf("%6.2fHz", rate / double((1 << i) * n)));
            m_resolution->setCurrentIndex(kept);
        }
        const int decimation =
            e.m_bBands ? e.Decimation() : 1 << std::max(0, m_resolution->currentIndex());
        e.m_start = 10.0;
        e.m_stop = rate / (2.0 * decimation);
        e.SetFrame(n, decimation);
        CreatePlot(e.DisplayPointCount());
        ShowOutputs();
        SetPlotRange();
    }
    RefreshAxes();
}

void CSpectrum::SwitchTransform()
{
    const double start = m_engine.m_start, stop = m_engine.m_stop;
    if (m_engine.m_bZoom) {
        m_resolution->setEnabled(false);
        m_resolution->setCurrentIndex(0);
        ApplyAnalysisSettings();
        m_engine.SetFrameFill(0);
    } else {
        m_resolution->setEnabled(!m_engine.m_bBands);
        ApplyAnalysisSettings();
    }
    m_engine.m_start = start;
    m_engine.m_stop = stop;
    SetPlotRange();
    WriteControls();
}

void CSpectrum::UpdateModeControls()
{
    ApplyBarStyle();
    const bool on = !m_engine.m_bBands;
    m_fftSize->setEnabled(on);
    m_resolution->setEnabled(on && !m_engine.m_bZoom);
    m_windowType->setEnabled(on);
}

void CSpectrum::ApplyBarStyle()
{
    const int points = m_plot->PointCount();
    CreatePlot(points);
    ShowOutputs();
    update();
}

void CSpectrum::SetPlotRange()
{
    m_plot->SetRange(m_engine.m_start, m_engine.m_stop, Floor() + m_offset, m_offset);
}

void CSpectrum::WriteControls()
{
    m_startEdit->setText(QString::number(m_engine.m_start, 'f', 2));
    m_stopEdit->setText(QString::number(m_engine.m_stop, 'f', 1));
}

void CSpectrum::RefreshAxes()
{
    CSpectrumEngine& e = m_engine;
    if (GetActiveWaveView()) {
        TakeSourceFormat();
        const double nyquist = e.m_nSampleRate / 2.0;
        if (e.m_stop > nyquist) e.m_stop = nyquist;
        if (e.m_stop < e.m_start) e.m_start = e.m_stop / 2;
        WriteControls();
    }
    SetPlotRange();
    const int minimum = 1000;
    const int maximum = int(1000 * std::log10(e.m_nSampleRate / 2.0));
    const int position = int(1000 * std::log10(std::max(1.0, e.m_start)));
    const int page = int(1000 * std::log10(std::max(1.0, e.m_stop))) - position;
    m_scroll->blockSignals(true);
    m_scroll->setRange(minimum, std::max(minimum, maximum - std::max(0, page)));
    m_scroll->setPageStep(std::max(1, page));
    m_scroll->setValue(position);
    m_scroll->blockSignals(false);
    m_plot->SetSelectedPoint(-1);
    m_plot->SetPeakPoint(-1);
    if (e.m_bBands) e.DesignBands(e.m_nSampleRate, e.BandCount() == 30);
    DrawThdPanel();
}

void CSpectrum::OnViewActivated()
{
    RefreshAxes();
}

void CSpectrum::ScrollFrequency(int action, int trackPosition)
{
    CSpectrumEngine& e = m_engine;
    const double p = 1000.0 * std::log10(std::max(1.0, e.m_start));
    const double w = std::log10(e.m_stop) - std::log10(std::max(1.0, e.m_start));
    const double span = std::log10(e.m_nSampleRate / 2.0) - 1.0;
    double next = p;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            next = p - 1000.0 * span / 10;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            next = p + 1000.0 * span / 10;
            break;
        case QAbstractSlider::SliderPageStepSub:
            next = p - 1000.0 * span / 2;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            next = p + 1000.0 * span / 2;
            break;
        case QAbstractSlider::SliderMove:
            next = trackPosition;
            break;
        default:
            return;
    }
    const double start = std::pow(10.0, next / 1000.0);
    const double stop = std::pow(10.0, next / 1000.0 + w);
    if (start < 10.0 || stop > e.m_nSampleRate / 2.0 + 1e-9) {
        m_scroll->blockSignals(true);
        m_scroll->setValue(int(p));
        m_scroll->blockSignals(false);
        return;
    }
    e.m_stop = std::trunc(stop * 10.0) / 10.0;
    e.m_start = std::trunc(start * 100.0) / 100.0;
    SetPlotRange();
    WriteControls();
}

void CSpectrum::SetOffset(int offset)
{
    m_offset = offset;
    SetPlotRange();
    DrawThdPanel();
}

void CSpectrum::SetStartText(const QString& text, bool final)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && v >= 1.0 && v <= m_engine.m_stop) m_engine.m_start = v;
    if (!ok && !final) return;
    if (final || ok) {
        if (final) WriteControls();
        RefreshAxes();
    }
}

void CSpectrum::SetStopText(const QString& text, bool final)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && v >= m_engine.m_start + 1.0 && v <= m_engine.m_nSampleRate / 2.0) m_engine.m_stop = v;
    if (!ok && !final) return;
    if (final) WriteControls();
    RefreshAxes();
}

void CSpectrum::SpinStart(int delta)
{
    const double v = m_engine.m_start - delta;
    if (v >= 1.0 && v <= m_engine.m_stop) m_engine.m_start = v;
    WriteControls();
    RefreshAxes();
}

void CSpectrum::SpinStop(int delta)
{
    const double stop = m_engine.m_stop;
    const double step = stop > 10000.0 ? 100.0 : stop > 1000.0 ? 10.0 : 1.0;
    const double v = stop - delta * step;
    if (v >= m_engine.m_start + 1.0 && v <= m_engine.m_nSampleRate / 2.0) m_engine.m_stop = v;
    WriteControls();
    RefreshAxes();
}

bool CSpectrum::PressOnPlot(QPoint at)
{
    const bool hit = m_plot->HitTest(Qt::LeftButton, at.x(), at.y()) != 0;
    m_plot->EndDrag();  // a spectrum point is read out, never moved
    if (hit) {
        m_plot->SetCursorLine(0, m_plot->SelectedPoint(), true);
        DrawThdPanel();
        return true;
    }
    m_plot->SetSelectedPoint(-1);
    m_plot->SetCursorLine(0, -1, false);
    return false;
}

bool CSpectrum::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_plot) return CFancyDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            // A miss goes on to the plot, which lets the window have it.
            return PressOnPlot(mouse->position().toPoint());
        }
        case QEvent::MouseMove:
            return true;  // no dragging of points
        default:
            return false;
    }
}

void CSpectrum::SetDisplayMode(int mode)
{
    std::lock_guard lock(m_engine.Lock());
    m_engine.SetDisplayMode(mode);
    const int n = m_engine.FrameSize();
    for (int i = 0; i < std::min(n, m_plot->PointCount()); ++i)
        m_plot->SetPoint(i, i * m_engine.m_nSampleRate / (2.0 * n), -100.0);
}

void CSpectrum::Clear()
{
    std::lock_guard lock(m_engine.Lock());
    m_engine.ClearAverages();
    const int n = m_engine.FrameSize();
    for (int i = 0; i < m_plot->PointCount(); ++i)
        m_plot->SetPoint(i, i * m_engine.m_nSampleRate / (2.0 * n), CSpectrumEngine::kHiddenDb);
    m_plot->SetCurve(0, nullptr, nullptr);
    m_engine.SetFrameFill(0);
    DrawThdPanel();
}

void CSpectrum::OnHold(bool held)
{
    std::lock_guard lock(m_engine.Lock());
    m_engine.ClearAverages();
    m_engine.m_bHold = held;
    m_hold->setText(held ? tr("Run") : tr("Hold"));
    m_sampling->setText(held ? tr("Hold") : tr("Sampling... Please Wait"));
}

void CSpectrum::TakeBlock(const std::vector<int32_t>& samples, const WAVEFORMATEX& format)
{
    if (!isVisible() || !m_bAllocated || m_engine.m_bHold) return;
    const int channels = std::max<int>(1, format.nChannels);
    bool analysed = false;
    {
        std::lock_guard lock(m_engine.Lock());
        analysed = m_engine.TakeBlock(samples.data(), int(samples.size()) / channels, channels);
        m_plot->SetCaption(m_engine.Caption());
        if (analysed) ShowOutputs();
    }
    DrawThdPanel();
}

void CSpectrum::ShowOutputs()
{
    const CSpectrumEngine& e = m_engine;
    const int count = std::min(e.PointCount(), m_plot->PointCount());
    for (int i = 0; i < count; ++i) m_plot->SetPoint(i, e.PointFrequency(i), e.PointDb(i));
    m_plot->SetCurve(e.Curve2Count(), e.Curve2X(), e.Curve2Db());
    if (e.m_bShowPeak && e.PeakIndex() >= 0) m_plot->SetPeakPoint(e.PeakIndex());
    m_plot->update();
}

void CSpectrum::DrawThdPanel()
{
    const bool shown = m_engine.m_bShowThd && !m_engine.m_bBands;
    m_thdPanel->setVisible(shown);
    m_thdPanel->setText(shown ? m_engine.ThdText() : QString());
    m_plot->update();
}

void CSpectrum::CloseWithoutSaving()
{
    m_bSaveOnClose = false;
    close();
}

void CSpectrum::reject()
{
    close();
}

void CSpectrum::closeEvent(QCloseEvent* event)
{
    Uninstall();
    if (m_bSaveOnClose) {
        WriteSettings();
        m_position.Save(this);
    }
    event->accept();  // QDialog would call reject(), which closes: accept here instead
}

void CSpectrum::resizeEvent(QResizeEvent* event)
{
    CFancyDialog::resizeEvent(event);
    if (m_plot) m_plot->Relayout();
    if (m_bAllocated) RefreshAxes();
}
