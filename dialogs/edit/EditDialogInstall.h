// dialogs/edit/EditDialogInstall.h — puts the fade, crossfade and small edit windows behind the
// document's edit dialog hooks (the document cannot include the dialogs library). The program
// installs them at start-up and removes them when it ends.
#pragma once

void InstallEditDialogs();
void UninstallEditDialogs();
