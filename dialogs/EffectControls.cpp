// dialogs/EffectControls.cpp — slider columns and radio boxes of the effect windows.
#include "EffectControls.h"

#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

SliderField MakeSliderField(QWidget* parent, const QString& label, int min, int max, int initial,
                            bool logarithmic, int divisor)
{
    SliderField field{new QLabel(label, parent), new CNumEdit(parent),
                      new CMacSliderCtrl(Qt::Vertical, parent), new QVBoxLayout};
    field.edit->AttachSlider(field.slider, min, max, initial, logarithmic, divisor);
    field.column->addWidget(field.label, 0, Qt::AlignHCenter);
    field.column->addWidget(field.edit);
    field.column->addWidget(field.slider, 1, Qt::AlignHCenter);
    return field;
}

QGroupBox* MakeRadioBox(QWidget* parent, const QString& title, const QStringList& names,
                        QButtonGroup** group)
{
    auto* box = new QGroupBox(title, parent);
    auto* buttons = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < names.size(); ++i) {
        auto* radio = new QRadioButton(names[i], box);
        buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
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
    group->setExclusive(true);
}

CLed* MakeLed(QWidget* parent, int color)
{
    auto* led = new CLed(parent);
    led->SetLed(color, CLed::kDark, CLed::kRound);
    return led;
}
