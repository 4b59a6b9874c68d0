// dialogs/filter/FilterDialogFactory.h — CreateFilterDialog: a filter type id in, its modeless
// filter window out. One row per type id of the program's filter menu; a type whose window is not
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

class COvFilter;
class QWidget;

int CreateFilterDialog(int type, const QString& caption, QWidget** window, bool create);

// A window of its own for a filter the caller keeps (a chain node's, a batch operation's):
// never the window the menu shares, shown with the caption given. The window shows the
// filter's values as they are, loads no preset into it and never deletes it. Null for a type
// without a window (nothing shown) or when the window cannot be made.
QWidget* CreatePrivateFilterDialog(int type, COvFilter* filter, const QString& caption);

// The factory's rows, for tests and the menu: type id and whether the window of the row is
// built. A row's window is titled FilterWindowTitle(type) (filters/framework/FilterTypes.h), by
// CFilterDialog.
struct FilterDialogEntry {
    int type;
    // Makes the window; with a filter, a private window showing that filter. Null: not built.
    QWidget* (*make)(COvFilter* handed);
};
std::span<const FilterDialogEntry> FilterDialogTable();
