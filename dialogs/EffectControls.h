// dialogs/EffectControls.h — the pieces the effect windows build their controls from: a labelled
// column of a numeric edit over its vertical slider, and a titled box of radio buttons numbered
// in the order given.
#pragma once
#include <QString>
#include <QStringList>

class CLed;
class CMacSliderCtrl;
class CNumEdit;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

struct SliderField {
    QLabel* label;
    CNumEdit* edit;
    CMacSliderCtrl* slider;
    QVBoxLayout* column;  // label, edit, slider; for the caller's layout
};

// min..max in value units, shown divided by divisor; the slider's top is max.
SliderField MakeSliderField(QWidget* parent, const QString& label, int min, int max, int initial,
                            bool logarithmic, int divisor = 1);

// A box titled title holding one radio button per name, ids 0, 1, ... in order.
QGroupBox* MakeRadioBox(QWidget* parent, const QString& title, const QStringList& names,
                        QButtonGroup** group);

// A round LED of that colour row (CLed::Color), dark.
CLed* MakeLed(QWidget* parent, int color);

// Checks the button of that id, or none when no button has it.
void CheckRadio(QButtonGroup* group, int id);
