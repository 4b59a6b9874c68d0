// analysis/AnalyserControls.cpp — the analyser's lists and frequency edits (see
// AnalyserControls.h).
#include "AnalyserControls.h"

#include "AnalyserEngine.h"
#include "platform/controls/SpinArrows.h"
#include "platform/ui/SubclassControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace {

// Builds the row of lists and frequency edits above the plot and keeps their texts, choices and
// enabled state. The constructor makes the widgets, AddTo lays them out and FillLists sets items
// and choices. ShowResolutions must follow FillLists, which gives the resolution list only empty
// items. The names stand in the order of the engine's WindowType, so a list index is also a window
// type: 7 is Rectangular in both.
const char* const kWindowNames[] = {"Bessel",     "Blackman",  "Hanning",       "Hamming",
                                    "Kaiser 10",  "Kaiser 20", "Kaiser-Bessel", "Rectangular",
                                    "Triangular", "Welsh"};
constexpr int kResolutionCount = 6;
constexpr int kFrequencyEditFrame = 12;  // the edit's frame and the space beside its text, pixels

// The texts are looked up in the context "CSpectrum"; without a translation the English text comes
// back unchanged.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CSpectrum", text);
}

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
    // Adding the edit and the arrows to the box's layout makes them children of the box, which
    // then moves and hides them together.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit, 1);
    row->addWidget(arrows);
    return box;
}

}  // namespace

CAnalyserControls::CAnalyserControls(QWidget* parent, std::function<void(int up)> startArrows,
                                     std::function<void(int up)> stopArrows)
    : m_parent(parent)
{
    // The items follow the engine's DisplayMode values, 0 Fast, 1 Slow and 2 Averaging, because
    // FillLists uses the mode directly as the index.
    m_displayMode = MakeList(parent, 1755, {Tr("Fast"), Tr("Slow"), Tr("Averaging")});
    m_range = MakeList(parent, 1210);
    m_fftSize = MakeList(parent, 1379);
    QStringList windows;
    for (const char* name : kWindowNames) windows << QString::fromLatin1(name);
    m_windowType = MakeList(parent, 1432, windows);
    m_resolution = MakeList(parent, 1443);
    m_startEdit = new QLineEdit(parent);
    SetControlId(m_startEdit, 3781);
    m_stopEdit = new QLineEdit(parent);
    SetControlId(m_stopEdit, 1669);
    m_startArrows = new CSpinArrows(std::move(startArrows), parent);
    SetControlId(m_startArrows, 1489);
    m_stopArrows = new CSpinArrows(std::move(stopArrows), parent);
    // The boxes show frequencies up to half the highest sample rate ("96000.0") whole.
    for (QLineEdit* edit : {m_startEdit, m_stopEdit})
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("96000.0")) +
                              kFrequencyEditFrame);
    SetControlId(m_stopArrows, 3786);
}

int CAnalyserControls::AddTo(QGridLayout* grid)
{
    int column = 0;
    for (auto [text, widget] : std::initializer_list<std::pair<QString, QWidget*>>{
             {Tr("Display Mode"), m_displayMode},
             {Tr("Amp Range"), m_range},
             {Tr("FFT Size"), m_fftSize},
             {Tr("Window Type"), m_windowType},
             {Tr("Freq Resolution"), m_resolution},
             {Tr("Start Freq"), SpectrumEditWithArrows(m_parent, m_startEdit, m_startArrows)},
             {Tr("Stop Freq"), SpectrumEditWithArrows(m_parent, m_stopEdit, m_stopArrows)}}) {
        grid->addWidget(new QLabel(text, m_parent), 0, column);
        // The caption above has used the same column; the increment comes last, so the returned
        // count equals the number of pairs, 7.
        grid->addWidget(widget, 1, column++);
    }
    return column;
}

void CAnalyserControls::FillLists(int rangeIndex, int response, int window, int fftSelection,
                                  int freqRange)
{
    // Cleared first so that a second call replaces the items instead of adding them again.
    m_range->clear();
    m_range->addItems({"150dB", "100dB", "50dB", "20dB"});
    m_range->setCurrentIndex(std::min(rangeIndex, 3));
    m_displayMode->setCurrentIndex(response);
    m_windowType->setCurrentIndex(std::clamp(window, 0, 9));
    m_fftSize->clear();
    // Item i is the engine's size i, so index 4 stands for 1024 points.
    for (int size : CSpectrumEngine::kFftSizes) m_fftSize->addItem(QString::number(size));
    m_fftSize->setCurrentIndex(fftSelection);
    m_resolution->clear();
    // Empty places only: the texts depend on the sample rate and the frame size, which
    // ShowResolutions receives.
    for (int i = 0; i < kResolutionCount; ++i) m_resolution->addItem(QString());
    m_resolution->setCurrentIndex(std::clamp(freqRange, 0, kResolutionCount - 1));
}

// Item i shows the bin spacing at decimation 2^i. At 44100 Hz and n = 1024, item 0 reads 43.07 Hz
// and item 3, with 8 * 1024 samples, 5.38 Hz.
void CAnalyserControls::ShowResolutions(int rate, int n)
{
    // A list without a choice reports -1, which becomes the first item here.
    const int kept = std::max(0, m_resolution->currentIndex());
    for (int i = 0; i < kResolutionCount; ++i)
        m_resolution->setItemText(i, QString::asprintf("%6.2fHz", rate / double((1 << i) * n)));
    m_resolution->setCurrentIndex(kept);
}

void CAnalyserControls::ShowFrequencies(double start, double stop)
{
    m_startEdit->setText(QString::number(start, 'f', 2));
    m_stopEdit->setText(QString::number(stop, 'f', 1));
}

void CAnalyserControls::EnableForMode(bool bands, bool zoom)
{
    const bool on = !bands;
    m_fftSize->setEnabled(on);
    // Zoom bins are spaced by (stop - start) / N, so the spacings in this list do not apply to
    // them.
    m_resolution->setEnabled(on && !zoom);
    m_windowType->setEnabled(on);
}
