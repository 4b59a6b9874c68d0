// document/ActiveViewNotifier.h — tells the windows that depend on the active recording (filter
// windows that show its sample rate, analysers) that another wave view became active. They are
// built after the document library, so they listen here instead of the view calling them.
#pragma once
#include <QObject>

class CWavorView;
// The signal carries the view as a plain pointer; listeners need not see the view's class.
Q_DECLARE_OPAQUE_POINTER(CWavorView*)

class CActiveViewNotifier : public QObject {
    Q_OBJECT
public:
    static CActiveViewNotifier& Instance();
    void Notify(CWavorView* view) { emit viewActivated(view); }

signals:
    void viewActivated(CWavorView* view);
};
