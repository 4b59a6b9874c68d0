// platform/controls/DirDialog.cpp — the folder picker's window and its actions.
#include "DirDialog.h"

#include "DirEdit.h"
#include "platform/messages/MessageBox.h"
#include "platform/ui/SubclassControl.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// The folder itself when it exists, else the nearest existing folder above it.
QString ExistingFolder(const QString& folder)
{
    // Climbs one parent at a time and stops at the root at the latest: if /data/a exists but
    // /data/a/b does not, /data/a/b/c ends at /data/a.
    QString path = AbsoluteFolderPath(folder, QDir::homePath());
    while (!QFileInfo(path).isDir() && path != u"/") path = QFileInfo(path).path();
    return path;
}

}  // namespace

// The order matters: the type list is parsed first because BuildControls fills the combo box from
// it, and NavigateTo writes to the controls, so it must come last.
CDirDialog::CDirDialog(const QString& initialFolder, const QString& filter, QWidget* parent)
    : QDialog(parent), m_types(FolderPickerFileTypes(filter))
{
    setWindowTitle(QStringLiteral("Select Folder"));
    BuildControls(filter);
    NavigateTo(ExistingFolder(initialFolder));
}

void CDirDialog::BuildControls(const QString&)
{
    m_pModel = new QFileSystemModel(this);
    m_pModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // Files that don't match the chosen type are hidden rather than shown greyed.
    m_pModel->setNameFilterDisables(false);

    m_pLookIn = new QLabel(this);
    m_pLookIn->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* up = new QToolButton(this);
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(QStringLiteral("Up One Level"));
    m_pList = new QListView(this);
    m_pList->setModel(m_pModel);
    m_pList->setViewMode(QListView::ListMode);
    auto* folderLabel = new QLabel(QStringLiteral("Folder:"), this);
    m_pEdit = new CDirEdit(this);
    SetControlId(m_pEdit, kFolderEditId);
    folderLabel->setBuddy(m_pEdit);
    m_pOpen = new QPushButton(QStringLiteral("Open"), this);
    SetControlId(m_pOpen, kOpenButtonId);
    m_pOpen->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* typesLabel = new QLabel(QStringLiteral("Files of type:"), this);
    m_pTypes = new QComboBox(this);
    for (const auto& type : m_types) m_pTypes->addItem(type.first);
    typesLabel->setBuddy(m_pTypes);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Look in:"), this));
    top->addWidget(m_pLookIn, 1);
    top->addWidget(up);
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(m_pList, 1, 0, 1, 3);
    grid->addWidget(folderLabel, 2, 0);
    grid->addWidget(m_pEdit, 2, 1);
    grid->addWidget(m_pOpen, 2, 2);
    grid->addWidget(typesLabel, 3, 0);
    grid->addWidget(m_pTypes, 3, 1);
    grid->addWidget(cancel, 3, 2);
    grid->setColumnStretch(1, 1);
    resize(520, 360);
    setTabOrder(m_pEdit, m_pOpen);
    setTabOrder(m_pOpen, cancel);

    connect(m_pOpen, &QPushButton::clicked, this, &CDirDialog::OnOpen);
    connect(cancel, &QPushButton::clicked, this, &CDirDialog::reject);
    // At the root the parent path is the root again, so the button then stays where it is.
    connect(up, &QToolButton::clicked, this, [this] { NavigateTo(QFileInfo(m_strFolder).path()); });
    // Activating a file does nothing; only folders can be entered.
    connect(m_pList, &QListView::activated, this, [this](const QModelIndex& index) {
        if (m_pModel->isDir(index)) NavigateTo(m_pModel->filePath(index));
    });
    connect(m_pEdit, &CDirEdit::EnterPressed, this, &CDirDialog::OnEnter);
    connect(m_pEdit, &CDirEdit::Edited, this, &CDirDialog::OnEdited);
    connect(m_pTypes, &QComboBox::currentIndexChanged, this, &CDirDialog::OnTypeChosen);
    // The first type was selected while the items were being added, before the signal was
    // connected, so its filter is applied by hand.
    OnTypeChosen(0);
}

void CDirDialog::OnTypeChosen(int index)
{
    // The index is -1 when the combo box has no selection.
    if (index < 0 || index >= static_cast<int>(m_types.size())) return;
    const QStringList filters = NameFiltersOf(m_types[index].second);
    // No pattern at all ("." only): folders alone.
    m_pModel->setFilter(filters.isEmpty() ? QDir::AllDirs | QDir::NoDotAndDotDot
                                          : QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // The patterns apply to files only: AllDirs lists every folder whatever its name, so the user
    // can still browse.
    m_pModel->setNameFilters(filters);
}

void CDirDialog::NavigateTo(const QString& folder)
{
    // A relative folder is taken from the one being shown; the first call has none yet and starts
    // from the root.
    m_strFolder =
        AbsoluteFolderPath(folder, m_strFolder.isEmpty() ? QDir::rootPath() : m_strFolder);
    // The result follows every navigation, not just "Open", so after a cancel GetPath still gives
    // the last folder shown. Callers must check the dialog's result first.
    m_strPath = WithTrailingSlash(m_strFolder);
    m_pLookIn->setText(m_strFolder);
    m_pList->setRootIndex(m_pModel->setRootPath(m_strFolder));  // watched while shown
    // CDirEdit emits Edited from key presses only, so setting the text here doesn't call OnEdited
    // again.
    m_pEdit->setText(m_strPath);
    m_pEdit->setCursorPosition(static_cast<int>(m_strPath.size()));
    m_pEdit->setFocus();
}

// Shared by both ways of submitting the edit. closeAfter matters only for a folder created here,
// since the other actions say themselves whether to close; fromEnterKey only selects the wording
// of the failure message. Every path that fails or is declined leaves the dialog open on the old
// folder.
bool CDirDialog::Perform(const FolderAction& action, bool closeAfter, bool fromEnterKey)
{
    switch (action.kind) {
        case FolderAction::None:
            return false;
        case FolderAction::Navigate:
        case FolderAction::NavigateAndClose:
            NavigateTo(action.path);
            if (action.kind == FolderAction::NavigateAndClose) done(Msg::IdOk);
            return true;
        case FolderAction::Message:
            ShowMessage(action.message, Msg::Ok | Msg::IconWarning);
            m_pEdit->setFocus();
            return false;
        case FolderAction::AskCreate:
            if (ShowMessage(action.message, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) {
                m_pEdit->setFocus();
                return false;
            }
            if (!CreateFolderPath(action.path)) {
                ShowMessage(CreateFailureMessage(MountKindOf(action.path), fromEnterKey),
                            Msg::Ok | Msg::IconWarning);
                m_pEdit->setFocus();
                return false;
            }
            // Only after the folder has been created, so that the model is given a path that
            // exists.
            NavigateTo(action.path);
            if (closeAfter) done(Msg::IdOk);
            return true;
    }
    return false;
}

void CDirDialog::OnOpen()
{
    // A folder created through "Open" also closes the dialog.
    Perform(ResolveOpen(m_pEdit->text(), m_strFolder), true, false);
}

void CDirDialog::OnEnter()
{
    // Same steps as OnOpen with the Enter rules; a folder created this way is shown and the dialog
    // stays open.
    Perform(ResolveEnter(m_pEdit->text(), m_strFolder), false, true);
}

// Runs after the key has been applied. Text that already resolves to a folder to show is navigated
// to; otherwise a completion is tried.
void CDirDialog::OnEdited(QChar typed)
{
    const QString text = m_pEdit->text();
    const FolderAction action = ResolveTyped(text, m_strFolder);
    if (action.kind == FolderAction::Navigate) {
        // Read before NavigateTo, which moves the caret to the end.
        const int caret = m_pEdit->cursorPosition();
        NavigateTo(action.path);
        // A folder typed in other words (relative, with "..") keeps its wording in the edit.
        const QString shown = m_pEdit->text();
        // Text that starts with '.' gives way to the full path. A difference of just the trailing
        // slash doesn't count as other wording: for "/data" the edit keeps "/data/".
        if (!text.startsWith(u'.') && shown != text && shown != text + u'/') {
            m_pEdit->setText(text);
            m_pEdit->setCursorPosition(caret);
        }
        return;
    }
    const bool atEnd = m_pEdit->cursorPosition() == text.size();
    // No completion after Delete (null) or Backspace, which would put back what was just removed,
    // nor with the caret inside the text, where characters after it would be replaced.
    if (typed.isNull() || typed == u'\b' || !atEnd) return;
    if (const auto completion = CompleteFolderName(text, m_strFolder)) {
        m_pEdit->setText(completion->text);
        // Set after setText, which clears any selection; typing on then overwrites the selected
        // part.
        m_pEdit->setSelection(completion->selectionStart, completion->selectionLength);
    }
}

void CDirDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The folder edit starts with the caret at the end, not with its text selected (a dialog
    // hands the first focus over as if tabbed to, which selects all, after this event).
    m_pEdit->setFocus(Qt::OtherFocusReason);
    // Passing the edit as context drops the call if the edit is destroyed before the timer fires.
    QTimer::singleShot(0, m_pEdit, [edit = m_pEdit] {
        edit->deselect();
        edit->end(false);
    });
}

void CDirDialog::reject()
{
    // Cancel, Escape and closing the window all end here, so exec() returns a message-box id
    // instead of Qt's own rejected code.
    done(Msg::IdCancel);
}
