// platform/ui/RadioButtons.cpp — radio button groups from a table (see RadioButtons.h).
#include "RadioButtons.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

// Builds one radio button per table row; the group's checkedId() is then an index into the table,
// or -1 while no button is checked.
QButtonGroup* AddRadioButtons(QWidget* owner, QBoxLayout* layout, std::span<const RadioItem> items,
                              ControlNamer name)
{
    auto* group = new QButtonGroup(owner);
    int index = 0;
    for (const RadioItem& item : items) {
        auto* radio = new QRadioButton(QString::fromUtf8(item.text), owner);
        if (name) name(radio, item.id);
        // The id is passed explicitly because QButtonGroup would otherwise assign negative ids.
        group->addButton(radio, index++);
        layout->addWidget(radio);
    }
    return group;
}
