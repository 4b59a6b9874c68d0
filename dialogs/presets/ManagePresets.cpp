// dialogs/presets/ManagePresets.cpp — the preset manager window.
#include "ManagePresets.h"

#include "engine/SettingKeys.h"
#include "platform/controls/Confirmation.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows the installed presets beside those of one open archive and copies or deletes them on
// request. The two trees are only views: an action works on the files or the archive, and Refill
// then rebuilds both trees from them. Buttons act on the tree last pressed, kept in m_focus, while
// a drop brings its own source tree; single items and folders from either route end in CopyItem.
// m_archiveOpen, m_archivePath and the cached copier belong together, so opening, creating and
// closing an archive all go through SetArchivePath.
constexpr int kManageFolderData = 200, kManagePresetData = 100;
// The archive the window last opened.
constexpr StringKey kLastPresetArchPath{kSectionWavor, "LastPresetArchPath"};

// Rebuilds one tree as section folders with presets below them. Each item carries its kind in
// Qt::UserRole of column 0, which CopyItem and OnDelete read to tell a folder from a preset.
// Clearing deletes the old items, so pointers to them are dead afterwards.
void ManageFill(QTreeWidget* tree, const CPresetArchive::Contents& contents)
{
    tree->clear();
    for (auto it = contents.begin(); it != contents.end(); ++it) {
        auto* folder = new QTreeWidgetItem(tree, {it.key()});
        folder->setData(0, Qt::UserRole, kManageFolderData);
        for (const QString& name : it.value())
            (new QTreeWidgetItem(folder, {name}))->setData(0, Qt::UserRole, kManagePresetData);
    }
}

}  // namespace

CManagePresets::CManagePresets(QString presetRoot, QWidget* parent)
    : CFancyDialog(parent), m_root(std::move(presetRoot))
{
    setWindowTitle(QStringLiteral("Manage Presets"));
    UseSkinSet(1, true);
    m_installed = new CPresetTree(QStringLiteral("installed"), this);
    m_archive = new CPresetTree(QStringLiteral("archive"), this);
    // Both trees must exist before they can be introduced to each other.
    m_installed->SetPartner(m_archive);
    m_archive->SetPartner(m_installed);
    // A drop runs the same CopyItem as the Copy button, with the tree it came from setting the
    // direction.
    for (CPresetTree* tree : {m_installed, m_archive})
        tree->SetDropHandler(
            [this](CPresetTree* from, QTreeWidgetItem* item) { CopyItem(from, item); });
    m_pathLabel = new QLabel(this);
    auto* open = MakeButton(QStringLiteral("&Open Archive"));
    auto* closeArchive = MakeButton(QStringLiteral("&Close Archive"));
    auto* create = MakeButton(QStringLiteral("&New Archive"));
    m_copy = MakeButton(LoadStringId(kStringCopyPreset));
    m_copyAll = MakeButton(LoadStringId(kStringCopyAllPresets));
    m_delete = MakeButton(QStringLiteral("&Delete"));
    auto* closeButton = MakeButton(QStringLiteral("C&lose"));
    auto* trees = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Preset Archive"), this));
    left->addWidget(m_archive, 1);
    auto* middle = new QVBoxLayout;
    for (QPushButton* b : {m_copy, m_copyAll, m_delete}) middle->addWidget(b);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Installed Presets"), this));
    right->addWidget(m_installed, 1);
    trees->addLayout(left, 1);
    trees->addLayout(middle);
    trees->addLayout(right, 1);
    auto* archiveRow = new QHBoxLayout;
    archiveRow->addWidget(new QLabel(QStringLiteral("Preset Archive  Filename:"), this));
    archiveRow->addWidget(m_pathLabel, 1);
    for (QPushButton* b : {open, closeArchive, create, closeButton}) archiveRow->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(trees, 1);
    layout->addLayout(archiveRow);
    InitSkin();

    connect(m_installed, &QTreeWidget::itemPressed, this, [this] { SetFocusTree(m_installed); });
    connect(m_archive, &QTreeWidget::itemPressed, this, [this] { SetFocusTree(m_archive); });
    connect(m_copy, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(m_copyAll, &QPushButton::clicked, this, [this] { OnCopyAll(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(open, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("Open Archive"), m_archivePath,
                                         QStringLiteral("Preset Archive (*.zip)"));
        // A cancelled dialog gives an empty path and leaves the current archive as it is.
        if (!path.isEmpty()) OpenArchive(QFileInfo(path).absoluteFilePath(), false);
    });
    connect(closeArchive, &QPushButton::clicked, this, [this] { CloseArchive(); });
    connect(create, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("New Archive"), m_archivePath,
                                         QStringLiteral("Preset Archive (*.zip)"));
        if (!path.isEmpty()) NewArchive(QFileInfo(path).absoluteFilePath());
    });
    connect(closeButton, &QPushButton::clicked, this, [this] { accept(); });

    Refill();
    const QString last = kLastPresetArchPath.Read();
    // Opened quietly, so a remembered file that no longer reads as an archive brings up no message
    // while the window is being built.
    if (!last.isEmpty() && QFileInfo(last).isFile()) OpenArchive(last, true);
    UpdateButtons();
}

// With no archive open the contents stay empty, which clears the archive tree.
void CManagePresets::Refill()
{
    ManageFill(m_installed, ListInstalledPresets(m_root));
    CPresetArchive::Contents contents;
    if (m_archiveOpen) CPresetArchive::List(m_archivePath, contents);
    ManageFill(m_archive, contents);
}

void CManagePresets::SetArchivePath(const QString& path)
{
    m_archivePath = path;
    // Just the label is cut to 512 characters; the member and the stored setting keep the full
    // path.
    m_pathLabel->setText(path.left(512));
    // An empty path is stored too, so after CloseArchive the next window starts without an
    // archive.
    kLastPresetArchPath.Write(path);
    // The copier was built with the old path. Dropping it makes Copier() build one for the new
    // path, and the kept answers for all presets go with it.
    m_copier.reset();
}

bool CManagePresets::OpenArchive(const QString& path, bool quiet)
{
    CPresetArchive::Contents contents;
    if (!CPresetArchive::List(path, contents)) {
        if (!quiet) ShowMessageId(kStringPresetArchiveError, Msg::Ok | Msg::IconWarning);
        m_archiveOpen = false;
        return false;
    }
    // Set before Refill, which reads the archive only while this flag is true.
    m_archiveOpen = true;
    SetArchivePath(path);
    Refill();
    return true;
}

void CManagePresets::CloseArchive()
{
    m_archiveOpen = false;
    SetArchivePath(QString());
    Refill();
}

bool CManagePresets::NewArchive(const QString& path)
{
    // Closing first means that a failed creation leaves no archive open and none remembered.
    CloseArchive();
    if (!CPresetArchive::Create(path)) {
        ShowMessageId(kStringPresetArchiveError, Msg::Ok | Msg::IconWarning);
        return false;
    }
    m_archiveOpen = true;
    SetArchivePath(path);
    Refill();
    return true;
}

void CManagePresets::SetFocusTree(QTreeWidget* tree)
{
    m_focus = tree;
    QTreeWidget* other = tree == m_installed ? m_archive : m_installed;
    // Leaves one tree at most with a visible selection. The other tree keeps its current item, so
    // m_focus decides what the buttons act on.
    other->clearSelection();
    UpdateButtons();
}

// Until a tree is pressed m_focus is null: all three buttons are disabled and the copy buttons
// carry the texts of the installed side.
void CManagePresets::UpdateButtons()
{
    const bool installed = m_focus == m_installed;
    m_delete->setEnabled(m_focus != nullptr);
    m_copy->setEnabled(m_focus != nullptr && m_archiveOpen);
    m_copyAll->setEnabled(m_focus != nullptr && m_archiveOpen);
    m_copy->setText(LoadStringId(installed || !m_focus ? 486 : 489));
    m_copyAll->setText(LoadStringId(installed || !m_focus ? 488 : 491));
}

CPresetCopier::Answer CManagePresets::Ask(const QString& name, bool single)
{
    // A handler given through SetAsk replaces both kinds of question.
    if (m_ask) return m_ask(name, single);
    const QString question = FormatString1(LoadStringId(kStringAskOverwritePreset), name);
    if (single)
        return ShowMessage(question, Msg::YesNo | Msg::IconQuestion) == Msg::IdYes
                   ? CPresetCopier::Answer::kYes
                   : CPresetCopier::Answer::kNo;
    CConfirmation box(this);
    box.SetMessage(question, LoadStringId(kStringOverwritePresetCaption));
    switch (box.exec()) {
        case CConfirmation::kYes:
            return CPresetCopier::Answer::kYes;
        case CConfirmation::kYesToAll:
            return CPresetCopier::Answer::kYesToAll;
        case CConfirmation::kNo:
            return CPresetCopier::Answer::kNo;
        case CConfirmation::kNoToAll:
            return CPresetCopier::Answer::kNoToAll;
        // Any other result of the box counts as Cancel.
        default:
            return CPresetCopier::Answer::kCancel;
    }
}

CPresetCopier::Direction CManagePresets::DirectionFrom(const QTreeWidget* tree) const
{
    return tree == m_installed ? CPresetCopier::Direction::kToArchive
                               : CPresetCopier::Direction::kToInstalled;
}

// Built on first use and then kept, so answers given for all presets carry over to later copies.
// Callers check m_archiveOpen first, as the path is taken at construction.
CPresetCopier& CManagePresets::Copier()
{
    if (!m_copier)
        m_copier = std::make_unique<CPresetCopier>(
            m_root, m_archivePath, [this](const QString& n, bool s) { return Ask(n, s); });
    return *m_copier;
}

void CManagePresets::OnCopy()
{
    if (!m_focus || !m_archiveOpen) return;
    if (QTreeWidgetItem* item = m_focus->currentItem()) CopyItem(m_focus, item);
}

bool CManagePresets::CopyItem(QTreeWidget* from, QTreeWidgetItem* item)
{
    if (!m_archiveOpen) {
        ShowMessageId(kStringNoPresetArchiveOpen, Msg::Ok | Msg::IconWarning);
        return false;
    }
    // The failure count runs on over the copier's life, so the difference tells whether this copy
    // failed. Going from 2 to 2 shows nothing; from 2 to 5 shows one message, not three.
    const int failuresBefore = Copier().Failures();
    bool done = false;
    if (item->data(0, Qt::UserRole).toInt() == kManageFolderData)
        done = Copier().CopySection(DirectionFrom(from), item->text(0));
    else if (item->parent())
        done = Copier().CopyPreset(DirectionFrom(from), item->parent()->text(0), item->text(0));
    if (Copier().Failures() > failuresBefore)
        ShowMessageId(kStringPresetArchiveError, Msg::Ok | Msg::IconWarning);
    // This deletes the item passed in, so nothing may use it from here on.
    Refill();
    return done;
}

void CManagePresets::OnCopyAll()
{
    if (!m_focus || !m_archiveOpen) return;
    Copier().CopyAll(DirectionFrom(m_focus));
    Refill();
}

// Deletes the current item of the focus tree. In the archive, an empty name makes Remove take the
// whole section. On the installed side a folder goes with everything in it, while preset "A" of
// section "B" is the file B/A.pst under the root.
void CManagePresets::OnDelete()
{
    if (!m_focus) return;
    QTreeWidgetItem* item = m_focus->currentItem();
    if (!item) return;
    // The item's texts are copied here, before Refill deletes it.
    const bool folder = item->data(0, Qt::UserRole).toInt() == kManageFolderData;
    const QString section = folder ? item->text(0) : item->parent()->text(0);
    const QString name = folder ? QString() : item->text(0);
    if (m_focus == m_archive) {
        if (!CPresetArchive::Remove(m_archivePath, section, name))
            ShowMessageId(kStringPresetArchiveError, Msg::Ok | Msg::IconWarning);
    } else if (folder) {
        QDir(QDir(m_root).filePath(section)).removeRecursively();
    } else {
        QFile::remove(QDir(m_root).filePath(section + u'/' + name + QStringLiteral(".pst")));
    }
    Refill();
}
