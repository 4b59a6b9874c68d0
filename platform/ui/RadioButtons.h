// platform/ui/RadioButtons.h — a group of radio buttons built from a table: each button named
// by its dialog id, laid out in order, its button id in the group its position in the table.
#pragma once
#include <span>

class QBoxLayout;
class QButtonGroup;
class QWidget;

struct RadioItem {
    int id;            // dialog id
    const char* text;  // UTF-8
};

// How a button carries its dialog id; the dialogs use SetControlId.
using ControlNamer = void (*)(QWidget* control, int id);

// The buttons of items, children of owner, added to layout in order; the group belongs to
// owner and no button is checked. A null namer leaves the buttons unnamed (the items' ids are
// then unused).
QButtonGroup* AddRadioButtons(QWidget* owner, QBoxLayout* layout, std::span<const RadioItem> items,
                              ControlNamer name);
