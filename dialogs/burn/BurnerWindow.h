// dialogs/burn/BurnerWindow.h — CBurnerWindow, what the audio CD and the data disc burner windows
// share: the recorder scan into the target combo, the "Image file…" row, the Burn button's state,
// the disc text, the end of a burn, and closing while a burn runs (the window or the program's
// main window asks whether to stop the burn, and goes only once the burning thread has ended).
// Each window keeps its own controls, checks and burn; it reaches the shared part through the
// protected members and answers the few questions below about its own burn.
#pragma once
#include "discs/burn/DiscDriveList.h"
#include "filters/widgets/FancyDialog.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

class CBurnerWindow : public CFancyDialog {
    Q_OBJECT
public:
    // What tells one window's targets from the other's.
    struct TargetKind {
        QString discWord;           // in the texts saying what to choose: "CD", "disc"
        QString imageFilter;        // the file dialog's filter for "Image file…"
        QString imageExtension;     // added to a chosen image file name ending otherwise
        const char* addressPrefix;  // the image file's drive address (DiscDriveList.h)
    };
    ~CBurnerWindow() override;

    QString DiscText() const;
    bool IsBurning() const { return m_burning; }
    // A burn runs, or its thread has not been joined yet.
    bool BurnBusy() const { return m_burning || BurnThreadRunning(); }
    QComboBox* DriveCombo() const { return m_driveCombo; }
    QPushButton* BurnButton() const { return m_burnButton; }
    // The burning thread is still there: it runs, or has not been joined yet.
    virtual bool BurnThreadRunning() const = 0;

    // Test seam for "Image file…": given the path proposed, the chosen file; empty = cancelled.
    std::function<QString(const QString& proposed)> m_chooseImageFile;

signals:
    // A burn has ended; the result is the window's own (see its header).
    void burnFinished(int result);

protected:
    CBurnerWindow(QWidget* parent, TargetKind kind);

    // Starts the recorder scan over `layer` (which outlives the scan); the list arrives in
    // OnDriveListReady on the GUI thread.
    void StartDriveScan(IDiscRecorderLayer& layer, int interfaceType);
    // Stops the scan and waits for it, then stops a running burn and waits for its thread. For
    // the window's destructor.
    void StopScanAndBurn();
    // Takes the scanned drives (saying so when there is none) into the combo, `selected` chosen
    // when it is a drive, and keeps the choice as the last target.
    void TakeDriveList(std::vector<CDDVDINFO>* drives, int selected);
    // "Image file…" chosen: asks for the file (proposing a name with the image extension in the
    // folder of `lastPath`, a file or a folder), asks before replacing the file that will be
    // written (the extension added), and adds it as a target. The new target's index, or -1
    // when cancelled (the last target chosen again) or when the file cannot be written (which
    // the window says).
    int ChooseImageFileTarget(const QString& lastPath);
    // A drive or image file is chosen in the combo.
    bool HasTarget() const;
    // Burn works with a target (and cancels while BurnCancels); without one the disc text says
    // what to choose.
    void UpdateBurnButton();
    // The end of a burn the user hears and sees: the chime, the full bar and, when it went
    // through, string `doneStringId` (or where the image was written).
    void AnnounceBurnEnd(bool done, int doneStringId);

    // QWidget
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<CDiscDriveList> m_driveList;
    std::vector<CDDVDINFO>* m_drives = nullptr;
    CDDVDINFO m_drive;  // the selected drive's last record
    bool m_burning = false;
    QComboBox* m_driveCombo = nullptr;
    QLabel* m_discText = nullptr;
    QPushButton* m_burnButton = nullptr;
    int m_targetIndex = -1;  // the combo row last chosen

private:
    // What each window answers of its own burn and closing.
    virtual void OnDriveListReady(std::vector<CDDVDINFO>* drives) = 0;
    // Stops a running burn (a question it waits on answers no) and joins its thread.
    virtual void StopBurnAndWait() = 0;
    // Burn cancels the running burn instead of starting one.
    virtual bool BurnCancels() const { return false; }
    // The window cannot close now, not even by stopping a burn.
    virtual bool CloseRefused() const { return false; }
    // The window's own clean-up once it may close.
    virtual void PrepareClose() = 0;
    // While a burn runs: asks whether to stop it; on yes stops it and waits for its thread.
    // True when nothing burns any more.
    bool ConfirmCloseDuringBurn();
    // The file dialog of "Image file…" (or the test seam); empty when cancelled.
    QString AskImageFile(const QString& proposed);

    TargetKind m_kind;
    QObject* m_closeWatched = nullptr;  // the top-level window whose closing asks first
};
