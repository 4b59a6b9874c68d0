// analysis/AnalyserReadout.cpp — the point readout and the THD panel (see AnalyserReadout.h).
#include "AnalyserReadout.h"

#include "AnalyserEngine.h"
#include "platform/controls/FreqPlot.h"
#include "platform/ui/SubclassControl.h"

#include <QLabel>
#include <QMouseEvent>

CAnalyserReadout::CAnalyserReadout(CFreqPlot* plot, const CSpectrumEngine& engine, QWidget* owner)
    : QObject(owner), m_plot(plot), m_engine(engine)
{
    m_plot->installEventFilter(this);
    m_thdPanel = new QLabel(owner);
    m_thdPanel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_thdPanel->setStyleSheet(QStringLiteral("background: white; color: black;"));
    SetControlId(m_thdPanel, 3543);
    m_thdPanel->hide();
}

void CAnalyserReadout::DrawThdPanel()
{
    const bool shown = m_engine.m_bShowThd && !m_engine.m_bBands;
    m_thdPanel->setVisible(shown);
    m_thdPanel->setText(shown ? m_engine.ThdText() : QString());
    m_plot->update();
}

bool CAnalyserReadout::PressOnPlot(QPoint at)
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

bool CAnalyserReadout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_plot) return QObject::eventFilter(watched, event);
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
