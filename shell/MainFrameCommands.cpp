// shell/MainFrameCommands.cpp — the commands that act on the program rather than on one
// document: filter windows and the single-instance tool windows (kept by
// FrameToolWindows.cpp), toolbar and bar switches, the processed channels, scrub, Delete All Temp
// Files, Paste as New File, the tune library, split and re-combine, timed recording; and the two
// menu bars, switched as the active window changes.
#include "MainFrame.h"

#include "FilterCommands.h"
#include "FrameStatus.h"
#include "FrameToolWindows.h"
#include "MainFrameBars.h"
#include "MenuBars.h"
#include "OvGlobals.h"
#include "TempFileCleaner.h"
#include "ToolWindowTable.h"
#include "WavorApp.h"
#include "WavorCommandIds.h"
#include "WavorCommandTexts.h"

#include "document/ClipboardWave.h"
#include "document/DocumentCommandIds.h"
#include "document/DocumentServices.h"
#include "document/WavorDoc.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "engine/WorkFiles.h"
#include "library/TuneDb.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/UiDocument.h"

#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Pan values that RegisterChannelCommands gives the transport: the two ends of the scale, with 0
// between them for both channels.
constexpr int kPanLeftOnly = -10000;
constexpr int kPanRightOnly = 10000;
// The speed that goes with switching scrub on; switching it off passes 0.
constexpr int kScrubSpeedOn = 50;
constexpr const char* kTuneLibraryTypeId = "OVMusicLibrary";

// clang-format off
struct ToolbarSwitch { unsigned commandId; unsigned barId; };
// RegisterBarCommands turns each row into a show/hide command and its check mark. The bar id must
// be one that FindControlBar knows: for an id without a bar the item is disabled and the command
// does nothing.
constexpr ToolbarSwitch kToolbarSwitches[] = {
    {AppCmd::kFileToolbar,      MainFrameBars::kFileBarId},
    {AppCmd::kFilterToolbar,    MainFrameBars::kFilterBarId},
    {AppCmd::kEffectsToolbar,   MainFrameBars::kEffectsBarId},
    {AppCmd::kPlayToolbar,      MainFrameBars::kPlayBarId},
    {AppCmd::kChannelToolbar,   MainFrameBars::kChannelBarId},
    {AppCmd::kForensicsToolbar, MainFrameBars::kForensicsBarId},
    {AppCmd::kMeterBar,         MainFrameBars::kMeterBarId},
    {AppCmd::kStatusBar,        MainFrameBars::kStatusBarId},
};
// clang-format on

}  // namespace

// Binds command ids to handlers, mostly in pairs: OnCommand does the work, OnUpdateCommand sets
// the item's enabled state and check mark. The handlers read m_hooks when they run, not here, so
// hooks given later through SetHooks still take effect.
void CMainFrame::RegisterFrameCommands()
{
    RegisterFilterCommands();
    RegisterToolWindowCommands();
    RegisterBarCommands();
    RegisterChannelCommands();

    // Only raises the flag; the running work has to notice it and stop by itself. ConvertToWave
    // clears it before it starts, so an old stop does not end a new conversion.
    OnCommand(AppCmd::kStatusCancel, [] { g_bAbort = 1; });
    OnCommand(AppCmd::kMeterReset, [this] {
        if (m_hooks.resetMeter) m_hooks.resetMeter();
    });
    OnUpdateCommand(AppCmd::kMeterReset,
                    [this](CmdUI& ui) { ui.Enable(bool(m_hooks.resetMeter)); });
    OnCommand(AppCmd::kScrubFile, [] {
        // The on/off state is asked of the transport each time and no copy is kept here, so the
        // command and its check mark go by the same flag.
        CWaveIO& transport = CWaveIO::Transport();
        if (transport.GetScrubFlag())
            transport.SetScrubSpeed(0, false);
        else
            transport.SetScrubSpeed(kScrubSpeedOn, true);
    });
    OnUpdateCommand(AppCmd::kScrubFile, [this](CmdUI& ui) {
        ui.Enable(settings::kDriverTechnology.Read() != 0);
        ui.SetCheck(CWaveIO::Transport().GetScrubFlag() ? 1 : 0);
    });
    OnCommand(AppCmd::kDeleteTempFiles, [this] { OnDeleteAllTempFiles(); });
    OnCommand(DocCmd::kPasteAsNewFile, [this] { OnPasteAsNewFile(); });
    OnUpdateCommand(DocCmd::kPasteAsNewFile, [](CmdUI& ui) { ui.Enable(ClipboardHoldsOurWave()); });
    OnCommand(AppCmd::kOpenTuneLibrary, [this] { OnOpenTuneLibrary(); });
    OnCommand(AppCmd::kTuneLibraryToggle, [this] {
        // An open library document decides the direction: found, it is closed; otherwise the
        // library is opened as kOpenTuneLibrary would do it.
        if (UiDocument* library = FindTuneLibraryDoc())
            library->OnCloseDocument();
        else
            OnOpenTuneLibrary();
    });
    OnUpdateCommand(AppCmd::kTuneLibraryToggle,
                    [this](CmdUI& ui) { ui.SetCheck(m_globals.m_bTuneLibraryOpen ? 1 : 0); });
    OnCommand(AppCmd::kSplitCombine, [this] { OnSplitCombine(); });
    OnUpdateCommand(AppCmd::kSplitCombine,
                    [this](CmdUI& ui) { ui.Enable(bool(m_hooks.splitCombineDialog)); });
    OnCommand(AppCmd::kTimerRecord, [this] {
        if (m_hooks.timerRecordDialog) m_hooks.timerRecordDialog();
    });
    OnUpdateCommand(AppCmd::kTimerRecord,
                    [this](CmdUI& ui) { ui.Enable(bool(m_hooks.timerRecordDialog)); });
    // The source closes through its document; not while the transport plays or records.
    OnUpdateCommand(DocCmd::kCloseSource,
                    [](CmdUI& ui) { ui.Enable(!CWaveIO::Transport().IsPlayingOrRecording()); });
}

void CMainFrame::RegisterFilterCommands()
{
    for (const FilterCommand& row : kFilterCommands) {
        // The handler captures this copy by value and so carries its own row, independent of the
        // loop's reference.
        const FilterCommand command = row;
        OnCommand(row.commandId, [this, command] { m_toolWindows->OpenFilterDialog(command); });
        OnUpdateCommand(row.commandId, [](CmdUI& ui) { ui.Enable(true); });
    }
}

void CMainFrame::RegisterToolWindowCommands()
{
    for (const ToolWindowRow& row : kToolWindows) {
        const ToolWindowRow tool = row;
        OnCommand(row.commandId, [this, tool] { m_toolWindows->RunToolWindowCommand(tool); });
        // The update goes through the same row as the command, so m_toolWindows decides both what
        // the item does and how it looks.
        OnUpdateCommand(row.commandId, [this, tool](CmdUI& ui) {
            m_toolWindows->UpdateToolWindowCommand(tool, ui);
        });
    }
}

void CMainFrame::RegisterBarCommands()
{
    for (const ToolbarSwitch& row : kToolbarSwitches) {
        // The id is captured, not the widget: the bar is looked up at every use, so a bar that
        // does not exist yet at registration is found once it does.
        const unsigned barId = row.barId;
        OnCommand(row.commandId, [this, barId] {
            if (QWidget* bar = FindControlBar(barId)) bar->setVisible(!bar->isVisible());
        });
        OnUpdateCommand(row.commandId, [this, barId](CmdUI& ui) {
            const QWidget* bar = FindControlBar(barId);
            ui.Enable(bar != nullptr);
            ui.SetCheck(bar && bar->isVisible() ? 1 : 0);
        });
    }
}

void CMainFrame::RegisterChannelCommands()
{
    // One choice of processed channels: the two "only" flags and the matching pan. Both channels
    // means that neither flag is set; the left row is true, false, -10000. No row sets both flags.
    struct Channel {
        unsigned id;
        bool left, right;
        int pan;
    };
    for (const Channel c : {Channel{AppCmd::kBothChannels, false, false, 0},
                            Channel{AppCmd::kLeftChannel, true, false, kPanLeftOnly},
                            Channel{AppCmd::kRightChannel, false, true, kPanRightOnly}}) {
        OnCommand(c.id, [this, c] {
            // Both flags are written before ShowChannelSwitches, because the windows draw
            // themselves again from them.
            g_bLeftOnly = c.left;
            g_bRightOnly = c.right;
            // The switches are the program's: every audio window shows them, whichever window
            // is active (often a filter window, and then no audio window is).
            ShowChannelSwitches();
            CWaveIO::Transport().SetPan(c.pan);
        });
        OnUpdateCommand(c.id, [this, c](CmdUI& ui) { UpdateChannelCommand(ui, c.left, c.right); });
    }
}

void CMainFrame::ShowChannelSwitches()
{
    if (!m_hooks.showChannelSwitches) return;
    // The hook is called for the active view of every child, whatever its kind, so telling audio
    // views from others is left to the hook. Children without an active view are skipped.
    for (UiChildFrame* child : ChildFrames())
        if (UiView* view = child->ActiveView()) m_hooks.showChannelSwitches(view);
}

// Sets the state of one channel item. Without an active window, or with one that is not a wave, it
// returns without touching the item; a driver setting of 0 disables the item first.
void CMainFrame::UpdateChannelCommand(CmdUI& ui, bool left, bool right)
{
    if (!ActiveChildFrame()) return;  // nothing changes without an active window
    if (settings::kDriverTechnology.Read() == 0) {
        ui.Enable(false);
        return;
    }
    const ActiveViewStatus status = ActiveStatus();
    if (status.kind != ActiveViewStatus::Kind::Wave) return;
    // Choosing a channel needs two of them, so a mono wave disables all three items. The check
    // mark needs both flags to match: with g_bLeftOnly set and g_bRightOnly clear, only the left
    // item (true, false) is checked.
    ui.Enable(status.channels == 2);
    ui.SetCheck(g_bLeftOnly == left && g_bRightOnly == right ? 1 : 0);
}

// Asks up to two questions. No to the first ends the command; No to the second keeps only the
// user's audio, and the other files found are still deleted.
void CMainFrame::OnDeleteAllTempFiles()
{
    if (ShowMessageId(kStringAskDeleteTempFiles, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return;
    QStringList inUse = m_hooks.filesInUse ? m_hooks.filesInUse() : QStringList();
    // The clipboard's wave is held by no document, so it is added by hand; deleting it would leave
    // a later paste without its source.
    inUse << g_strClipboardFile;
    const QString folder = TempFolderForFiles();
    const TempFilesToDelete found = FindTempFilesToDelete(folder, inUse);
    QStringList doomed = found.other;
    // A take, an unsaved result or a kept session's edit may be the only copy of that audio:
    // Enter keeps them.
    if (!found.userAudio.isEmpty() &&
        ShowMessage(LoadStringId(kStringAskDeleteUserTempFiles)
                        .arg(DescribeUserAudio(found.userAudio, folder)),
                    Msg::YesNo | Msg::IconQuestion | Msg::DefButton2) == Msg::IdYes)
        doomed << found.userAudio;
    m_status->SetStatusTextId(kStringDeletingTempFiles);
    DeleteFiles(doomed);
    RemoveLeftoverWorkFiles();  // beside the user's files, those no running instance holds
    m_status->SetStatusTextId(kStringReady);
}

void CMainFrame::OnPasteAsNewFile()
{
    // Tested again although the menu item is already disabled without our wave: the clipboard can
    // change between the item's update and the command.
    if (!ClipboardHoldsOurWave()) return;
    QString chosen;
    if (!DocumentServices().ChooseSaveFile(chosen, QStringLiteral("wav"), WaveFileDialogFilter()))
        return;
    if (UiApp* app = UiApp::Instance(); app && app->IsDocumentOpen(chosen)) {
        ShowMessageId(kStringOpenElsewhere, Msg::Ok);  // never over a file that is open
        return;
    }
    // A result of 0 counts as failure: the path is then neither remembered nor opened.
    if (CWaveUtils().CopyWaveFile(g_strClipboardFile, chosen) == 0) return;
    WriteLastPath(chosen);
    OpenFileAsUser(chosen);
}

// Tries three ways in order: bring an already open library to the front, open the existing
// database file, or, when there is no file, start from the library's document template.
void CMainFrame::OnOpenTuneLibrary()
{
    const QString path = CTuneDb::DatabasePathIn(settings::kTuneLibraryRoot.Read());
    if (FindDocumentByPath(path, true)) return;
    UiApp* app = UiApp::Instance();
    if (!app) return;
    if (QFileInfo::exists(path)) {
        OpenFileAsUser(path);
        return;
    }
    for (DocTemplate* docTemplate : app->Templates()) {
        if (docTemplate->Strings().fileTypeId.compare(QLatin1String(kTuneLibraryTypeId),
                                                      Qt::CaseInsensitive) == 0) {
            // An empty path, since no database file exists to open. If no template has the
            // library's type id, the loop ends and nothing opens.
            docTemplate->OpenDocumentFile(QString());
            return;
        }
    }
}

// Hands the dialog the active wave's path, or an empty name when no wave window is active.
void CMainFrame::OnSplitCombine()
{
    if (!m_hooks.splitCombineDialog) return;
    QString fileName;
    if (ActiveStatus().kind == ActiveViewStatus::Kind::Wave) {
        UiChildFrame* child = ActiveChildFrame();
        UiDocument* document = child ? child->ActiveDocument() : nullptr;
        // The dialog receives a path and not the document, so a modified document in single-file
        // mode must be saved first. Without the isSingleFileMode hook this check is passed over.
        if (document && m_hooks.isSingleFileMode && m_hooks.isSingleFileMode(child->ActiveView()) &&
            document->IsModified()) {
            ShowMessageId(kStringSaveBeforeSplit, Msg::Ok);
            return;
        }
        if (document) fileName = document->PathName();
    }
    m_hooks.splitCombineDialog(fileName);
}

// The hook, when set, has the final say, even when it returns false; the application opens the
// path only when there is no hook.
bool CMainFrame::OpenFileAsUser(const QString& path)
{
    if (m_hooks.openFile) return m_hooks.openFile(path);
    UiApp* app = UiApp::Instance();
    return app && app->OpenDocumentFile(path) != nullptr;
}

void CMainFrame::WriteLastPath(const QString& path)
{
    StoreLastPath(path);
}

// Menu bars ------------------------------------------------------------------------------------

void CMainFrame::CreateMenuBars()
{
    // All four sets of menus are built once and kept; InstallMenuBar later only swaps which set
    // the bar shows.
    m_noDocumentMenus = BuildMenuBar(*this, NoDocumentMenuBar(), this);
    m_documentMenus = BuildMenuBar(*this, AudioDocumentMenuBar(), this);
    m_videoMenus = BuildMenuBar(*this, VideoDocumentMenuBar(), this);
    m_libraryMenus = BuildMenuBar(*this, TuneLibraryMenuBar(), this);
    // Every command's keys work whichever menu bar shows: the actions live on the frame too.
    for (const CommandText& row : WavorCommandTexts()) addAction(CommandAction(row.id));
    InstallMenuBar(MenuBarKind::NoDocument);
    // Qt also sends this signal with a null window when no subwindow is active any more, so
    // closing the last window updates the bar too.
    connect(MdiArea(), &QMdiArea::subWindowActivated, this, [this] { UpdateMenuBar(); });
}

void CMainFrame::UpdateMenuBar()
{
    switch (ActiveStatus().kind) {
        case ActiveViewStatus::Kind::Wave:
            InstallMenuBar(MenuBarKind::Audio);
            break;
        case ActiveViewStatus::Kind::Video:
            InstallMenuBar(MenuBarKind::Video);
            break;
        default: {
            UiChildFrame* child = ActiveChildFrame();
            const UiDocument* library = FindTuneLibraryDoc();
            // The null tests are needed: with no library open, a child without a document would
            // otherwise compare equal, null to null, and get the library's menus.
            const bool libraryActive = child && library && child->ActiveDocument() == library;
            InstallMenuBar(libraryActive ? MenuBarKind::TuneLibrary : MenuBarKind::NoDocument);
            break;
        }
    }
}

void CMainFrame::InstallMenuBar(MenuBarKind kind)
{
    // m_menuBarShown starts as NoDocument, so comparing the kind alone would skip the very first
    // installation and leave the bar empty; m_menuBarInstalled lets that one through.
    if (m_menuBarInstalled && m_menuBarShown == kind) return;
    m_menuBarInstalled = true;
    m_menuBarShown = kind;
    QMenuBar* bar = menuBar();
    bar->clear();  // removes the items; the menus stay the frame's
    const QList<QMenu*>& menus = kind == MenuBarKind::Audio         ? m_documentMenus
                                 : kind == MenuBarKind::Video       ? m_videoMenus
                                 : kind == MenuBarKind::TuneLibrary ? m_libraryMenus
                                                                    : m_noDocumentMenus;
    for (QMenu* menu : menus) bar->addMenu(menu);
    // Must follow the loop: OnInitMenu searches the bar's items for the help menu. Where there is
    // none it adds the shared tip menu, which clear() has just taken off, so this is needed at
    // every switch.
    OnInitMenu(bar);
}

bool CMainFrame::AudioMenuBarShown() const
{
    // Answers from the bar last installed, not from the active window, so it changes only through
    // InstallMenuBar.
    return m_menuBarShown == MenuBarKind::Audio;
}
