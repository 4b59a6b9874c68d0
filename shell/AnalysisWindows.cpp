// shell/AnalysisWindows.cpp
#include "AnalysisWindows.h"

#include "FrameToolWindows.h"
#include "MainFrame.h"
#include "ToolWindowTable.h"
#include "VuMeter.h"
#include "WavorCommandIds.h"
#include "analysis/AnalyserWindow.h"
#include "analysis/XYDisplay.h"

// Hooks the level meter, spectrum analyser and XY display into the main frame. The two windows are
// created by factories that capture the frame's address, so the frame must outlive its providers.
void InstallAnalysisWindows(CMainFrame& frame)
{
    InstallVuMeter(frame);
    CMainFrame* owner = &frame;
    ToolWindowProvider spectrum =
        MakeToolWindowProvider(g_pSpectrum, [owner] { return new CSpectrum(owner); });
    // Replaces the provider's close action, and so must precede the move into the table.
    spectrum.close = [] {
        if (g_pSpectrum) g_pSpectrum->CloseWithoutSaving();
    };
    frame.ToolWindows().SetProvider(AppCmd::kSpectrum, std::move(spectrum));
    frame.ToolWindows().SetProvider(
        AppCmd::kXYDisplay,
        MakeToolWindowProvider(g_pXYDisplay, [owner] { return new CXYDisplay(owner); }));
}
