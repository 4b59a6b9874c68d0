// analysis/AnalyserPlot.cpp — the analyser's plot and its drawing (see AnalyserPlot.h).
#include "AnalyserPlot.h"

#include "AnalyserEngine.h"
#include "engine/SettingKeys.h"
#include "platform/controls/FreqPlot.h"
#include "platform/controls/SkinImages.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/SubclassControl.h"

#include <algorithm>

namespace {

// Wraps the plot widget and feeds it from the engine. CreatePlot sets the point count, axes and
// style, and ShowOutputs copies the analysed points and the second curve into it.
// ReadDisplaySettings only stores the trace colour, which CreatePlot then applies, so the settings
// must be read first.
const QColor kBarColor(0, 255, 0);

}  // namespace

CAnalyserPlot::CAnalyserPlot(QWidget* parent)
{
    m_plot = new CFreqPlot(parent);
    SetControlId(m_plot, 1378);
}

void CAnalyserPlot::ReadDisplaySettings(bool defaultColors)
{
    m_traceColor = ColorFromRef(quint32(settings::kSpecAnalWfColor.Read()));
    m_plotColor = ColorFromRef(quint32(settings::kSpecAnalBkColor.Read()));
    m_nFontTenths = settings::kDispFontSize.Read();
    m_plot->SetFont(m_nFontTenths, QStringLiteral("Arial"));
    m_plot->SetPlotColor(m_plotColor);
    if (!defaultColors) m_plot->SetBackColor(ColorFromRef(GetSkinSet(1).light));
}

void CAnalyserPlot::CreatePlot(const CSpectrumEngine& engine, int points, double floor, int offset,
                               bool barGraph)
{
    // Band levels are drawn as bars whatever the caller asks for.
    const bool bars = barGraph || engine.m_bBands;
    // The offset shifts the whole axis: a floor of -100 with offset 10 shows -90 to 10 dB.
    m_plot->Create(points, engine.m_start, engine.m_stop, floor + offset, offset,
                   bars ? CFreqPlot::kBars : CFreqPlot::kLine, false);
    m_plot->SetPointColor(bars ? kBarColor : m_traceColor);
    m_plot->SetGridColor(QColor(192, 192, 192));
    m_plot->SetLabelPrecision(0, 0);
    m_plot->SetCurve2Color(QColor(250, 250, 250));
    m_plot->SetColumnHitTest(engine.m_bBands);
}

void CAnalyserPlot::SetPlotRange(const CSpectrumEngine& engine, double floor, int offset)
{
    m_plot->SetRange(engine.m_start, engine.m_stop, floor + offset, offset);
}

void CAnalyserPlot::ShowOutputs(const CSpectrumEngine& e)
{
    // The engine and the plot may hold different point counts, so only the points both have are
    // copied.
    const int count = std::min(e.PointCount(), m_plot->PointCount());
    for (int i = 0; i < count; ++i) m_plot->SetPoint(i, e.PointFrequency(i), e.PointDb(i));
    m_plot->SetCurve(e.Curve2Count(), e.Curve2X(), e.Curve2Db());
    if (e.m_bShowPeak && e.PeakIndex() >= 0) m_plot->SetPeakPoint(e.PeakIndex());
    m_plot->update();
}

// Gives every point the same level. The count is not compared with the plot's own here, so the
// caller passes one that fits.
void CAnalyserPlot::SetFlatPoints(const CSpectrumEngine& engine, int count, double db)
{
    const int n = engine.FrameSize();
    for (int i = 0; i < count; ++i) m_plot->SetPoint(i, i * engine.m_nSampleRate / (2.0 * n), db);
}
