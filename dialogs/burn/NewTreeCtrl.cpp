// dialogs/burn/NewTreeCtrl.cpp — sibling marks with Ctrl+click, drops, and the folder name dialog.
#include "NewTreeCtrl.h"

#include "platform/controls/LibraryDragData.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

CNewTreeCtrl::CNewTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("id3814"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::MultiSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

QTreeWidgetItem* CNewTreeCtrl::FirstSelectedBelow(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->isSelected()) return child;
        if (QTreeWidgetItem* found = FirstSelectedBelow(child)) return found;
    }
    return nullptr;
}

QTreeWidgetItem* CNewTreeCtrl::FirstSelected(QTreeWidgetItem* start) const
{
    QTreeWidgetItem* from = start ? start : topLevelItem(0);
    if (!from) return nullptr;
    if (from->isSelected()) return from;
    return FirstSelectedBelow(from);
}

QTreeWidgetItem* CNewTreeCtrl::NextSelectedSibling(QTreeWidgetItem* item) const
{
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent) return nullptr;
    for (int i = parent->indexOfChild(item) + 1; i < parent->childCount(); ++i)
        if (parent->child(i)->isSelected()) return parent->child(i);
    return nullptr;
}

bool CNewTreeCtrl::SameParent(const QTreeWidgetItem* a, const QTreeWidgetItem* b)
{
    return a && b && a->parent() == b->parent();
}

void CNewTreeCtrl::ClearBelow(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setSelected(false);
        ClearBelow(item->child(i));
    }
}

void CNewTreeCtrl::ClearSelection(QTreeWidgetItem* start)
{
    QTreeWidgetItem* from = start ? start : topLevelItem(0);
    if (from) ClearBelow(from);
}

void CNewTreeCtrl::ClickAt(QPoint point, bool ctrl)
{
    QTreeWidgetItem* item = itemAt(point);
    QTreeWidgetItem* first = FirstSelected();
    if (ctrl && item && SameParent(item, first)) {
        if (item == currentItem()) setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        item->setSelected(!item->isSelected());
        return;
    }
    if (!(ctrl && !item)) {
        if (QTreeWidgetItem* root = topLevelItem(0)) {
            root->setSelected(false);
            ClearSelection(root);
        }
    }
    if (item) {
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        item->setSelected(true);
    }
}

void CNewTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // Expanding a folder by its arrow stays the tree's own business.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && visualRect(index).left() > event->position().x()) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    ClickAt(event->position().toPoint(), event->modifiers() & Qt::ControlModifier);
}

bool CNewTreeCtrl::TakesDrop(const QMimeData* data) const
{
    return m_sink && (data->hasFormat(QLatin1String(kLibraryDragMimeType)) || data->hasUrls());
}

bool CNewTreeCtrl::DropTracks(const std::vector<LibraryDragTrack>& tracks)
{
    g_LibraryDrag.active = false;
    g_LibraryDrag.target = this;
    if (!m_sink || tracks.empty()) return false;
    for (const LibraryDragTrack& t : tracks) m_sink->AddFolder(t.path);
    return true;
}

void CNewTreeCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (!TakesDrop(event->mimeData())) return;
    if (event->mimeData()->hasFormat(QLatin1String(kLibraryDragMimeType)))
        g_LibraryDrag.target = this;
    event->acceptProposedAction();
}

void CNewTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (TakesDrop(event->mimeData())) event->acceptProposedAction();
}

void CNewTreeCtrl::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!TakesDrop(data)) {
        event->ignore();
        return;
    }
    // Library rows carry their tracks' full paths; files from elsewhere come as local URLs.
    bool taken = false;
    if (data->hasFormat(QLatin1String(kLibraryDragMimeType))) {
        taken = DropTracks(LibraryDragTracks(data));
    } else {
        for (const QUrl& url : data->urls()) {
            if (!url.isLocalFile()) continue;
            m_sink->AddFolder(url.toLocalFile());
            taken = true;
        }
    }
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

CNewFolderDlg::CNewFolderDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(LoadStringId(kStringNewFolderNameTitle));
    m_name = new QLineEdit(this);
    m_name->setMaxLength(259);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(LoadStringId(kStringNewFolderPrompt), this));
    layout->addWidget(m_name);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CNewFolderDlg::Name() const
{
    return m_name->text();
}
