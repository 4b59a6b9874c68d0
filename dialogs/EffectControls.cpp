// dialogs/EffectControls.cpp — shared building blocks of the effect windows.
#include "EffectControls.h"

#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>

// Builds the small control groups that the effect windows share, with the widget passed in as
// their parent. A value is a numeric edit bound to its slider through AttachSlider; one overload
// returns just that pair, the other also stacks it under a label in a column that the caller must
// still place in a layout. Radio buttons are numbered by position, so the id given to CheckRadio
// is the index of the name in the list.
SliderField MakeSliderField(QWidget* parent, int min, int max, int initial, bool logarithmic,
                            int divisor, Qt::Orientation orientation)
{
    SliderField field;
    field.edit = new CNumEdit(parent);
    field.slider = new CMacSliderCtrl(orientation, parent);
    field.edit->AttachSlider(field.slider, min, max, initial, logarithmic, divisor);
    return field;
}

SliderField MakeSliderField(QWidget* parent, const QString& label, int min, int max, int initial,
                            bool logarithmic, int divisor)
{
    SliderField field = MakeSliderField(parent, min, max, initial, logarithmic, divisor);
    field.label = new QLabel(label, parent);
    field.column = new QVBoxLayout;
    field.column->addWidget(field.label, 0, Qt::AlignHCenter);
    field.column->addWidget(field.edit);
    // The slider alone has a stretch factor, so extra height in the column goes to it.
    field.column->addWidget(field.slider, 1, Qt::AlignHCenter);
    return field;
}

void AddSliderColumn(QBoxLayout* row, QWidget* parent, const QString& label,
                     const SliderField& field)
{
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(label, parent));
    column->addWidget(field.edit);
    column->addWidget(field.slider, 1, Qt::AlignHCenter);
    // From here the row owns the column layout; the widgets keep parent as their owner.
    row->addLayout(column);
}

QGroupBox* MakeRadioBox(QWidget* parent, const QString& title, const QStringList& names,
                        QButtonGroup** group)
{
    auto* box = new QGroupBox(title, parent);
    auto* buttons = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < names.size(); ++i) {
        auto* radio = new QRadioButton(names[i], box);
        // The explicit id matters: without one Qt assigns negative ids, and button(0) below would
        // find nothing.
        buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    // An empty list has no button 0, so the lookup would return null.
    if (!names.isEmpty()) buttons->button(0)->setChecked(true);
    *group = buttons;
    return box;
}

void CheckRadio(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift that to clear them all.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    // Exclusivity has to come back, or later clicks could leave several buttons checked.
    group->setExclusive(true);
}

CLed* MakeLed(QWidget* parent, int color)
{
    auto* led = new CLed(parent);
    led->SetLed(color, CLed::kDark, CLed::kRound);
    return led;
}

void PingLater(CLed* led, int milliseconds)
{
    // The queued call runs once control is back in the event loop. As led is also the context
    // object, Qt drops the call if the LED is destroyed first.
    QMetaObject::invokeMethod(led, [led, milliseconds] { led->Ping(milliseconds); },
                              Qt::QueuedConnection);
}
