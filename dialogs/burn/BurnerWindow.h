// dialogs/burn/BurnerWindow.h — CBurnerWindow, what the audio CD and the data disc burner windows
// share: the recorder scan into the target combo, the "Image file…" row, the Burn button's state,
// the disc text, the end of a burn, and closing while a burn runs. Closing the window then asks
// whether to stop the burn; on yes the burn is cancelled and the window stays until the burn's
// end arrives (as every report does, queued), then closes: the GUI thread never waits for the
// burning thread. The program's main window closing asks likewise, stops the burn and joins its
// thread before the program goes on ending.
// Each window keeps its own controls, checks and burn; the shared state is the base's own, and
// a window reaches it through the operations below and answers a few questions about its burn.
#pragma once
#include "discs/burn/DiscDriveList.h"
#include "filters/widgets/FancyDialog.h"

#include <QString>
#include <QStringList>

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
        int noRecorderText;         // the string saying to choose "Image file…" without recorder
        int chooseText;             // the string saying to choose a recorder or "Image file…"
        QString imageFilter;        // the file dialog's filter for "Image file…"
        QString imageExtension;     // added to a chosen image file name ending otherwise
        const char* addressPrefix;  // the image file's drive address (DiscDriveList.h)
    };
    ~CBurnerWindow() override;

    QString DiscText() const;
    bool IsBurning() const { return m_burning; }
    // A burn runs, or its thread has not been joined yet.
    bool BurnBusy() const { return m_burning || BurnThreadRunning(); }
    // The window was closed during its burn: it goes when the burn's end arrives.
    bool ClosesAfterBurn() const { return m_closeAfterBurn; }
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

    // The controls the base keeps up to date, made where the window's layout wants them (the
    // order of making is the order of the Tab key).
    QComboBox* MakeDriveCombo();
    QLabel* MakeDiscText();
    QPushButton* MakeBurnButton(const QString& text);

    // Starts the recorder scan over `layer` (which outlives the scan); the list arrives in
    // OnDriveListReady on the GUI thread.
    void StartDriveScan(IDiscRecorderLayer& layer, int interfaceType);
    // Stops the scan and waits for it, then stops a running burn and waits for its thread. For
    // the window's destructor.
    void StopScanAndBurn();
    // Takes the scanned drives (saying so when there is none) into the combo, `selected` chosen
    // when it is a drive, and keeps the choice as the last target.
    void TakeDriveList(std::vector<CDDVDINFO>* drives, int selected);
    // The drive and image file addresses listed, in combo order.
    QStringList TargetAddresses() const;

    // The target choice. Row `row` of the combo chosen: a drive, or "Image file…", which asks
    // for the file (proposed from `lastPath`, see ChooseImageFileTarget). False when no new
    // target came of it (the last target is chosen again); otherwise it is the last target.
    bool ChooseTarget(int row, const QString& lastPath);
    bool IsImageFileTargetRow(int row) const;
    int TargetIndex() const { return m_targetIndex; }
    // A drive or image file is chosen in the combo.
    bool HasTarget() const;
    // The chosen target's record as the drive list holds it (HasTarget() must hold).
    const CDDVDINFO& ChosenDriveRecord() const;
    // Asks the chosen target about itself and its disc again; when it answers, its record is
    // the drive's record (Drive()). False without a target or an answer.
    bool QueryChosenDrive();
    // Takes the chosen target's record as it stands as the drive's record (HasTarget() must
    // hold).
    const CDDVDINFO& TakeChosenDriveRecord();
    // The record of the drive last looked at or burned to.
    const CDDVDINFO& Drive() const { return m_drive; }

    // Burn works with a target (and cancels while BurnCancels); without one the disc text says
    // what to choose.
    void UpdateBurnButton();
    void SetDiscText(const QString& text);

    // The burn's state. BeginBurn when its thread is about to start; EndBurn once its end has
    // been handled (its thread joined), which closes the window when it was closed meanwhile.
    void BeginBurn() { m_burning = true; }
    void EndBurn();
    // The end of a burn the user hears and sees: the chime, the full bar and, when it went
    // through, string `doneStringId` (or where the image was written). Nothing when the window
    // was closed during the burn: the user asked to stop it.
    void AnnounceBurnEnd(bool done, int doneStringId);

    // QWidget
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What each window answers of its own burn and closing.
    virtual void OnDriveListReady(std::vector<CDDVDINFO>* drives) = 0;
    // Asks a running burn to stop and a question it waits on to answer no; never waits. The
    // burn's end then arrives as usual.
    virtual void CancelBurn() = 0;
    // Stops a running burn (CancelBurn) and joins its thread; ends the burn when it ran.
    virtual void StopBurnAndWait() = 0;
    // Burn cancels the running burn instead of starting one.
    virtual bool BurnCancels() const { return false; }
    // The window cannot close now, not even by stopping a burn.
    virtual bool CloseRefused() const { return false; }
    // The window's own clean-up once it may close.
    virtual void PrepareClose() = 0;
    // "Image file…" chosen: asks for the file (proposing a name with the image extension in the
    // folder of `lastPath`, a file or a folder), asks before replacing the file that will be
    // written (the extension added), and adds it as a target. The new target's index, or -1
    // when cancelled (the last target chosen again) or when the file cannot be written (which
    // the window says).
    int ChooseImageFileTarget(const QString& lastPath);
    // The file dialog of "Image file…" (or the test seam); empty when cancelled.
    QString AskImageFile(const QString& proposed);
    // The program's main window closes while a burn runs: asks whether to stop it (unless this
    // window's close was answered yes already); on yes stops it and waits for its thread. True
    // when nothing burns any more.
    bool ConfirmCloseDuringBurn();

    // Everything below is the GUI thread's alone: the scan thread and the burning threads reach
    // the window only through calls queued to it (StartDriveScan, BurnWindowLink).
    TargetKind m_kind;
    QObject* m_closeWatched = nullptr;  // the top-level window whose closing asks first
    // The recorder scan, then the targets: made in StartDriveScan, gone in StopScanAndBurn.
    std::unique_ptr<CDiscDriveList> m_driveList;
    // The drive list's records (owned by m_driveList), one per combo row but the last: null
    // until the scan has reported, and the scan thread's no more once it has.
    std::vector<CDDVDINFO>* m_drives = nullptr;
    CDDVDINFO m_drive;              // the drive last looked at or burned to: a copy of its record
    int m_targetIndex = -1;         // the combo row last chosen
    bool m_burning = false;         // from BeginBurn until the window has handled the burn's end
    bool m_closeAfterBurn = false;  // closed during the burn: close once the end is handled
    // Children of the window, made by the Make functions.
    QComboBox* m_driveCombo = nullptr;
    QLabel* m_discText = nullptr;
    QPushButton* m_burnButton = nullptr;
};
