// tests/dialogs/edit/EditWindowFixture.h — what the tests that drive the edit windows through the
// document share: answering a modal window as soon as it opens, and the real edit windows
// installed for the length of a test.
#pragma once
#include "dialogs/edit/EditDialogInstall.h"

#include "tests/support/ModalDialogs.h"

// Installs the real edit windows for one test.
struct InstalledEditDialogs {
    InstalledEditDialogs() { InstallEditDialogs(); }
    ~InstalledEditDialogs() { UninstallEditDialogs(); }
};
