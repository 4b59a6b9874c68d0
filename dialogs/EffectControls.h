// dialogs/EffectControls.h — the pieces the effect windows share: a number edit bound to its
// slider under a label, a radio group in a titled box, and a clip light that the filter's
// feedback reaches through a queued call, so the light is only touched on the GUI thread.
#pragma once
#include <QString>
#include <Qt>

#include <initializer_list>

class CLed;
class CMacSliderCtrl;
class CNumEdit;
class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QWidget;

struct SliderField {
    CNumEdit* edit = nullptr;
    CMacSliderCtrl* slider = nullptr;
};

// An edit bound to a new slider: range min..max in value units, shown divided by divisor.
SliderField MakeSliderField(QWidget* parent, int min, int max, int initial, bool logarithmic,
                            int divisor, Qt::Orientation orientation = Qt::Vertical);
// The label, the edit and the slider stacked in a column added to row.
void AddSliderColumn(QBoxLayout* row, QWidget* parent, const QString& label,
                     const SliderField& field);
// A titled box of radio buttons with ids 0, 1, ... in the order of the names; the first checked.
QGroupBox* MakeRadioBox(QWidget* parent, const QString& title,
                        std::initializer_list<const char*> names, QButtonGroup** group);
// Lights the LED for the given time, on the GUI thread, later; dropped when the LED is gone.
void PingLater(CLed* led, int milliseconds);
