// dialogs/burn/DataBurner.h — CDataBurner, the modeless "Data Disc Burner" window: a recorder,
// a disc label, the layout tree with its sizes and counts, the options, the import of a
// session already on the disc, and the burn on a worker thread. While the burning thread lives
// the layout stays unedited and Burn Disc cancels; closing the window or the program's main
// window then asks whether to stop the burn, and the window goes once its thread has ended. Every
// burn ends with one report: string 119 when done, string 122 when cancelled, its error status when
// it failed.
#pragma once
#include "BurnerWindow.h"
#include "ImportSession.h"
#include "NewTreeCtrl.h"
#include "discs/burn/DataBurnProcess.h"
#include "discs/burn/DiscLayout.h"
#include "filters/widgets/DataBurnerLink.h"

#include <functional>
#include <memory>

class CDriveWatcher;
class LibburnGrabber;
class LibburnRecorderLayer;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidgetItem;

class CDataBurner : public CBurnerWindow, public IDataBurner {
    Q_OBJECT
public:
    explicit CDataBurner(QWidget* parent = nullptr);
    ~CDataBurner() override;

    // IDataBurner
    void CancelBurning() override;

    // A dropped file or folder, added under the target folder.
    bool AddFolder(const QString& path);
    // A disc inserted, removed or written meanwhile: the media are read and checked again.
    void OnDeviceChange();
    void RefreshDevice();
    int CheckMedia();
    void UpdateInfo(bool recount);
    void CreateLayout();
    // Builds the layout an import or a new disc asked for, if one is pending; false when none is.
    bool CreatePendingLayout();
    QTreeWidgetItem* TargetFolder() const;
    bool ChildNameExists(const QString& name, QTreeWidgetItem* item) const;
    bool AddPath(const QString& path);
    void AddFiles(const QStringList& files);  // "Add Files" after its dialog
    void AddNewFolder(const QString& name);   // "New Folder" after its dialog
    void OnRemove();
    void OnRemoveAll();
    void OnOptions();
    bool OnBurn();
    void SortLayout(QTreeWidgetItem* item);

    int64_t LayoutSize() const { return m_layoutSize; }
    int64_t BaseSize() const { return m_baseSize; }
    int FileCount() const { return m_fileCount; }
    int FolderCount() const { return m_folderCount; }
    QString SizeText() const;
    CNewTreeCtrl* Tree() const { return m_tree; }
    QLineEdit* LabelEdit() const { return m_label; }
    DiscLayout& Layout() { return m_layout; }
    int BurnMode() const { return m_burnMode; }
    // CBurnerWindow; burnFinished says an IDataBurnReport::Result.
    bool BurnThreadRunning() const override { return m_process.IsRunning(); }

    // Test seams for the modal dialogs; empty = the real dialog. The import dialog answers
    // the chosen row (0 "New session") or -1 for Cancel.
    std::function<int(CImportSession&)> m_runImportDialog;
    std::function<QStringList()> m_chooseFiles;
    std::function<QString()> m_chooseFolder;
    std::function<QString()> m_chooseFolderName;  // empty: cancelled

private:
    class WindowReport;
    // CBurnerWindow
    void OnDriveListReady(std::vector<CDDVDINFO>* drives) override;
    void CancelBurn() override;
    void StopBurnAndWait() override;
    bool BurnCancels() const override { return IsBurning(); }
    void PrepareClose() override;

    void BuildControls();
    void LoadSettings();
    void EnableLayoutButtons(bool enable);
    // A row of the target combo chosen: a drive, or "Image file…" (which asks for the file).
    void OnTargetChosen(int row);
    // Watches the listed drives and image files from their state now.
    void WatchTargets();
    bool OpenImportGrabber();
    void CloseImportGrabber();
    QTreeWidgetItem* InsertLayoutItem(DiscLayout::Node node, QTreeWidgetItem* parent, int64_t& size,
                                      bool imported);
    void AddSubtree(QTreeWidgetItem* item, int64_t& size, bool imported);
    bool RemoveItem(QTreeWidgetItem* item, bool& subtract);
    void CountLayout(QTreeWidgetItem* item);
    DiscLayout::Node NodeOf(QTreeWidgetItem* item) const;
    void OnStatus(int level, const QString& text);
    void OnPercent(int percent);
    void OnBurnFinished(int result);

    std::unique_ptr<LibburnRecorderLayer> m_layer;
    CBurningProcessFromTree m_process;
    std::shared_ptr<WindowReport>
        m_report;  // shared: its type is complete only in the burn source file
    DiscLayout m_layout;
    std::unique_ptr<LibburnGrabber> m_importGrabber;
    int m_importTrack = 0;  // 0: none
    int64_t m_layoutSize = 0, m_baseSize = 0;
    int m_fileCount = 0, m_folderCount = 0;
    int m_burnMode = 0;
    bool m_keepOpen = true, m_sort = false, m_opc = false, m_joliet = true;
    int m_interfaceType = 2;
    bool m_needsCheck = true, m_createPending = true, m_imageBuilt = false;
    bool m_addingFolder = false;
    bool m_askingImport = false;   // the session import question is open
    bool m_changeWaiting = false;  // a disc change waits for a question to be answered

    // Tune-library tracks and files dropped on the layout tree arrive through its drop sink.
    class LibraryDropSink final : public ILayoutDropSink {
    public:
        explicit LibraryDropSink(CDataBurner& burner) : m_burner(burner) {}
        bool AddFolder(const QString& path) override { return m_burner.AddFolder(path); }

    private:
        CDataBurner& m_burner;
    };
    LibraryDropSink m_dropSink{*this};
    CNewTreeCtrl* m_tree = nullptr;
    QLineEdit* m_label = nullptr;
    QProgressBar* m_sizeBar = nullptr;
    QLabel* m_files = nullptr;
    QLabel* m_folders = nullptr;
    QLabel* m_size = nullptr;
    QPushButton* m_closeButton = nullptr;
    std::vector<QPushButton*> m_layoutButtons;
    CDriveWatcher* m_watcher = nullptr;
};

// The open data disc burner window, or null (g_pDataBurner holds the same window).
extern CDataBurner* g_pDataDiscBurner;
