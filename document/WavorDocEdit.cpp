// document/WavorDocEdit.cpp — CWavorDoc's clipboard commands: Copy, Cut, Paste Over, Paste
// Insert (and Append to End, Insert at Start) and Paste Mix, carried out by its edits part
// (DocEdits), the crossfade windows' entries, and Paste As New File, which makes the clipboard
// wave a file of its own and opens it.
#include "ClipboardWave.h"
#include "DocumentCommandIds.h"
#include "DocumentServices.h"
#include "EditDialogServices.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/TempNames.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/UiApp.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>

void CWavorDoc::RegisterEditCommands()
{
    using namespace DocCmd;
    for (unsigned id : {kCopy, kCopyMenu}) OnCommand(id, [this] { Edits().Copy(); });
    OnCommand(kCut, [this] { Edits().Cut(); });
    for (unsigned id : {kPasteOver, kPasteOverMenu}) OnCommand(id, [this] { Edits().PasteOver(); });
    OnUpdateCommand(kPasteOverMenu,
                    [this](CmdUI& ui) { EnableIfHandled(ui, ClipboardHoldsOurWave()); });
    OnCommand(kPasteInsert, [this] { Edits().PasteInsertAt(-1); });
    OnCommand(kAppendToEnd, [this] {
        const CWavorView* view = GetView();
        if (view) Edits().PasteInsertAt(int64_t(view->ActivePane().GetLength()));
    });
    OnCommand(kInsertAtStart, [this] { Edits().PasteInsertAt(0); });
    OnCommand(kPasteMix, [this] { Edits().PasteMix(); });
    OnCommand(kPasteAsNewFile, [this] { OnPasteAsNewFile(); });
    const auto crossfade = [](CWavorDoc& doc, bool sourceDest) {
        if (const auto& hook = GetEditDialogServices().crossfade)
            hook(doc, sourceDest);
        else
            TellNotAvailableYet(QStringLiteral("The crossfade window"));
    };
    OnCommand(kPasteCrossfade, [this, crossfade] { crossfade(*this, false); });
    OnCommand(kCrossfade, [this, crossfade] { crossfade(*this, true); });
    RegisterRangeCommands();
}

void CWavorDoc::OnPasteAsNewFile()
{
    if (!ClipboardHoldsOurWave()) return;
    QString chosen = MakeUniqueFileName(PathName(), 1);
    if (!DocumentServices().ChooseSaveFile(chosen, QStringLiteral("wav"), WaveFileDialogFilter()))
        return;
    if (RefuseIfOpenElsewhere(chosen)) return;
    if (IsOwnPath(chosen)) {
        ShowMessageId(kStringOpenElsewhere, Msg::Ok);  // never over the open recording
        return;
    }
    if (CWaveUtils().CopyWaveFile(ClipboardWaveFile(), chosen) == 0) return;
    StoreLastPath(chosen);
    if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(chosen);
}
