// tests/dialogs/filter/OpenFilterWindow.h — opens a filter window of the dialog class given through
// the dialog factory, as the program does, owned by the test.
#pragma once
#include "dialogs/filter/FilterDialogFactory.h"

#include <QString>
#include <QWidget>

#include <memory>

// The window with its filter made and bound, or null when the factory refused it.
template <class Dialog>
std::unique_ptr<Dialog> OpenFilterWindow()
{
    QWidget* window = nullptr;
    if (CreateFilterDialog(Dialog::kType, QString(), &window, true) != 1) return nullptr;
    return std::unique_ptr<Dialog>(dynamic_cast<Dialog*>(window));
}
