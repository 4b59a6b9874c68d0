// shell/MainFrame.h — the program's MDI main window: six toolbars, the status bar with its five
// information panes and embedded progress indicator, the dockable level-meter bar host and the
// MDI area. It drives the run progress (timer 1218) and the play cursor (timer 1217), receives
// the timed-recording and multimedia-device messages, accepts dropped files, remembers its
// placement ("Settings"/"WindowPos") and toolbar layout ("ToolbarPosition") when it closes,
// and offers document lookups to the rest of the program.
//
// Its status bar part (CFrameStatus, FrameStatus.h) is the program's status and progress
// service, installed as IShellStatus when the frame is built; its run part (CFrameRunDriver,
// FrameRunDriver.h) drives the filter runs. Windows of other libraries reach it through
// MainFrameServices.
// GUI thread only.
#pragma once
#include "MainFrameServices.h"

#include "dialogs/library/LibraryCommandIds.h"
#include "platform/profile/SettingWatch.h"
#include "platform/ui/UiMainFrame.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class COvGlobals;
struct FilterCommand;
class CMdiClient;
class CFrameRunDriver;
class CFrameStatus;
class CFrameToolWindows;
class CStatusBarWithProgress;
class QDockWidget;
class QMenuBar;
class QToolBar;
class UiDocument;
struct WindowPlacement;

class CMainFrame : public UiMainFrame {
public:
    static constexpr unsigned kPlayCursorTimerId = 1217;
    static constexpr unsigned kProgressTimerId = 1218;
    // Background bitmaps of the MDI area: default colours / the program's skin.
    static constexpr int kBackgroundDefaultColors = 215;
    static constexpr int kBackgroundSkin = 680;
    // The first item of the tune library's menus.
    static constexpr unsigned kCmdTuneLibraryMenu = LibCmd::kNewPlaylist;

    // Builds the whole frame (the creation steps: placement, bars, docking, saved bar layout).
    explicit CMainFrame(const COvGlobals& globals, QWidget* parent = nullptr);
    ~CMainFrame() override;

    void SetHooks(MainFrameServices hooks) { m_hooks = std::move(hooks); }
    const MainFrameServices& Hooks() const { return m_hooks; }

    // Bars.
    CStatusBarWithProgress* StatusBar() const;
    QToolBar* Toolbar(unsigned barId) const;
    QDockWidget* MeterBarHost() const { return m_wndVuMeter; }
    // Puts the level-meter bar into its host and prepares its controls when it offers them
    // (IMeterBarControls, shell/MeterBarSetup.h). The host owns it.
    void InstallMeterBar(QWidget* bar);
    // The control bar with that id (toolbars, level meter, status bar), or null.
    QWidget* FindControlBar(unsigned barId) const;
    // The MDI background bitmap chosen at creation (215 or 680) and the tiler that paints it.
    int BackgroundBitmapId() const { return m_backgroundBitmapId; }
    CMdiClient* MdiClient() const { return m_wndMdiClient.get(); }

    // Docks `bar` on the side of `reference`, in its row, right after it.
    void DockBarBeside(QToolBar* bar, QToolBar* reference);
    // True when the layout saved under `profile` names only bars this frame has.
    bool CanLoadBarState(const QString& profile) const;
    bool LoadBarState(const QString& profile);
    void SaveBarState(const QString& profile) const;

    // Placement of the frame in screen pixels, and its application (maximised or normal).
    WindowPlacement GetWindowPlacement() const;
    void ApplyWindowPlacement(const WindowPlacement& placement);
    // The size and place of the very first opening (no placement stored yet).
    void OpenAtFirstSize();

    // The status bar's texts and the status progress (the program's IShellStatus).
    CFrameStatus& Status() { return *m_status; }
    const CFrameStatus& Status() const { return *m_status; }
    // What the active window shows in the information panes (MainFrameServices::viewStatus).
    ActiveViewStatus ActiveStatus() const;

    // The filter runs (FrameRunDriver.h): Run in a filter window reaches them; the block loop
    // runs with them as its shell.
    CFrameRunDriver& Runs() { return *m_runs; }
    const CFrameRunDriver& Runs() const { return *m_runs; }

    // Timer by id (Wm::kTimer reaches here).
    void OnTimer(unsigned timerId);

    // Document lookups over the MDI children (paths compared ignoring case).
    UiChildFrame* GetNextMdiChild();
    void ResetMdiChildCursor() { m_pNextChild = nullptr; }
    bool FindDocumentByPath(const QString& path, bool bringToTop);
    UiDocument* FindTuneLibraryDoc();
    void RefreshDocumentView(const QString& path);
    bool IsDocumentSingleFileMode(const QString& path);

    // Dropped files, in order; framePoint in frame client coordinates.
    void OnDropFiles(const QStringList& paths, QPoint framePoint);
    // Gives the menu bar its "Ti&p of the Day..." item under "&Help" (once per menu bar).
    void OnInitMenu(QMenuBar* menuBar);

    // Menu bars: the audio window's while an audio window is active, else the one without a
    // document (MenuBars.h). The frame switches them as the active window changes.
    void UpdateMenuBar();
    bool AudioMenuBarShown() const;

    // The filter windows and the tool windows (ToolWindowTable.h), whose libraries install
    // their providers there.
    CFrameToolWindows& ToolWindows() const { return *m_toolWindows; }
    // Opens a path as the user's File > Open would (MainFrameServices::openFile).
    bool OpenFileAsUser(const QString& path);
    // MP3, AIFF and WMA files are converted to a wave beside them before they open: the
    // wave of the same name, or a new free name when that exists (never replaced). False
    // after the error message when the conversion failed.
    static bool NeedsConversion(const QString& path);
    // The extensions (lower case, no dot) of the files converted so.
    static QStringList ConvertedExtensions();
    bool ConvertToWave(const QString& path, QString& wavePath);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Creation steps.
    void CreateToolbars();
    void DockToolbars();
    void CreateMeterBarHost();
    // Docks the bar in a new row of the area (the framework's dock without a rectangle).
    void DockInNewRow(QToolBar* bar, Qt::ToolBarArea area);
    void ApplyDockRows(Qt::ToolBarArea area);
    // Registration of handlers.
    void RegisterMessages();
    void RegisterStatusPanes();
    // The frame's commands (MainFrameCommands.cpp).
    void RegisterFrameCommands();
    void RegisterFilterCommands();
    void RegisterToolWindowCommands();
    void RegisterBarCommands();
    void RegisterChannelCommands();
    void UpdateChannelCommand(CmdUI& ui, bool left, bool right);
    // Every audio window draws its panes again with the processed channels now chosen.
    void ShowChannelSwitches();
    void OnDeleteAllTempFiles();
    void OnPasteAsNewFile();
    void OnOpenTuneLibrary();
    void OnSplitCombine();
    static void WriteLastPath(const QString& path);
    void CreateMenuBars();
    // The commands whose check mark shows a setting follow it, whoever changed it.
    void WatchCheckedSettings();
    enum class MenuBarKind { NoDocument, Audio, Video, TuneLibrary };
    void InstallMenuBar(MenuBarKind kind);

    // The child whose active document has the path, or null.
    UiChildFrame* FindChildByPath(const QString& path);

    const COvGlobals& m_globals;
    MainFrameServices m_hooks;

    QPointer<QMdiSubWindow> m_pNextChild;
    std::unique_ptr<CFrameStatus> m_status;
    std::unique_ptr<CFrameRunDriver> m_runs;
    QToolBar* m_wndFileBar = nullptr;
    QToolBar* m_wndFilterBar = nullptr;
    QToolBar* m_wndEffectsBar = nullptr;
    QToolBar* m_wndPlayBar = nullptr;
    QToolBar* m_wndChannelBar = nullptr;
    QToolBar* m_wndForensicsBar = nullptr;
    QDockWidget* m_wndVuMeter = nullptr;
    std::unique_ptr<CMdiClient> m_wndMdiClient;
    int m_backgroundBitmapId = kBackgroundSkin;

    QPointer<QMenu> m_tipMenu;  // the help popup for menu bars that have none
    QList<QMenu*> m_noDocumentMenus;
    QList<QMenu*> m_documentMenus;
    QList<QMenu*> m_videoMenus;
    QList<QMenu*> m_libraryMenus;
    bool m_menuBarInstalled = false;
    MenuBarKind m_menuBarShown = MenuBarKind::NoDocument;
    std::unique_ptr<CFrameToolWindows> m_toolWindows;
    // Toolbar rows per dock area, in order, as the docking steps built them.
    std::map<Qt::ToolBarArea, std::vector<std::vector<QToolBar*>>> m_dockRows;
    std::unique_ptr<SettingWatch> m_checkedSettings;  // ended first by the destructor
};
