// shell/TempRecoveryDlg.h — the window that offers, at start, the takes and unsaved results a
// program that ended left in the temp folder (TempFileCleaner.h): one row per file with what
// it is, its length, its date and where it came from, and Open, Save As and Discard for the
// selected file. Open opens it as a document and takes it off the list: from then on its window
// (which asks for a name when it is closed) decides what becomes of it. Save As moves it (with
// its peak file) to a name the user chooses; Discard deletes it once the user says Yes (No is the
// question's default, and Enter in the list opens: nothing here deletes on a key alone). A file
// an open window uses is never moved or deleted here: it leaves the list with a word. A file the
// user does not settle here (Close, or opened) stays where it is, in its program's record, and
// is offered again at the next start. Modeless; it goes when closed.
#pragma once
#include "TempFileCleaner.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;

class CTempRecoveryDlg final : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        // Opens the file as a document; false when it did not open (the failure is told).
        std::function<bool(const QString&)> open;
        // Asks for the name to save under (in: a proposal); false when the user cancels.
        std::function<bool(QString&)> chooseSaveName;
        // Whether an open window uses the file (a document's source or destination).
        std::function<bool(const QString&)> inUse;
    };

    CTempRecoveryDlg(const QList<RecoverableTempFile>& files, Actions actions,
                     QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_list; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* SaveAsButton() const { return m_saveAs; }
    QPushButton* DiscardButton() const { return m_discard; }
    // The paths still listed.
    QStringList Listed() const;

private:
    void AddRow(const RecoverableTempFile& file);
    QString SelectedPath() const;
    void DropRowOf(const QString& path);
    bool LeftToItsWindow(const QString& path);
    void UpdateButtons();
    void FitToColumns();
    void OnOpen();
    void OnSaveAs();
    void OnDiscard();

    Actions m_actions;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_discard = nullptr;
};
