// analysis/AnalyserWindow.cpp — the analyser window: controls, settings, analysis set-up, axes,
// scrolling, layout and closing.
#include "AnalyserWindow.h"

#include "AnalyserReadout.h"

#include "document/ActiveViewNotifier.h"
#include "document/WaveDisp.h"
#include "document/WavorView.h"
#include "engine/WaveIO.h"
#include "platform/controls/FreqPlot.h"
#include "platform/controls/SpinArrows.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/profile/SettingKey.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/SubclassControl.h"
#include "platform/ui/UiDocument.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>
#include <cmath>

// Ties the spectrum engine to the window's controls and to the plot. Settings pass from the
// profile into the engine and the lists at opening, and back when the window closes.
// ApplyAnalysisSettings is the heavy path: it sets the engine's frame, makes a new plot and resets
// the shown range, while RefreshAxes only fits range, scroll bar and markers to what is there.
// Sound blocks come in through TakeBlock, which hands them to the engine and copies the results to
// the plot under the engine's lock. The controls must be built and filled before the signals are
// connected, and the sink is installed last.
CSpectrum* g_pSpectrum = nullptr;

namespace {

using namespace setting_rules;

constexpr const char* kSection = "Spectrum";
constexpr int kDefaultFftSelection = 4;  // 1024 points

// The window's settings. The frequency range is only read, never written back.
constexpr BoolKey kUseChirp{kSection, "useChirp", false};
constexpr IntKey kFreqRange{kSection, "FreqRange", 0};
constexpr BoolKey kDualWf{kSection, "DualWf", false};
constexpr IntKey kWindow{kSection, "Window", 0};
constexpr BoolKey kShape{kSection, "Shape", false};  // bar graph
constexpr IntKey kResponse{kSection, "Response", 0, ClampedTo<0, 2>};
constexpr BoolKey kShowPeakSetting{kSection, "ShowPeak", false};
constexpr BoolKey kDoIIR{kSection, "doIIR", false};
constexpr IntKey kIIRBands{kSection, "nIIRBands", 10};  // 30: third-octave bands
constexpr IntKey kStartFreq{kSection, "StartFreq", 10};
constexpr IntKey kStopFreq{kSection, "StopFreq", 22000};
constexpr IntKey kRange{kSection, "Range", 0, ClampedTo<0, 4>};
constexpr BoolKey kShowThdSetting{kSection, "ShowTHD", false};
// The transform length's place in the list; a stored one above 12 or past the list is the default.
constexpr IntKey kNumBands{kSection, "NumBands", kDefaultFftSelection,
                           InRange<0, std::min(12, CSpectrumEngine::kFftSizeCount - 1)>};

QPushButton* MakeSpectrumButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a frequency
    // field would press one of them.
    button->setAutoDefault(false);
    SetControlId(button, id);
    return button;
}

}  // namespace

CSpectrum::CSpectrum(QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(QStringLiteral("Spectrum Analyzer"));
    setObjectName(QStringLiteral("Spectrum"));
    // Start values for the time without an active wave view: TakeSourceFormat replaces them only
    // when there is a view, and ReadSettings already designs the bands with this rate.
    m_engine.m_nSampleRate = 44100;
    m_engine.m_bStereo = 1;
    BuildControls();
    OnInitDialog();
    Connect();
    // Installed last, when plot, engine buffers and connections are in place, since TakeBlock uses
    // them all.
    CWaveIO::Transport().Meters().SetSpectrumSink(this);
    CWaveIO::Transport().Meters().SetSpectrumShown(true);
}

CSpectrum::~CSpectrum()
{
    // The base class hides the window once this part is gone: a frequency field that has the
    // focus then finishes its edit, which must not reach this window any more.
    disconnect(StartEdit(), nullptr, this, nullptr);
    disconnect(StopEdit(), nullptr, this, nullptr);
    // Covers a window that is destroyed without having been closed; the meters would otherwise
    // keep a pointer to a dead sink. After a normal close this call does nothing.
    Uninstall();
    if (g_pSpectrum == this) g_pSpectrum = nullptr;
}

// Runs once only. Closing and destruction both come here, and a second pass could take away a sink
// that was installed in between.
void CSpectrum::Uninstall()
{
    if (m_bUninstalled) return;
    m_bUninstalled = true;
    CWaveIO::Transport().Meters().SetSpectrumShown(false);
    CWaveIO::Transport().Meters().SetSpectrumSink(nullptr);
}

void CSpectrum::BuildControls()
{
    // The arrows report +1 for up; the spin rule counts the up arrow as delta -1.
    m_controls = std::make_unique<CAnalyserControls>(
        this, [this](int up) { SpinStart(-up); }, [this](int up) { SpinStop(-up); });
    m_hold = MakeSpectrumButton(this, 1376, QStringLiteral("&Hold"));
    m_hold->setCheckable(true);
    m_clear = MakeSpectrumButton(this, 1917, QStringLiteral("C&lear"));
    m_options = MakeSpectrumButton(this, 3759, QStringLiteral("&Options"));
    m_mem = MakeSpectrumButton(this, 3760, QStringLiteral("&Mem"));
    m_close = MakeSpectrumButton(this, 2, QStringLiteral("&Close"));
    m_offsetSlider = new QSlider(Qt::Vertical, this);
    SetControlId(m_offsetSlider, 1389);
    m_plotView = std::make_unique<CAnalyserPlot>(this);
    CFreqPlot* plot = Plot();
    // The readout installs its event filter on the plot and keeps a reference to m_engine, so the
    // plot must exist first. It is a QObject child of the window, which is why it is held by a
    // plain pointer and not deleted here.
    m_readout = new CAnalyserReadout(plot, m_engine, this);
    m_sampling = new QLabel(this);
    SetControlId(m_sampling, 1818);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    SetControlId(m_scroll, 1573);

    auto* grid = new QGridLayout(this);
    const auto caption = [this](const QString& text) { return new QLabel(text, this); };
    // The number of columns the control row takes. Caption, plot and scroll bar span them all, and
    // the offset slider goes into the next column. In row 5 the THD panel takes columns 0 and 1
    // and the buttons the rest: with 8 columns they span 7, from 2 to 8, and so end under the
    // slider.
    const int column = m_controls->AddTo(grid);
    grid->addWidget(caption(QStringLiteral("Frequency Spectrum")), 2, 0, 1, column);
    grid->addWidget(plot, 3, 0, 1, column);
    grid->addWidget(m_scroll, 4, 0, 1, column);
    grid->addWidget(caption(QStringLiteral("Offset")), 2, column);
    grid->addWidget(m_offsetSlider, 3, column);
    grid->addWidget(ThdPanel(), 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_hold, m_clear, m_options, m_mem, m_close}) buttons->addWidget(b);
    grid->addLayout(buttons, 5, 2, 1, column - 1);
    grid->setRowStretch(3, 1);
    plot->setMinimumSize(480, 240);
    m_sampling->hide();
    m_optionsMenu = new QMenu(this);
    m_traceMenu = new QMenu(QStringLiteral("Mem Opt"), this);
}

void CSpectrum::Connect()
{
    // QComboBox emits activated only for a choice by the user, so the setCurrentIndex calls in
    // this code do not run these handlers.
    const auto selected = QOverload<int>::of(&QComboBox::activated);
    QLineEdit* startEdit = StartEdit();
    QLineEdit* stopEdit = StopEdit();
    connect(DisplayModeList(), selected, this, [this](int mode) { SetDisplayMode(mode); });
    connect(RangeList(), selected, this, [this](int index) {
        m_rangeIndex = index;
        RefreshAxes();
    });
    connect(FftSizeList(), selected, this, [this] { ApplyAnalysisSettings(); });
    connect(ResolutionList(), selected, this, [this] {
        ReadDecimation();
        ApplyAnalysisSettings();
    });
    connect(WindowList(), selected, this, [this](int type) {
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
    // The slider holds the negated offset: its value -40 means an offset of +40 dB, 80 means -80
    // dB.
    connect(m_offsetSlider, &QSlider::valueChanged, this, [this](int v) { SetOffset(-v); });
    // When actionTriggered is emitted, Qt has already moved sliderPosition but not yet value, so
    // the position is what tells where a drag has got to.
    connect(m_scroll, &QScrollBar::actionTriggered, this,
            [this](int action) { ScrollFrequency(action, m_scroll->sliderPosition()); });
    connect(startEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { SetStartText(t, false); });
    connect(stopEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { SetStopText(t, false); });
    // Emitted on Enter and when the field loses the focus; this is the final call that puts the
    // frequency in use back into the field.
    connect(startEdit, &QLineEdit::editingFinished, this,
            [this, startEdit] { SetStartText(startEdit->text(), true); });
    connect(stopEdit, &QLineEdit::editingFinished, this,
            [this, stopEdit] { SetStopText(stopEdit->text(), true); });
    connect(&CActiveViewNotifier::Instance(), &CActiveViewNotifier::viewActivated, this,
            [this] { OnViewActivated(); });
}

void CSpectrum::OnInitDialog()
{
    InitSkin();  // may put a shaded "Close" in place of the plain one
    // Looked up again by its control id, because InitSkin may have replaced the button that
    // BuildControls made. This has to come before Connect, which wires the click to m_close.
    m_close = qobject_cast<QPushButton*>(FindControl(this, 2));
    m_sampling->setText(QStringLiteral("Sampling.. Please Wait"));
    m_offset = 0;
    // The slider runs downwards in Qt; its value is the negated offset (top = +40 dB).
    m_offsetSlider->setRange(-40, 80);
    m_offsetSlider->setValue(0);
    m_offsetSlider->setTickInterval(10);
    m_offsetSlider->setTickPosition(QSlider::TicksBothSides);
    m_offsetSlider->setInvertedAppearance(true);
    // Must precede the first CreatePlot, on the failure path below as well, because the plot is
    // drawn with these colours and this font.
    m_plotView->ReadDisplaySettings(DefaultColors());
    ReadSettings();
    m_bAllocated = m_engine.Allocate();
    // Without the engine's buffers the window still opens, with a plot of no points. m_bAllocated
    // stays false, and that flag keeps ApplyAnalysisSettings, TakeBlock and resizeEvent away from
    // the engine.
    if (!m_bAllocated) {
        ShowMessageId(kStringNoMemory, Msg::Ok);
        CreatePlot(0);
        return;
    }
    WriteControls();
    ApplyAnalysisSettings();
    SwitchTransform();
    // The rate may have changed since ReadSettings, as ApplyAnalysisSettings takes it from the
    // active view. A count of 30 stands for third-octave bands, so the chosen band set is kept.
    m_engine.DesignBands(m_engine.m_nSampleRate, m_engine.BandCount() == 30);
    // The band display is shown as bars with the rectangular window, whatever the stored settings
    // for shape and window say.
    if (m_engine.m_bBands) {
        m_bBarGraph = true;
        ApplyAnalysisSettings();
        WindowList()->setCurrentIndex(CSpectrumEngine::kRectangular);
        m_engine.SetWindowType(CSpectrumEngine::kRectangular);
        UpdateModeControls();
    }
    RefreshAxes();
    m_position.m_bRememberSize = true;
    m_position.Restore(this, QString::fromLatin1(kSection));
}

// Order matters: the lists are filled before ReadDecimation, which reads the index of the
// resolution list. Hold is not a stored setting, so the window opens running.
void CSpectrum::ReadSettings()
{
    CSpectrumEngine& e = m_engine;
    e.m_bZoom = kUseChirp.Read();
    const int freqRange = kFreqRange.Read();
    e.m_bDual = kDualWf.Read();
    const int window = kWindow.Read();
    m_bBarGraph = kShape.Read();
    e.m_bHold = false;
    const int response = kResponse.Read();
    e.m_bShowPeak = kShowPeakSetting.Read();
    e.m_bBands = kDoIIR.Read();
    // Any stored count other than 30 selects the set that is not third-octave.
    const bool third = kIIRBands.Read() == 30;
    e.m_start = unsigned(kStartFreq.Read());
    e.m_stop = unsigned(kStopFreq.Read());
    m_rangeIndex = kRange.Read();
    e.m_bShowThd = kShowThdSetting.Read();
    const int fftSelection = kNumBands.Read();

    m_controls->FillLists(m_rangeIndex, response, window, fftSelection, freqRange);
    e.SetWindowType(window);
    e.SetDisplayMode(response);
    ReadDecimation();
    e.DesignBands(e.m_nSampleRate, third);
    // THD brings the peak display with it, even if the peak setting was stored as off.
    if (e.m_bShowThd) e.m_bShowPeak = true;
}

void CSpectrum::WriteSettings() const
{
    const CSpectrumEngine& e = m_engine;
    kUseChirp.Write(e.m_bZoom);
    kDualWf.Write(e.m_bDual);
    kWindow.Write(WindowList()->currentIndex());
    kShape.Write(m_bBarGraph);
    kResponse.Write(e.DisplayMode());
    kShowPeakSetting.Write(e.m_bShowPeak);
    kDoIIR.Write(e.m_bBands);
    kIIRBands.Write(e.BandCount());
    // Stored as whole hertz, the fraction cut off: a stop of 5512.5 is written as 5512.
    kStartFreq.Write(int(e.m_start));
    kStopFreq.Write(int(e.m_stop));
    kRange.Write(m_rangeIndex);
    kShowThdSetting.Write(e.m_bShowThd);
    kNumBands.Write(FftSizeList()->currentIndex());
}

double CSpectrum::Floor() const
{
    return CSpectrumEngine::GetRangeFloor(m_rangeIndex);
}

// Turns the place in the resolution list into a power of two: index 0 gives 1, index 3 gives 8. An
// empty list reports -1, which counts as 0. The frame size stays as it is.
void CSpectrum::ReadDecimation()
{
    const int index = std::max(0, ResolutionList()->currentIndex());
    m_engine.SetFrame(m_engine.FrameSize(), 1 << index);
}

// Without an active view the last known rate and channel setting stay in force. The lower limit of
// 1 keeps the logarithms of half the rate finite.
void CSpectrum::TakeSourceFormat()
{
    if (CWavorView* view = GetActiveWaveView()) {
        m_engine.m_nSampleRate = std::max(1, view->SourcePane().Format().GetSampleRate());
        m_engine.m_bStereo = view->SourcePane().Format().GetChannels() == 2;
    }
}

void CSpectrum::CreatePlot(int points)
{
    m_plotView->CreatePlot(m_engine, points, Floor(), m_offset, m_bBarGraph);
}

// Sets the engine's frame and makes the plot anew from the lists and the source format. The whole
// change is made under the engine's lock, because TakeBlock copies outputs into the plot's points
// under the same lock and must not meet a new frame with an old plot.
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
            // The band display works on blocks of a twentieth of a second: 2205 samples at 44100
            // Hz.
            n = std::max(2, rate / 20);
        } else {
            const int selection = FftSizeList()->currentIndex();
            // With nothing selected there is no length to look up; the guard frees the lock, and
            // plot and axes stay as they were.
            if (selection < 0) return;
            n = CSpectrumEngine::kFftSizes[size_t(selection)];
            m_controls->ShowResolutions(rate, n);
        }
        // Read after ShowResolutions has run, so that it goes by the index the list has then. The
        // band display keeps the engine's decimation instead.
        const int decimation =
            e.m_bBands ? e.Decimation() : 1 << std::max(0, ResolutionList()->currentIndex());
        // Each full run resets the shown range to 10 Hz up to half the decimated rate: 44100 Hz
        // with a decimation of 4 gives 5512.5 Hz. A caller that wants to keep the range must save
        // it first, as SwitchTransform does.
        e.m_start = 10.0;
        e.m_stop = rate / (2.0 * decimation);
        // Has to come before CreatePlot, which asks the engine for its number of display points.
        e.SetFrame(n, decimation);
        CreatePlot(e.DisplayPointCount());
        ShowOutputs();
        SetPlotRange();
    }
    RefreshAxes();
}

void CSpectrum::SwitchTransform()
{
    // Kept here because ApplyAnalysisSettings overwrites both; they are put back below and shown
    // again in plot and fields.
    const double start = m_engine.m_start, stop = m_engine.m_stop;
    if (m_engine.m_bZoom) {
        ResolutionList()->setEnabled(false);
        // The zoom transform runs at decimation 1. The index is set before ApplyAnalysisSettings,
        // which works out the decimation from it.
        ResolutionList()->setCurrentIndex(0);
        ApplyAnalysisSettings();
        m_engine.SetFrameFill(0);
    } else {
        ResolutionList()->setEnabled(!m_engine.m_bBands);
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
    m_controls->EnableForMode(m_engine.m_bBands, m_engine.m_bZoom);
}

// Bars or line is settled when the plot is made, so a change of m_bBarGraph shows only after this.
// The number of points is carried over, and ShowOutputs fills the new plot from the engine.
void CSpectrum::ApplyBarStyle()
{
    const int points = Plot()->PointCount();
    CreatePlot(points);
    ShowOutputs();
    update();
}

void CSpectrum::SetPlotRange()
{
    m_plotView->SetPlotRange(m_engine, Floor(), m_offset);
}

void CSpectrum::WriteControls()
{
    m_controls->ShowFrequencies(m_engine.m_start, m_engine.m_stop);
}

// Brings range, plot, scroll bar and markers into line with the engine and the source rate. It
// leaves the frame and the plot's points alone, which makes it the cheaper call when only the
// range or the scale has changed.
void CSpectrum::RefreshAxes()
{
    CSpectrumEngine& e = m_engine;
    if (GetActiveWaveView()) {
        TakeSourceFormat();
        const double nyquist = e.m_nSampleRate / 2.0;
        // A stop above half the new rate is pulled down, and a start left above it goes to half
        // the stop. For a change to an 8000 Hz source with 5000 to 20000 Hz shown, the stop
        // becomes 4000 and the start 2000.
        if (e.m_stop > nyquist) e.m_stop = nyquist;
        if (e.m_stop < e.m_start) e.m_start = e.m_stop / 2;
        WriteControls();
    }
    SetPlotRange();
    // The scroll bar counts in thousandths of a decade, so 1000 is 10 Hz. At 44100 Hz the top is
    // 4343; with 100 to 10000 Hz shown the position is 2000, the page 2000 and the range 1000 to
    // 2343, which keeps the upper end of the page within half the rate.
    const int minimum = 1000;
    const int maximum = int(1000 * std::log10(e.m_nSampleRate / 2.0));
    const int position = int(1000 * std::log10(std::max(1.0, e.m_start)));
    const int page = int(1000 * std::log10(std::max(1.0, e.m_stop))) - position;
    m_scroll->blockSignals(true);
    m_scroll->setRange(minimum, std::max(minimum, maximum - std::max(0, page)));
    m_scroll->setPageStep(std::max(1, page));
    m_scroll->setValue(position);
    m_scroll->blockSignals(false);
    // Both marks are indexes of points, so they are dropped when the range changes, not carried
    // over to the new one.
    Plot()->SetSelectedPoint(-1);
    Plot()->SetPeakPoint(-1);
    if (e.m_bBands) e.DesignBands(e.m_nSampleRate, e.BandCount() == 30);
    m_readout->DrawThdPanel();
}

void CSpectrum::OnViewActivated()
{
    RefreshAxes();
}

// Moves start and stop by the same distance on the logarithmic scale, so their ratio stays the
// same. A single step is a tenth of the span from 10 Hz to half the rate, a page step half of it.
// At 44100 Hz, one step up takes 100 to 1000 Hz to about 215.9 to 2159.4 Hz.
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
    // A move that would pass either end is refused as a whole, since limiting one end alone would
    // change the width of the range. The bar goes back to the old position; the tiny allowance
    // takes up rounding in the powers.
    if (start < 10.0 || stop > e.m_nSampleRate / 2.0 + 1e-9) {
        m_scroll->blockSignals(true);
        m_scroll->setValue(int(p));
        m_scroll->blockSignals(false);
        return;
    }
    // Cut off, not rounded, so the stop cannot creep above the limit just tested; a start of 10 or
    // more stays at least 10.
    e.m_stop = std::trunc(stop * 10.0) / 10.0;
    e.m_start = std::trunc(start * 100.0) / 100.0;
    SetPlotRange();
    WriteControls();
}

void CSpectrum::SetOffset(int offset)
{
    m_offset = offset;
    SetPlotRange();
    // Besides the panel this has the plot repainted.
    m_readout->DrawThdPanel();
}

// A number outside 1 Hz to the stop leaves the start unchanged: with a stop of 5000, typing 6000
// has no effect on it. Unreadable text is passed over while typing; at the final call the field
// gets the frequency in use instead.
void CSpectrum::SetStartText(const QString& text, bool final)
{
    bool ok = false;
    const double v = ReadTypedNumber(text, &ok);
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
    const double v = ReadTypedNumber(text, &ok);
    // The stop must stay at least 1 Hz above the start, so the range never becomes empty here, and
    // at or below half the sample rate.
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
    // The step goes by the value before the move, so up and down do not always cancel: 10000 goes
    // up by 10 to 10010, which then goes down by 100 to 9910.
    const double step = stop > 10000.0 ? 100.0 : stop > 1000.0 ? 10.0 : 1.0;
    const double v = stop - delta * step;
    if (v >= m_engine.m_start + 1.0 && v <= m_engine.m_nSampleRate / 2.0) m_engine.m_stop = v;
    WriteControls();
    RefreshAxes();
}

bool CSpectrum::PressOnPlot(QPoint at)
{
    return m_readout->PressOnPlot(at);
}

QLabel* CSpectrum::ThdPanel() const
{
    return m_readout->ThdPanel();
}

void CSpectrum::SetDisplayMode(int mode)
{
    std::lock_guard lock(m_engine.Lock());
    m_engine.SetDisplayMode(mode);
    // The points lie flat at -100 dB until the next analysed block. The count is held to both the
    // frame and the plot, so neither is overrun.
    m_plotView->SetFlatPoints(m_engine, std::min(m_engine.FrameSize(), Plot()->PointCount()),
                              -100.0);
}

// Empties averages, points and curve in one go under the lock, so no block can be shown half way
// through. A loaded trace keeps its arrays; RemoveTrace is what frees those.
void CSpectrum::Clear()
{
    std::lock_guard lock(m_engine.Lock());
    m_engine.ClearAverages();
    m_plotView->SetFlatPoints(m_engine, Plot()->PointCount(), CSpectrumEngine::kHiddenDb);
    Plot()->SetCurve(0, nullptr, nullptr);
    m_engine.SetFrameFill(0);
    m_readout->DrawThdPanel();
}

void CSpectrum::OnHold(bool held)
{
    std::lock_guard lock(m_engine.Lock());
    // Cleared on both changes, so levels averaged before a hold do not mix with those that follow
    // it. While m_bHold is set, TakeBlock drops its blocks.
    m_engine.ClearAverages();
    m_engine.m_bHold = held;
    m_hold->setText(held ? QStringLiteral("&Run") : QStringLiteral("&Hold"));
    m_sampling->setText(held ? QStringLiteral("Hold") : QStringLiteral("Sampling... Please Wait"));
}

void CSpectrum::TakeBlock(const std::vector<int32_t>& samples, const WAVEFORMATEX& format)
{
    if (!isVisible() || !m_bAllocated || m_engine.m_bHold) return;
    // Guards the division below against a format with no channels. The engine is given samples per
    // channel: 8820 stereo values count as 4410.
    const int channels = std::max<int>(1, format.nChannels);
    bool analysed = false;
    {
        std::lock_guard lock(m_engine.Lock());
        analysed = m_engine.TakeBlock(samples.data(), int(samples.size()) / channels, channels);
        Plot()->SetCaption(m_engine.Caption());
        // The outputs are copied only when the engine reports an analysis; a block that completes
        // none updates just the caption and the panel.
        if (analysed) ShowOutputs();
    }
    m_readout->DrawThdPanel();
}

void CSpectrum::ShowOutputs()
{
    m_plotView->ShowOutputs(m_engine);
}

void CSpectrum::CloseWithoutSaving()
{
    // Must be cleared before close(), because closeEvent reads it to decide about saving.
    m_bSaveOnClose = false;
    close();
}

// Sends Escape the same way as the Close button, through closeEvent, where the sink is removed and
// the settings are saved.
void CSpectrum::reject()
{
    close();
}

void CSpectrum::closeEvent(QCloseEvent* event)
{
    // Comes first and regardless of saving, so the meters let go of the window however it is
    // closed.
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
    // A resize can arrive before BuildControls has made the plot, and Plot() would then go through
    // a null pointer. RefreshAxes also drops the selected point, so a resize ends a readout.
    if (m_plotView) Plot()->Relayout();
    if (m_bAllocated) RefreshAxes();
}
