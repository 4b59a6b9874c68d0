// dialogs/presets/PresetTree.cpp — see PresetTree.h.
#include "PresetTree.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

namespace {

// The drag's text: tree name, section and preset name (empty for a folder), one per line.
QStringList PresetTreeFields(const QMimeData* data)
{
    if (!data || !data->hasFormat(CPresetTree::kMimeType)) return {};
    const QStringList fields = QString::fromUtf8(data->data(CPresetTree::kMimeType)).split(u'\n');
    return fields.size() == 3 ? fields : QStringList();
}

}  // namespace

CPresetTree::CPresetTree(const QString& name, QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(name);
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

QStringList CPresetTree::mimeTypes() const
{
    return {QString::fromLatin1(kMimeType)};
}

QMimeData* CPresetTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    return items.isEmpty() ? nullptr : DragData(items.front());
}

QMimeData* CPresetTree::DragData(QTreeWidgetItem* item) const
{
    if (!item) return nullptr;
    QTreeWidgetItem* folder = item->parent() ? item->parent() : item;
    const QString name = item->parent() ? item->text(0) : QString();
    auto* data = new QMimeData;
    data->setData(kMimeType, (objectName() + u'\n' + folder->text(0) + u'\n' + name).toUtf8());
    return data;
}

QTreeWidgetItem* CPresetTree::DraggedItem(const QMimeData* data) const
{
    const QStringList fields = PresetTreeFields(data);
    if (fields.isEmpty() || fields[0] != objectName()) return nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* folder = topLevelItem(i);
        if (folder->text(0) != fields[1]) continue;
        if (fields[2].isEmpty()) return folder;
        for (int k = 0; k < folder->childCount(); ++k)
            if (folder->child(k)->text(0) == fields[2]) return folder->child(k);
    }
    return nullptr;
}

bool CPresetTree::FromPartner(const QMimeData* data) const
{
    return m_partner && m_partner->DraggedItem(data) != nullptr;
}

void CPresetTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (FromPartner(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CPresetTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (FromPartner(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CPresetTree::dropEvent(QDropEvent* event)
{
    if (!TakeDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // A copy: the source tree keeps its item.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

bool CPresetTree::TakeDrop(const QMimeData* data)
{
    if (!m_partner || !m_partner->DraggedItem(data)) {
        QApplication::beep();
        return false;
    }
    // The copy asks questions and refills both trees, so it runs once the drag has ended, on
    // the item as the partner then holds it.
    auto carried = std::make_shared<QMimeData>();
    carried->setData(kMimeType, data->data(kMimeType));
    QMetaObject::invokeMethod(
        this,
        [this, carried] {
            QTreeWidgetItem* dragged = m_partner ? m_partner->DraggedItem(carried.get()) : nullptr;
            if (dragged && m_onDrop) m_onDrop(m_partner, dragged);
        },
        Qt::QueuedConnection);
    return true;
}
