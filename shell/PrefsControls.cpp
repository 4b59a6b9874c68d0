// shell/PrefsControls.cpp
#include "PrefsControls.h"

#include "platform/profile/SettingKey.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

namespace {

// Makes the small controls the dialogs share and the texts they show. IdName turns a dialog id
// into an object name, 1814 into "ctl1814", for check boxes, edits and radio buttons alike. Both
// MakeRadios overloads go through RadiosInBox and differ in the namer they pass; CheckRadioIndex
// then selects in such a group by button id.
QString IdName(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

void SetIdName(QWidget* control, int id)
{
    control->setObjectName(IdName(id));
}

QButtonGroup* RadiosInBox(QWidget* parent, const QString& title, std::span<const RadioItem> items,
                          QGroupBox*& box, ControlNamer name)
{
    box = new QGroupBox(title, parent);
    // The layout is given the box as its parent, so the box owns it.
    return AddRadioButtons(box, new QVBoxLayout(box), items, name);
}

}  // namespace

QCheckBox* MakeCheck(QWidget* parent, int id, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(IdName(id));
    return box;
}

QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(IdName(id));
    return edit;
}

QGroupBox* MakeUnitGroup(QWidget* parent, const QString& title, QWidget* control,
                         const QString& unit)
{
    auto* box = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(box);
    // The control may arrive with another parent; from here on the box owns it and deletes it.
    control->setParent(box);
    row->addWidget(control);
    if (!unit.isEmpty()) row->addWidget(new QLabel(unit, box));
    return box;
}

QButtonGroup* MakeRadios(QWidget* parent, const QString& title,
                         std::initializer_list<RadioItem> items, QGroupBox*& box)
{
    // The span only points into the caller's list, which is gone after the call, so it must not be
    // kept.
    return RadiosInBox(parent, title, {items.begin(), items.size()}, box, SetIdName);
}

QButtonGroup* MakeRadios(QWidget* parent, const QString& title,
                         std::initializer_list<const char*> texts, QGroupBox*& box)
{
    std::vector<RadioItem> items;
    for (const char* text : texts) items.push_back({0, text});  // no dialog id to carry
    // The null namer matters: all these items carry id 0 and would otherwise share one name.
    return RadiosInBox(parent, title, items, box, nullptr);
}

void CheckRadioIndex(QButtonGroup* group, int index)
{
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // No button for the index: none checked (an exclusive group needs to be told twice).
    group->setExclusive(false);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, hence the switch
    // around this loop. Index 3 in a group with ids 0 to 2 ends here.
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
}

QString IntegerRangeMessage(int min, int max)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max);
}

QString NumberRangeMessage(double min, double max)
{
    // The default number format drops trailing zeros, so 100.0 reads "100".
    return QStringLiteral("Please enter a number between %1 and %2.").arg(min).arg(max);
}

QString RealText(double value)
{
    return RealKey::Text(value);
}
