// platform/controls/DirDialog.h — CDirDialog, the folder picker: a list of the folders of the
// folder being shown (with files too when a file type other than "Show Folders Only" is
// chosen), the folder edit (control id 999) with completion, and "Open" (id 1000) as the
// default button. The picker closes only through "Open" (or Cancel); Enter in the folder edit
// navigates. A missing folder is offered for creation. Result: Msg::IdOk after "Open",
// Msg::IdCancel otherwise; GetPath is then the chosen folder with a trailing '/'.
// Decisions: FolderResolve.h. Messages go through the message-box layer.
#pragma once
#include "FolderResolve.h"

#include <QDialog>

class CDirEdit;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QPushButton;

class CDirDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFolderEditId = 999;
    static constexpr int kOpenButtonId = 1000;

    // The initial folder (made absolute; the nearest existing folder above it when it is
    // missing), an optional "description|patterns|...|" file-type list, the parent window.
    explicit CDirDialog(const QString& initialFolder, const QString& filter = QString(),
                        QWidget* parent = nullptr);

    // The chosen folder, ending with '/' once a folder has been shown.
    QString GetPath() const { return m_strPath; }
    // The folder whose contents the list shows.
    QString CurrentFolder() const { return m_strFolder; }
    CDirEdit* FolderEdit() const { return m_pEdit; }
    QPushButton* OpenButton() const { return m_pOpen; }

    // Shows another folder: the path becomes it, the edit shows it with the caret at the end.
    void NavigateTo(const QString& folder);
    // "Open" with the edit's text.
    void OnOpen();
    // Enter in the folder edit.
    void OnEnter();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls(const QString& filter);
    void OnEdited(QChar typed);
    void OnTypeChosen(int index);
    // Carries out an action; true when it navigated.
    bool Perform(const FolderAction& action, bool closeAfter, bool fromEnterKey);

    QString m_strPath;    // result, with a trailing '/'
    QString m_strFolder;  // the folder shown, absolute and clean
    std::vector<std::pair<QString, QString>> m_types;
    QFileSystemModel* m_pModel = nullptr;
    QListView* m_pList = nullptr;
    QLabel* m_pLookIn = nullptr;
    CDirEdit* m_pEdit = nullptr;
    QPushButton* m_pOpen = nullptr;
    QComboBox* m_pTypes = nullptr;
};
