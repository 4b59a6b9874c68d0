// shell/TempRecoveryDlg.h — the window that offers, at start, the takes and unsaved results a
// program that ended left in the temp folder (TempFileCleaner.h): one row per file with what
// it is, its length, its date and where it came from, and Open, Save As and Discard for the
// selected file. Open opens it as a document (which asks for a name when it is closed); Save As
// moves it (with its peak file) to a name the user chooses; Discard deletes it once the user says
// Yes (Enter opens: the window's default never deletes). A file the user
// does not settle here (Close, or only opened) stays where it is, in its program's record, and is
// offered again at the next start. Modeless; it goes when closed.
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
        std::function<void(const QString&)> open;  // opens the file as a document
        // Asks for the name to save under (in: a proposal); false when the user cancels.
        std::function<bool(QString&)> chooseSaveName;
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
    void DropSelectedRow();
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
