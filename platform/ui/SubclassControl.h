// platform/ui/SubclassControl.h — numbered dialog controls and their replacement in place.
// A control's numeric id is its "controlId" dynamic property. Qt cannot change the class of an
// existing widget, so "subclassing" a control with one of our classes (CLed, CxShadeButton, ...)
// builds the new widget and puts it exactly where the old one was: same parent, geometry,
// stacking and tab position, layout slot, state and dynamic properties (the id among them);
// then the old widget is deleted. Connections made to the old widget are not carried over.
#pragma once
#include <QWidget>

inline constexpr const char* kControlIdProperty = "controlId";

void SetControlId(QWidget* control, int controlId);
// The control's id; -1 when it has none.
int ControlId(const QWidget* control);
// The first descendant of parent with that id; null when there is none.
QWidget* FindControl(const QWidget* parent, int controlId);

// Puts replacement in old's place (see above) and deletes old. For buttons the text, icon,
// checkable, checked, auto-default and default flags are carried over too.
void ReplaceControl(QWidget* old, QWidget* replacement);

// Replaces old by a new T in place; returns the new control, or null when old is null.
template <class T>
T* SubclassControl(QWidget* old)
{
    if (old == nullptr) return nullptr;
    auto* control = new T(old->parentWidget());
    ReplaceControl(old, control);
    return control;
}
