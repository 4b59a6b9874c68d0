// dialogs/filter/QuietTeardown.h — what a filter window does first in its destructor: it stops
// hearing its own controls. Hiding the window as it goes moves the focus out of a number edit,
// whose "editing finished" would otherwise send values to the filter the base has deleted.
#pragma once
#include <QObject>

inline void StopHearingChildren(QObject* window)
{
    for (QObject* child : window->findChildren<QObject*>()) child->disconnect(window);
}
