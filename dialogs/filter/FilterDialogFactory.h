// dialogs/filter/FilterDialogFactory.h — CreateFilterDialog: a filter type id in, its modeless filter
// window out. One row per type id of the program's filter menu; a type whose window is not
// built yet is answered exactly as an unknown type.
//
// window: the caller's window pointer (read and written). When it is null and create is set,
// the window of that type is made; then, when a window exists, a non-empty caption retitles it
// and it is raised. Result 1 when a window exists afterwards or the type needs none (32: the
// pointer is set to null), 0 for an unknown type: the message "Error: No filter is selected to
// run. Try Again" (string 15) is shown and the pointer set to null. GUI thread only.
#pragma once
#include <QString>

#include <span>

class QWidget;

int CreateFilterDialog(int type, const QString& caption, QWidget** window, bool create);

// The factory's rows, for tests and the menu: type id, template caption, and whether the
// window of the row is built.
struct FilterDialogEntry {
    int type;
    const char* caption;
    QWidget* (*make)();  // null: not built yet
};
std::span<const FilterDialogEntry> FilterDialogTable();
