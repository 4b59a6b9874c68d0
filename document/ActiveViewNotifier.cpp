// document/ActiveViewNotifier.cpp
#include "ActiveViewNotifier.h"

CActiveViewNotifier& CActiveViewNotifier::Instance()
{
    static CActiveViewNotifier notifier;
    return notifier;
}
