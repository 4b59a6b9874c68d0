// shell/PrefsControls.h — small makers shared by the preference pages: controls named after
// their dialog ids ("ctl<id>"), a group with a unit label, a group of radio buttons whose button
// ids are their positions, the framework's range messages of a refused value, a number's text
// and the profile writes the pages share.
#pragma once
#include "platform/ui/RadioButtons.h"

#include <QString>

#include <initializer_list>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QWidget;

QCheckBox* MakeCheck(QWidget* parent, int id, const char* text);
QLineEdit* MakeEdit(QWidget* parent, int id);
// A group box titled `title` holding the control and, when given, a unit label after it.
QGroupBox* MakeUnitGroup(QWidget* parent, const QString& title, QWidget* control,
                         const QString& unit);
// Radio buttons in a group box (returned in `box`); button ids 0, 1, ... in the given order.
QButtonGroup* MakeRadios(QWidget* parent, const QString& title,
                         std::initializer_list<RadioItem> items, QGroupBox*& box);
// The same for a page whose controls carry no dialog ids: the buttons are left unnamed.
QButtonGroup* MakeRadios(QWidget* parent, const QString& title,
                         std::initializer_list<const char*> texts, QGroupBox*& box);
void CheckRadioIndex(QButtonGroup* group, int index);  // an index without a button checks none

// "Please enter an integer between %1 and %2." and "Please enter a number between %1 and %2."
QString IntegerRangeMessage(int min, int max);
QString NumberRangeMessage(double min, double max);

// A number as an edit shows it ("%g"), as a real setting stores it.
QString RealText(double value);
