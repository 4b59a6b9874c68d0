// document/EditHistoryList.h — what the fast-edit cut list needs of the history window: clear
// its lines, add one line per history entry, mark the current entry. The window sets
// g_pHistoryList while it exists; the cut list does nothing when it is null. GUI thread only.
#pragma once
#include <QString>

class IEditHistoryList {
public:
    virtual ~IEditHistoryList() = default;
    virtual void ClearEntries() = 0;
    virtual void AddEntry(const QString& text) = 0;
    virtual void SelectEntry(int index) = 0;
};

extern IEditHistoryList* g_pHistoryList;
