// dialogs/filter/EffectControls.h — the pieces the filter windows build their controls from: a
// number edit bound to its slider (alone, in a labelled column, or in a grid of columns), the
// wiring of an edit's changes, a titled box of radio buttons numbered in the order given, a column
// of side controls, and a clip light that the filter's feedback reaches through a queued call, so
// the light is only touched on the GUI thread.
#pragma once
#include <QString>
#include <QStringList>
#include <Qt>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

class CLed;
class CMacSliderCtrl;
class CNumEdit;
class QBoxLayout;
class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QObject;
class QProgressBar;
class QVBoxLayout;
class QWidget;

struct SliderField {
    CNumEdit* edit = nullptr;
    CMacSliderCtrl* slider = nullptr;
    QLabel* label = nullptr;        // labelled columns only
    QVBoxLayout* column = nullptr;  // label, edit, slider; for the caller's layout
};

// An edit bound to a new slider: range min..max in value units, shown divided by divisor; the
// slider's top is max.
SliderField MakeSliderField(QWidget* parent, int min, int max, int initial, bool logarithmic,
                            int divisor, Qt::Orientation orientation = Qt::Vertical);
// As above, with the label, the edit and the slider stacked in a column of their own.
SliderField MakeSliderField(QWidget* parent, const QString& label, int min, int max, int initial,
                            bool logarithmic, int divisor = 1);
// The label, the edit and the slider stacked in a column added to row.
void AddSliderColumn(QBoxLayout* row, QWidget* parent, const QString& label,
                     const SliderField& field);
// The output mix column: "Output Mix", the wet caption, the edit, the slider, the dry caption.
void AddMixColumn(QBoxLayout* row, QWidget* parent, const QString& wetCaption,
                  const SliderField& field);

struct SliderColumn {
    QString label;
    CNumEdit* edit;
    CMacSliderCtrl* slider;
};
// Label, edit and slider stacked in one grid column each, in the order given; the slider row
// takes the spare height.
QGridLayout* SliderColumnsLayout(QWidget* parent, std::initializer_list<SliderColumn> columns,
                                 Qt::Alignment labelAlignment = Qt::AlignHCenter);

// An edit and the index of the filter parameter it shows.
struct EditParam {
    CNumEdit* edit;
    int index;  // 0..10
};
// Shows each edit's parameter of params (the filter's eleven integers) in it.
void ShowParamsInEdits(const std::array<int32_t, 11>& params,
                       std::initializer_list<EditParam> edits);

// Calls act when the edit is scrolled and when typing in it ends, while context lives.
void OnEditChanged(CNumEdit* edit, QObject* context, const std::function<void()>& act);

// A titled box of radio buttons with ids 0, 1, ... in the order of the names; the first checked.
QGroupBox* MakeRadioBox(QWidget* parent, const QString& title, const QStringList& names,
                        QButtonGroup** group);
// Checks the button of that id, or none when no button has it.
void CheckRadio(QButtonGroup* group, int id);

// The widgets stacked top-down above a stretch that takes the spare height.
QVBoxLayout* StackAboveStretch(std::initializer_list<QWidget*> widgets);

// A level bar without text, range 0..max, showing value.
QProgressBar* MakeLevelBar(QWidget* parent, int max, int value);

// A round LED of that colour row (CLed::Color), dark.
CLed* MakeLed(QWidget* parent, int color);
// Adds a row of the light and its caption ("Overload") to the column.
void AddLightRow(QBoxLayout* column, QWidget* parent, CLed* led, const QString& caption);
// Lights the LED for the given time, on the GUI thread, later; dropped when the LED is gone.
void PingLater(CLed* led, int milliseconds);
