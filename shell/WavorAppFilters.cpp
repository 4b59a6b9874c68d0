// shell/WavorAppFilters.cpp — plugs the filter windows into the program: the Filter menu's hook
// gets the dialog factory, and the dialogs' run service gets the main frame's run driver
// (CFrameRunDriver). The dialogs library is built below the shell, so it learns of the frame only
// through these two.
#include "FilterDialogServices.h"
#include "FrameRunDriver.h"
#include "MainFrame.h"
#include "WavorApp.h"
#include "dialogs/edit/EditDialogInstall.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FilterRunService.h"
#include "dialogs/filter/MarkSilenceDlg.h"

#include <QPointer>

void CWavorApp::InstallFilterWindows(CMainFrame& frame)
{
    SetCreateFilterDialog(&CreateFilterDialog);
    InstallEditDialogs();
    InstallMarkSilenceDialog();
    QPointer<CMainFrame> target(&frame);
    SetFilterRunner([target](int type, COvFilter* filter, IFilterDialogLink* dialog, bool preview,
                             ChannelMode channelMode) {
        return target ? target->Runs().RunFilter(type, filter, dialog, preview, channelMode) : 0;
    });
}

void CWavorApp::UninstallFilterWindows()
{
    UninstallEditDialogs();
    UninstallMarkSilenceDialog();
    SetFilterRunner(nullptr);
    SetCreateFilterDialog(nullptr);
}
