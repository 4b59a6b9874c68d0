// dialogs/EffectControls.cpp — shared building blocks of the effect windows.
#include "EffectControls.h"

#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>

SliderField MakeSliderField(QWidget* parent, int min, int max, int initial, bool logarithmic,
                            int divisor, Qt::Orientation orientation)
{
    SliderField field{new CNumEdit(parent), new CMacSliderCtrl(orientation, parent)};
    field.edit->AttachSlider(field.slider, min, max, initial, logarithmic, divisor);
    return field;
}

void AddSliderColumn(QBoxLayout* row, QWidget* parent, const QString& label,
                     const SliderField& field)
{
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(label, parent));
    column->addWidget(field.edit);
    column->addWidget(field.slider, 1, Qt::AlignHCenter);
    row->addLayout(column);
}

QGroupBox* MakeRadioBox(QWidget* parent, const QString& title,
                        std::initializer_list<const char*> names, QButtonGroup** group)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    *group = new QButtonGroup(parent);
    int id = 0;
    for (const char* name : names) {
        auto* radio = new QRadioButton(QObject::tr(name), box);
        (*group)->addButton(radio, id++);
        layout->addWidget(radio);
    }
    (*group)->button(0)->setChecked(true);
    return box;
}

void PingLater(CLed* led, int milliseconds)
{
    QMetaObject::invokeMethod(led, [led, milliseconds] { led->Ping(milliseconds); },
                              Qt::QueuedConnection);
}
