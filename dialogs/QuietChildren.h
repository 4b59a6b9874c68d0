// dialogs/QuietChildren.h — a window whose child edits report to it (editing finished on focus
// loss) cuts those links as its destructor starts: the children die later, in the base
// destructor, and a focus change then must not reach the half-destroyed window.
#pragma once
#include <QWidget>

inline void DisconnectChildrenFrom(QWidget* owner)
{
    for (QObject* child : owner->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, owner, nullptr);
}
