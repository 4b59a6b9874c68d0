// dialogs/SliderColumns.cpp — shared layout and Run rule of the click family's windows.
#include "SliderColumns.h"

#include "engine/RunGlobals.h"
#include "engine/WaveIO.h"
#include "filters/framework/FilterFactory.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"

#include <QGridLayout>
#include <QLabel>

// Lays out labelled slider columns for the click family's windows and decides whether a press of
// Run should stop something instead. The two functions share no state.
QGridLayout* SliderColumnsLayout(QWidget* parent, std::initializer_list<SliderColumn> columns)
{
    auto* grid = new QGridLayout;
    int column = 0;
    for (const SliderColumn& c : columns) {
        grid->addWidget(new QLabel(c.label, parent), 0, column, Qt::AlignHCenter);
        grid->addWidget(c.edit, 1, column);
        grid->addWidget(c.slider, 2, column, Qt::AlignHCenter);
        ++column;
    }
    // Row 2 holds the sliders; it alone takes extra height.
    grid->setRowStretch(2, 1);
    return grid;
}

bool StopInsteadOfRun(bool stopTransport)
{
    CWaveIO& transport = CWaveIO::Transport();
    // Read before StopProcessing, so the answer describes the state at the moment of the click.
    // Without stopTransport a playing transport is left alone and does not hold back a run.
    const bool playing = stopTransport && transport.IsPlayingOrRecording();
    if (!g_bRunActive && !playing) return false;
    StopProcessing();
    if (playing) transport.Stop();
    return true;
}
