// analysis/AnalyserMenus.cpp — the analyser's Options menu (708) and trace menu (711), their
// checks and greying, and what each command does.
#include "AnalyserWindow.h"

#include "AnalyserReadout.h"

#include "platform/controls/FreqPlot.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace {

// Builds the two menus afresh at each call and carries out the commands chosen in them. AddItem
// ties each item to RunCommand through its id, so the menus and the switch share one set of ids.
// OptionsMenu takes its checks and greying from the engine's flags and m_bBarGraph; RunCommand
// changes these, and the next build shows the result. RunCommand also keeps the flags consistent:
// choosing a transform never leaves zoom and bands both on, and THD is not switched on without the
// peak.
QAction* AddItem(QMenu* menu, CSpectrum* window, unsigned id, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setData(id);
    QObject::connect(action, &QAction::triggered, window, [window, id] { window->RunCommand(id); });
    return action;
}

// A click toggles the action itself as well, but the mark is set from the flag again when the menu
// is next built.
void Check(QAction* action, bool on)
{
    action->setCheckable(true);
    action->setChecked(on);
}

}  // namespace

QMenu* CSpectrum::OptionsMenu()
{
    const CSpectrumEngine& e = m_engine;
    // Clearing deletes the actions the menu owns, so pointers from an earlier build must not be
    // kept.
    m_optionsMenu->clear();
    QAction* peak = AddItem(m_optionsMenu, this, kShowPeak, QStringLiteral("Show Peak"));
    QAction* thd = AddItem(m_optionsMenu, this, kShowThd, QStringLiteral("Show THD"));
    Check(peak, e.m_bShowPeak);
    Check(thd, e.m_bShowThd);
    Check(AddItem(m_optionsMenu, this, kDual, QStringLiteral("Dual Waveform Display")), e.m_bDual);
    Check(AddItem(m_optionsMenu, this, kBarGraph, QStringLiteral("Bar Graph")), m_bBarGraph);
    m_optionsMenu->addSeparator();
    Check(AddItem(m_optionsMenu, this, kStandardFft, QStringLiteral("Standard FFT")),
          !e.m_bZoom && !e.m_bBands);
    Check(AddItem(m_optionsMenu, this, kHiPrecision, QStringLiteral("Hi Precision FFT")),
          e.m_bZoom);
    QAction* octave =
        AddItem(m_optionsMenu, this, kOctave, QStringLiteral("10 Band Octave Analyzer"));
    QAction* third =
        AddItem(m_optionsMenu, this, kThirdOctave, QStringLiteral("30 Band 1/3 Octave Analyzer"));
    // The band count keeps its value after band mode is left, so it counts only together with
    // m_bBands.
    Check(octave, e.m_bBands && e.BandCount() == 10);
    Check(third, e.m_bBands && e.BandCount() == 30);
    // DisplayBands yields neither a peak nor a THD text, so both items are greyed in band mode.
    peak->setEnabled(!e.m_bBands);
    thd->setEnabled(!e.m_bBands);
    return m_optionsMenu;
}

QMenu* CSpectrum::TraceMenu()
{
    m_traceMenu->clear();
    // A dual display has two curves to save one by one; otherwise there is a single trace, and
    // only the matching items are enabled.
    const bool dual = m_engine.m_bDual;
    AddItem(m_traceMenu, this, kSaveTrace, QStringLiteral("Save Trace"))->setEnabled(!dual);
    AddItem(m_traceMenu, this, kSaveLeftTrace, QStringLiteral("Save Left Trace"))->setEnabled(dual);
    AddItem(m_traceMenu, this, kSaveRightTrace, QStringLiteral("Save Right Trace"))
        ->setEnabled(dual);
    m_traceMenu->addSeparator();
    AddItem(m_traceMenu, this, kLoadTrace, QStringLiteral("Load Trace"));
    AddItem(m_traceMenu, this, kRemoveTrace, QStringLiteral("Remove Trace"));
    return m_traceMenu;
}

void CSpectrum::RunCommand(unsigned id)
{
    CSpectrumEngine& e = m_engine;
    switch (id) {
        case kShowPeak:
            e.m_bShowPeak = !e.m_bShowPeak;
            if (!e.m_bShowPeak) {
                // CAnalyserPlot::ShowOutputs sets the marker but does not remove it, so it has to
                // be taken away here.
                Plot()->SetPeakPoint(-1);
                e.m_bShowThd = false;
            }
            m_readout->DrawThdPanel();
            break;
        case kShowThd:
            e.m_bShowThd = !e.m_bShowThd;
            // The distortion is measured around the peak, so switching it on brings the peak with
            // it.
            if (e.m_bShowThd) e.m_bShowPeak = true;
            m_readout->DrawThdPanel();
            break;
        case kDual:
            e.m_bDual = !e.m_bDual;
            break;
        case kBarGraph:
            m_bBarGraph = !m_bBarGraph;
            ApplyBarStyle();
            break;
        case kStandardFft:
        case kHiPrecision:
            e.m_bZoom = id == kHiPrecision;
            // Bars are dropped only when coming from band mode, which forced them on; between the
            // two FFTs the user's choice stays. The test must come before m_bBands is cleared.
            if (e.m_bBands) m_bBarGraph = false;
            e.m_bBands = false;
            UpdateModeControls();
            SwitchTransform();
            break;
        case kOctave:
        case kThirdOctave:
            e.m_bBands = true;
            m_bBarGraph = true;
            e.m_bZoom = false;
            // Designed first because the point count follows from the band count: 12 points for 10
            // bands, 32 for 30.
            e.DesignBands(e.m_nSampleRate, id == kThirdOctave);
            ApplyAnalysisSettings();
            WindowList()->setCurrentIndex(CSpectrumEngine::kRectangular);
            // Set directly as well, since the list signals no change when Rectangular is already
            // chosen. The band filters run on from frame to frame, and a tapering window would
            // fade their input at every frame's ends.
            e.SetWindowType(CSpectrumEngine::kRectangular);
            UpdateModeControls();
            break;
        case kSaveTrace:
        // Both items save the first curve, which is the only trace without the dual display and
        // the left channel with it.
        case kSaveLeftTrace:
            SaveTrace(true, false);
            break;
        case kSaveRightTrace:
            SaveTrace(false, true);
            break;
        case kLoadTrace:
            LoadTrace();
            break;
        case kRemoveTrace:
            RemoveTrace();
            break;
        default:
            break;
    }
}
