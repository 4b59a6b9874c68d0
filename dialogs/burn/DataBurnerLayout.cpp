// dialogs/burn/DataBurnerLayout.cpp — the data disc burner's layout: creating it (empty or over
// an imported session), adding files, folders and new folders, removing, counting and sorting.
// The tree items mirror the libisofs nodes; an item's data is its node.
#include "DataBurner.h"

#include "NewTreeCtrl.h"
#include "discs/burn/BurnerServices.h"
#include "discs/burn/LibburnRecorder.h"
#include "engine/PathHelpers.h"
#include "engine/RunGlobals.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QStyle>

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;
}  // namespace

DiscLayout::Node CDataBurner::NodeOf(QTreeWidgetItem* item) const
{
    if (!item || !item->parent()) return m_layout.Root();
    return reinterpret_cast<DiscLayout::Node>(item->data(0, kNodeRole).value<quintptr>());
}

void CDataBurner::CreateLayout()
{
    const bool importing = m_importTrack > 0 && OpenImportGrabber();
    m_tree->clear();
    EnableLayoutButtons(false);
    BurnerServices().OpenProgressDlg(0, 100, LoadStringId(importing ? 258 : 255), false);
    QString error;
    m_fileCount = m_folderCount = 0;
    m_layoutSize = Drive().mediaCode == 14 ? 0 : Drive().usedSpace;
    m_imageBuilt = false;
    const bool created =
        importing ? m_layout.Import(m_importGrabber->Drive(), error) : m_layout.Create(error);
    if (!m_layout.IsValid()) m_layout.Create(error);
    m_label->setText(QStringLiteral("NEW"));
    auto* root = new QTreeWidgetItem({QStringLiteral("/")});
    root->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    m_tree->addTopLevelItem(root);
    root->setSelected(true);
    m_tree->setCurrentItem(root, 0, QItemSelectionModel::NoUpdate);
    if (importing && created) {
        if (!Drive().volumeLabel.isEmpty()) m_label->setText(Drive().volumeLabel);
        int64_t ignored = 0;
        AddSubtree(root, ignored, true);
        if (m_sort) SortLayout(root);
        root->setExpanded(true);
    }
    m_baseSize = m_layoutSize;
    UpdateInfo(true);
    BurnerServices().CloseProgressDlg();
    EnableLayoutButtons(true);
}

QTreeWidgetItem* CDataBurner::InsertLayoutItem(DiscLayout::Node node, QTreeWidgetItem* parent,
                                               int64_t& size, bool imported)
{
    auto* item = new QTreeWidgetItem({m_layout.Name(node)});
    item->setData(0, kNodeRole, QVariant::fromValue(quintptr(node)));
    const bool dir = m_layout.IsDir(node);
    item->setIcon(
        0, QApplication::style()->standardIcon(dir ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    parent->addChild(item);
    // Imported files already count in the disc's used space.
    size = imported || dir ? 0 : m_layout.FileSize(node);
    return item;
}

void CDataBurner::AddSubtree(QTreeWidgetItem* item, int64_t& size, bool imported)
{
    for (DiscLayout::Node child : m_layout.Children(NodeOf(item))) {
        if (g_bAbort) break;
        int64_t own = 0;
        QTreeWidgetItem* childItem = InsertLayoutItem(child, item, own, imported);
        size += own;
        AddSubtree(childItem, size, imported);
    }
}

QTreeWidgetItem* CDataBurner::TargetFolder() const
{
    QTreeWidgetItem* item = m_tree->FirstSelected();
    if (!item) item = m_tree->currentItem();
    if (!item) return m_tree->topLevelItem(0);
    if (!item->parent() || m_layout.IsDir(NodeOf(item))) return item;
    return item->parent();
}

bool CDataBurner::ChildNameExists(const QString& name, QTreeWidgetItem* item) const
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name) return true;
    return false;
}

bool CDataBurner::AddFolder(const QString& path)
{
    if (BurnBusy()) return false;
    return AddPath(AbsoluteFilePath(path));
}

bool CDataBurner::AddPath(const QString& path)
{
    QTreeWidgetItem* target = TargetFolder();
    if (!target || !m_layout.IsValid()) return false;
    EnableLayoutButtons(false);
    const QString name = LastPathComponent(StripTrailingBackslash(path));
    if (ChildNameExists(name, target)) {
        ShowMessage(LoadStringId(kStringLayoutFolderExists), Msg::Ok | Msg::IconWarning,
                    LoadStringId(kStringDataBurnerCaption));
        EnableLayoutButtons(true);
        return false;
    }
    m_addingFolder = true;
    int64_t bytes = 0;
    int files = 0, folders = 0;
    DiscLayout::Node node = m_layout.AddPath(path, NodeOf(target), bytes, files, folders);
    if (node) {
        int64_t ignored = 0;
        QTreeWidgetItem* item = InsertLayoutItem(node, target, ignored, false);
        AddSubtree(item, ignored, false);
        m_layoutSize += bytes;
        target->setExpanded(true);
        if (m_sort) SortLayout(target);
    }
    m_addingFolder = false;
    m_tree->ClearSelection();
    m_tree->topLevelItem(0)->setSelected(true);
    EnableLayoutButtons(true);
    UpdateInfo(true);
    return node != nullptr;
}

void CDataBurner::AddFiles(const QStringList& files)
{
    g_bAbort = 0;
    QTreeWidgetItem* target = TargetFolder();
    if (!target) return;
    BurnerServices().OpenProgressDlg(0, 100, LoadStringId(kStringAddingLayoutFiles), true);
    for (const QString& given : files) {
        if (g_bAbort) break;
        const QString path = AbsoluteFilePath(given);
        if (ChildNameExists(QFileInfo(path).fileName(), target)) {
            ShowMessage(LoadStringId(kStringLayoutItemExists), Msg::Ok | Msg::IconWarning,
                        LoadStringId(kStringWarningCaption));
            continue;
        }
        int64_t bytes = 0;
        int f = 0, d = 0;
        DiscLayout::Node node = m_layout.AddPath(path, NodeOf(target), bytes, f, d);
        if (!node) continue;
        int64_t ignored = 0;
        QTreeWidgetItem* item = InsertLayoutItem(node, target, ignored, false);
        AddSubtree(item, ignored, false);
        m_layoutSize += bytes;
        UpdateInfo(true);
    }
    target->setExpanded(true);
    if (m_sort) SortLayout(target);
    BurnerServices().CloseProgressDlg();
}

void CDataBurner::AddNewFolder(const QString& name)
{
    QTreeWidgetItem* target = TargetFolder();
    if (!target) return;
    const QString cut = name.left(259);
    if (ChildNameExists(cut, target)) {
        ShowMessageId(kStringLayoutFolderExists, Msg::Ok | Msg::IconWarning);
    } else if (DiscLayout::Node node = m_layout.AddNewFolder(cut, NodeOf(target))) {
        int64_t ignored = 0;
        InsertLayoutItem(node, target, ignored, false);
        UpdateInfo(true);
    }
    if (m_sort) SortLayout(target);
    target->setExpanded(true);
}

bool CDataBurner::RemoveItem(QTreeWidgetItem* item, bool& subtract)
{
    if (!m_layout.Remove(NodeOf(item), subtract)) return false;
    if (item->parent()) {
        delete item;
    } else {
        for (QTreeWidgetItem* child : item->takeChildren()) delete child;
    }
    return true;
}

void CDataBurner::OnRemove()
{
    QTreeWidgetItem* first = m_tree->FirstSelected();
    if (!first || !first->parent()) return;
    QTreeWidgetItem* second = m_tree->NextSelectedSibling(first);
    const int answer =
        second ? ShowMessageId(kStringAskRemoveLayoutFiles, Msg::YesNo | Msg::IconQuestion)
               : ShowMessage(LoadStringId(kStringAskRemoveLayoutItem)
                                 .replace(QLatin1String("%s"), first->text(0)),
                             Msg::YesNo | Msg::IconQuestion);
    if (answer == Msg::IdNo) return;
    EnableLayoutButtons(false);
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItem* i = first; i; i = m_tree->NextSelectedSibling(i)) items.push_back(i);
    for (QTreeWidgetItem* item : items) {
        const int64_t size = m_layout.TreeSize(NodeOf(item));
        bool subtract = false;
        if (RemoveItem(item, subtract) && subtract) m_layoutSize -= size;
    }
    EnableLayoutButtons(true);
    UpdateInfo(true);
    m_tree->ClearSelection();
    m_tree->topLevelItem(0)->setSelected(true);
}

void CDataBurner::OnRemoveAll()
{
    EnableLayoutButtons(false);
    if (ShowMessageId(kStringAskRemoveLayout, Msg::YesNo | Msg::IconQuestion) == Msg::IdYes) {
        BurnerServices().OpenProgressDlg(0, 100, LoadStringId(kStringRemovingLayoutFiles), false);
        bool subtract = false;
        if (QTreeWidgetItem* root = m_tree->topLevelItem(0); root && RemoveItem(root, subtract)) {
            m_layoutSize = m_baseSize;
            UpdateInfo(true);
            m_tree->ClearSelection();
            root->setSelected(true);
        }
        BurnerServices().CloseProgressDlg();
    }
    EnableLayoutButtons(true);
}

void CDataBurner::CountLayout(QTreeWidgetItem*)
{
    m_fileCount = m_folderCount = 0;
    m_layout.Count(m_layout.Root(), m_fileCount, m_folderCount);
}

void CDataBurner::SortLayout(QTreeWidgetItem* item)
{
    if (!item) return;
    QList<QTreeWidgetItem*> children = item->takeChildren();
    std::stable_sort(children.begin(), children.end(),
                     [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
                         const bool da = m_layout.IsDir(NodeOf(a)), db = m_layout.IsDir(NodeOf(b));
                         if (da != db) return da;
                         return a->text(0).toUtf8() < b->text(0).toUtf8();
                     });
    item->addChildren(children);
    for (QTreeWidgetItem* child : children) SortLayout(child);
}
