// tests/dialogs/EditWindowFixture.h — what the tests that drive the edit windows through the
// document share: answering a modal window as soon as it opens, and the real edit windows
// installed for the length of a test.
#pragma once
#include "dialogs/edit/EditDialogInstall.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Runs `act` on the modal dialog of type D as soon as it is open.
template <class D>
void WhenModal(std::function<void(D&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no such modal dialog";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        act(*dialog);
    });
}

// Installs the real edit windows for one test.
struct InstalledEditDialogs {
    InstalledEditDialogs() { InstallEditDialogs(); }
    ~InstalledEditDialogs() { UninstallEditDialogs(); }
};
