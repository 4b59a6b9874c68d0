// dialogs/presets/PresetTree.h — one of the preset manager's two trees. An item dragged out of it
// carries the tree's name, its section and (for a preset) its name under the program's own mime
// type; the tree takes a drop only from its partner, finds the dragged item there and hands it to
// the drop handler once the drag is over. A drop from anywhere else, itself included, is refused
// with a beep.
#pragma once
#include <QTreeWidget>

#include <functional>

class QMimeData;

class CPresetTree final : public QTreeWidget {
public:
    static constexpr const char* kMimeType = "application/x-wavor-preset-item";
    // The source tree and its dragged item; the result is not used.
    using DropHandler = std::function<void(CPresetTree* from, QTreeWidgetItem* item)>;

    CPresetTree(const QString& name, QWidget* parent);
    void SetPartner(CPresetTree* partner) { m_partner = partner; }
    void SetDropHandler(DropHandler handler) { m_onDrop = std::move(handler); }
    // What a drag of the item carries (the caller owns it).
    QMimeData* DragData(QTreeWidgetItem* item) const;
    // The item of this tree a drag's data names; null when none (or another tree's drag).
    QTreeWidgetItem* DraggedItem(const QMimeData* data) const;
    // What a drop of that data here does: false (and a beep) unless it names an item of the
    // partner; else the handler runs once the events of the moment are done.
    bool TakeDrop(const QMimeData* data);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool FromPartner(const QMimeData* data) const;

    CPresetTree* m_partner = nullptr;
    DropHandler m_onDrop;
};
