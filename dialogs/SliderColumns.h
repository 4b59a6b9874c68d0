// dialogs/SliderColumns.h — pieces the click, crackle and de-clipper windows share: number
// edits bound to vertical sliders laid out as labelled columns, and the Run button's rule that
// a busy run or a playing transport is stopped instead of starting a new run.
#pragma once
#include <QString>

#include <initializer_list>

class CMacSliderCtrl;
class CNumEdit;
class QGridLayout;
class QWidget;

struct SliderColumn {
    QString label;
    CNumEdit* edit;
    CMacSliderCtrl* slider;
};

// Label, edit and slider stacked in one column each, in the order given.
QGridLayout* SliderColumnsLayout(QWidget* parent, std::initializer_list<SliderColumn> columns);

// Stops a filter run in progress and, when asked, a playback or recording of the transport;
// true when something was stopped (the caller then starts nothing).
bool StopInsteadOfRun(bool stopTransport);
