// shell/FilterDialogServices.h — the one seam between the main frame's Filter menu and the filter
// dialog factory that lives in the dialogs library (built above the shell's other libraries
// and plugged in at start-up). The frame calls CreateFilterDialogThroughHook; until a factory
// is installed every type is answered as the factory answers an unknown type: the message
// "Error: No filter is selected to run. Try Again" (string 15), the window pointer left null,
// result 0.
//
// The factory's contract (the same as its own CreateFilterDialog): filter type id, caption
// (empty keeps the dialog's title), the address of the caller's window pointer (read and
// written), create flag. When the pointer is null and create is set it makes the modeless
// dialog of that type; when a window then exists it is retitled (non-empty caption) and
// raised. Result 1 when a window exists afterwards or the type needs none, 0 for an unknown
// type. GUI thread only.
#pragma once
#include <QString>

class QWidget;

using CreateFilterDialogFn = int (*)(int type, const QString& caption, QWidget** window,
                                     bool create);

// Installs the factory (null restores the unknown-type answer); returns the previous one.
CreateFilterDialogFn SetCreateFilterDialog(CreateFilterDialogFn factory);

int CreateFilterDialogThroughHook(int type, const QString& caption, QWidget** window, bool create);
