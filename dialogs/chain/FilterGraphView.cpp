// dialogs/chain/FilterGraphView.cpp — see FilterGraphView.h.
#include "FilterGraphView.h"

#include "CatalogueIcons.h"
#include "filters/chain/FilterChain.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

CFilterGraphView::CFilterGraphView(CFilterChain& chain, Actions actions, QWidget* parent)
    : QWidget(parent), m_chain(chain), m_actions(std::move(actions))
{
    setAcceptDrops(true);
    setMinimumSize(360, 110);
}

QRect CFilterGraphView::ChainFrame() const
{
    return rect().adjusted(2, 2, -2, -2);
}

int CFilterGraphView::NodeAt(const QPoint& point) const
{
    const auto& nodes = m_chain.Nodes();
    for (int i = 0; i < int(nodes.size()); ++i)
        if (QRect(nodes[size_t(i)].x, nodes[size_t(i)].y, 32, 32).contains(point)) return i;
    return -1;
}

int CFilterGraphView::InsertionPointFor(int x) const
{
    const auto& nodes = m_chain.Nodes();
    for (int i = 0; i < int(nodes.size()); ++i)
        if (nodes[size_t(i)].x > x) return i == 0 ? -1 : i;
    return -1;
}

void CFilterGraphView::DropPaletteRow(int item, const QPoint& point)
{
    if (Running() || !ChainFrame().contains(point)) return;
    const int before = InsertionPointFor(point.x());
    if (before > 0 && m_actions.insertItem) m_actions.insertItem(item, before);
}

void CFilterGraphView::DropNode(int from, const QPoint& point)
{
    if (Running() || from < 1 || from >= m_chain.OutputIndex()) return;
    if (!ChainFrame().contains(point)) {
        if (m_actions.deleteNode) m_actions.deleteNode(from);
        return;
    }
    const int before = InsertionPointFor(point.x());
    if (before > 0 && before != from && m_actions.moveNode) m_actions.moveNode(from, before);
}

void CFilterGraphView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(ChainFrame(), Qt::white);
    QFont font = p.font();
    font.setPointSize(8);
    p.setFont(font);
    const auto& nodes = m_chain.Nodes();
    int number = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const CFilterGraphObject& node = nodes[i];
        const QPoint from = i == 0 ? QPoint(node.x + 32, node.y + 16)
                                   : QPoint(nodes[i - 1].x + 32, nodes[i - 1].y + 16);
        p.setPen(Qt::black);
        p.drawLine(from, QPoint(node.x, node.y + 16));
        if (int(i) != m_dragged) p.drawPixmap(node.x, node.y, CatalogueIcon(node.row));
        if (node.filter) {
            ++number;
            const QString label = QStringLiteral("%1 %2").arg(node.filter->GetTitle()).arg(number);
            const bool below = number % 2 == 1;
            const QRect box(node.x + 16 - 60, below ? node.y + 32 : node.y - 14, 120, 14);
            p.drawText(box, Qt::AlignHCenter | (below ? Qt::AlignTop : Qt::AlignBottom), label);
        }
        if (node.selected) p.drawRect(node.x, node.y, 35, 35);
    }
    if (m_dragged > 0 && m_dragged < int(nodes.size()))
        p.drawPixmap(m_dragPoint - QPoint(16, 16), CatalogueIcon(nodes[size_t(m_dragged)].row));
}

void CFilterGraphView::resizeEvent(QResizeEvent*)
{
    m_chain.LayoutNodes(QRect(QPoint(0, 0), size().expandedTo(minimumSize())));
}

void CFilterGraphView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_chain.SelectNode(NodeAt(event->position().toPoint()));
        update();
    }
}

void CFilterGraphView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || Running()) return;
    const QPoint point = event->position().toPoint();
    if (m_dragged < 0) {
        const int hit = NodeAt(point);
        m_chain.SelectNode(hit);
        if (hit > 0 && hit < m_chain.OutputIndex()) m_dragged = hit;
    }
    m_dragPoint = point;
    update();
}

void CFilterGraphView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (m_dragged > 0) {
        const int from = std::exchange(m_dragged, -1);
        DropNode(from, point);
    } else {
        m_chain.SelectNode(NodeAt(point));
    }
    update();
}

void CFilterGraphView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int hit = NodeAt(event->position().toPoint());
    m_chain.SelectNode(hit);
    if (hit >= 0 && m_actions.openNode) m_actions.openNode(hit);
    update();
}

void CFilterGraphView::contextMenuEvent(QContextMenuEvent* event)
{
    if (Running()) return;
    QMenu menu(this);
    QAction* remove = menu.addAction(QStringLiteral("Delete Filter"));
    if (menu.exec(event->globalPos()) != remove) return;
    const int selected = m_chain.SelectedNode();
    if (selected > 0 && selected < m_chain.OutputIndex() && m_actions.deleteNode)
        m_actions.deleteNode(selected);
}

void CFilterGraphView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!Running() && event->mimeData()->hasFormat(kPaletteMime)) event->acceptProposedAction();
}

void CFilterGraphView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!Running() && event->mimeData()->hasFormat(kPaletteMime)) event->acceptProposedAction();
}

void CFilterGraphView::dropEvent(QDropEvent* event)
{
    bool ok = false;
    const int item = event->mimeData()->data(kPaletteMime).toInt(&ok);
    if (!ok) return;
    DropPaletteRow(item, event->position().toPoint());
    event->acceptProposedAction();
}
