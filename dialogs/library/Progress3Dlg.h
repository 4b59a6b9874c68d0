// dialogs/library/Progress3Dlg.h — CProgress3Dlg, "Adding Audio Files": the modeless window that
// shows which folder a scan is listing and lets the user stop it. Cancel (also Escape and the
// close box) raises g_bAbort and closes the window, which then deletes itself; the scan ends
// after its current entry. Whoever made the window may close it again afterwards: a window
// already gone is left alone (hold it in a QPointer).
#pragma once
#include "library/TuneDb.h"

#include <QDialog>

class QLabel;

class CProgress3Dlg : public QDialog {
public:
    static constexpr int kFolderId = 3722;
    static constexpr int kSecondTextId = 1230;

    // Shown at once, centred over its owner.
    explicit CProgress3Dlg(QWidget* owner);

    // The folder text becomes `text` and is painted at once.
    void SetFolder(const QString& text);
    const QString& Folder() const { return m_strFolder; }

    void reject() override;  // Cancel

private:
    QString m_strFolder;  // the folder text
    QString m_strSecond;  // the second text: never set
    QLabel* m_folder;
};

// What CTuneDb::ScanFolder uses to show its progress: each scan gets a new window over `owner`,
// closed when the scan ends unless Cancel closed it first.
FolderScanProgressFactory Progress3WindowFactory(QWidget* owner);
