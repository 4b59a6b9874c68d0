// dialogs/filter/EffectControls.cpp — shared building blocks of the filter windows.
#include "EffectControls.h"

#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QRadioButton>

namespace {

// Label over edit over slider; the slider takes the spare height.
QVBoxLayout* StackColumn(QLabel* label, const SliderField& field, Qt::Alignment labelAlignment)
{
    auto* column = new QVBoxLayout;
    column->addWidget(label, 0, labelAlignment);
    column->addWidget(field.edit);
    column->addWidget(field.slider, 1, Qt::AlignHCenter);
    return column;
}

}  // namespace

// Both widgets are children of parent, so a SliderField is just a set of pointers that can be
// copied freely. This form leaves label and column null.
SliderField MakeSliderField(QWidget* parent, int min, int max, int initial, bool logarithmic,
                            int divisor, Qt::Orientation orientation)
{
    SliderField field;
    field.edit = new CNumEdit(parent);
    field.slider = new CMacSliderCtrl(orientation, parent);
    field.edit->AttachSlider(field.slider, min, max, initial, logarithmic, divisor);
    return field;
}

// The column is not yet part of any layout; the caller has to add field.column to one, which then
// takes ownership of it.
SliderField MakeSliderField(QWidget* parent, const QString& label, int min, int max, int initial,
                            bool logarithmic, int divisor)
{
    SliderField field = MakeSliderField(parent, min, max, initial, logarithmic, divisor);
    field.label = new QLabel(label, parent);
    field.column = StackColumn(field.label, field, Qt::AlignHCenter);
    return field;
}

// Builds a fresh label and column and does not store them in field. Use it with fields from the
// form without a label, since the other form has already placed its edit and slider in a column.
void AddSliderColumn(QBoxLayout* row, QWidget* parent, const QString& label,
                     const SliderField& field)
{
    row->addLayout(StackColumn(new QLabel(label, parent), field, {}));
}

void AddMixColumn(QBoxLayout* row, QWidget* parent, const QString& wetCaption,
                  const SliderField& field)
{
    QVBoxLayout* column = StackColumn(new QLabel(QStringLiteral("Output Mix"), parent), field, {});
    // Slot 1 lies between the title and the edit, so the wet caption stands above the slider and
    // the dry one, appended last, below it.
    column->insertWidget(1, new QLabel(wetCaption, parent));
    column->addWidget(new QLabel(QStringLiteral("Dry\n(Source)"), parent));
    row->addLayout(column);
}

// One grid for all the columns gives them common rows, so edits and sliders line up even when one
// label is taller than the others. The caller must put the returned grid into a layout or widget.
QGridLayout* SliderColumnsLayout(QWidget* parent, std::initializer_list<SliderColumn> columns,
                                 Qt::Alignment labelAlignment)
{
    auto* grid = new QGridLayout;
    int column = 0;
    for (const SliderColumn& c : columns) {
        grid->addWidget(new QLabel(c.label, parent), 0, column, labelAlignment);
        grid->addWidget(c.edit, 1, column);
        grid->addWidget(c.slider, 2, column, Qt::AlignHCenter);
        ++column;
    }
    grid->setRowStretch(2, 1);
    return grid;
}

// Each connection keeps its own copy of act, so the caller's function object may go away. Pressing
// Return ends the editing even if the number stayed the same, so act must tolerate being called
// without a change.
void OnEditChanged(CNumEdit* edit, QObject* context, const std::function<void()>& act)
{
    QObject::connect(edit, &CNumEdit::Scrolled, context, act);
    QObject::connect(edit, &QLineEdit::editingFinished, context, act);
}

QGroupBox* MakeRadioBox(QWidget* parent, const QString& title, const QStringList& names,
                        QButtonGroup** group)
{
    auto* box = new QGroupBox(title, parent);
    // The group is a child of the box, so the pointer handed back through group is valid for as
    // long as the box exists.
    auto* buttons = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < names.size(); ++i) {
        auto* radio = new QRadioButton(names[i], box);
        buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    // With no names there is no button 0, and button(0) would be null.
    if (!names.isEmpty()) buttons->button(0)->setChecked(true);
    *group = buttons;
    return box;
}

// Sets the check state from code, which does not emit idClicked, so handlers of user clicks do not
// run. An id without a button, such as -1, falls through to the clearing below.
void CheckRadio(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift that to clear them all.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    // Exclusivity has to come back, or later clicks could check several buttons at once.
    group->setExclusive(true);
}

QVBoxLayout* StackAboveStretch(std::initializer_list<QWidget*> widgets)
{
    auto* column = new QVBoxLayout;
    for (QWidget* widget : widgets) column->addWidget(widget);
    column->addStretch(1);
    return column;
}

QProgressBar* MakeLevelBar(QWidget* parent, int max, int value)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, max);
    bar->setValue(value);
    bar->setTextVisible(false);
    return bar;
}

// The numbers go in as raw parameter values, and each edit applies its own divisor for display.
void ShowParamsInEdits(const std::array<int32_t, 11>& params,
                       std::initializer_list<EditParam> edits)
{
    for (const EditParam& e : edits) e.edit->SetValue(params[size_t(e.index)]);
}

CLed* MakeLed(QWidget* parent, int color)
{
    auto* led = new CLed(parent);
    led->SetLed(color, CLed::kDark, CLed::kRound);
    return led;
}

void AddLightRow(QBoxLayout* column, QWidget* parent, CLed* led, const QString& caption)
{
    auto* row = new QHBoxLayout;
    row->addWidget(led);
    row->addWidget(new QLabel(caption, parent));
    column->addLayout(row);
}

// The LED is both the receiver of the queued call and the captured pointer. Qt discards calls
// still pending for a destroyed receiver, so the lambda does not run with a dangling pointer. The
// call is queued even from the GUI thread, so the light changes after the caller has returned to
// the event loop.
void PingLater(CLed* led, int milliseconds)
{
    QMetaObject::invokeMethod(
        led, [led, milliseconds] { led->Ping(milliseconds); }, Qt::QueuedConnection);
}
