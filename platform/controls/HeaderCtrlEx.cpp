// platform/controls/HeaderCtrlEx.cpp — the list header with hideable columns and its own
// divider tracking.
#include "HeaderCtrlEx.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <algorithm>

std::vector<int> VisibleFirstOrder(const std::vector<int>& order, const std::vector<bool>& visible)
{
    std::vector<int> result(order.size());
    size_t front = 0, back = order.size();
    for (int column : order) {
        const bool shown = column < 0 || size_t(column) >= visible.size() || visible[column];
        if (shown)
            result[front++] = column;
        else
            result[--back] = column;
    }
    return result;
}

std::vector<int> MoveInOrder(const std::vector<int>& order, int column, int to)
{
    std::vector<int> result = order;
    const auto at = std::find(result.begin(), result.end(), column);
    if (at == result.end()) return result;
    result.erase(at);
    const size_t place = size_t(std::clamp(to, 0, int(result.size())));
    result.insert(result.begin() + place, column);
    return result;
}

int VisibleAtOrLeft(const std::vector<int>& order, const std::vector<bool>& visible, int column)
{
    const auto shown = [&](int c) { return c < 0 || size_t(c) >= visible.size() || visible[c]; };
    if (shown(column)) return column;
    const auto at = std::find(order.begin(), order.end(), column);
    if (at == order.end()) return -1;
    for (auto it = at; it != order.begin();) {
        --it;
        if (shown(*it)) return *it;
    }
    return -1;
}

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), MessageTarget(this)
{
    // The header's own divider tracking stays off: it would open zero-width columns.
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(0);
    setSectionsMovable(true);
    setSectionsClickable(true);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    OnMessage(ReorderMessage(), [this](const WindowMessage&) {
        const std::vector<int> order = OrderArray();
        SetColumnOrderVisibleFirst(int(order.size()), order.data());
        return qintptr(1);
    });
    connect(this, &QHeaderView::sectionMoved, this, [this] {
        if (!m_bReordering) RequestVisibleFirst();
    });
}

unsigned CHeaderCtrlEx::ReorderMessage()
{
    static const unsigned message =
        RegisterMessageName(QStringLiteral("{8548F4AE-4A04-4c1e-9D0C-51CAEBEEA587}"));
    return message;
}

void CHeaderCtrlEx::RequestVisibleFirst()
{
    // Posted, so that the header's own move has finished before the rule is applied again.
    PostWindowMessage(this, ReorderMessage());
}

void CHeaderCtrlEx::SetColumnInfo(int column, const HEADERCOLINFO& info)
{
    if (column < 0) return;
    if (size_t(column) >= m_info.size()) m_info.resize(size_t(column) + 1);
    m_info[size_t(column)] = info;
}

bool CHeaderCtrlEx::IsColumnVisible(int column) const
{
    return column < 0 || size_t(column) >= m_info.size() || m_info[size_t(column)].bVisible != 0;
}

bool CHeaderCtrlEx::CanHideColumn(int column) const
{
    return column < 0 || size_t(column) >= m_info.size() || m_info[size_t(column)].bCanHide != 0;
}

void CHeaderCtrlEx::SetCanHideColumn(int column, bool canHide)
{
    HEADERCOLINFO info = size_t(column) < m_info.size() ? m_info[size_t(column)] : HEADERCOLINFO{};
    info.bCanHide = canHide ? 1 : 0;
    SetColumnInfo(column, info);
}

bool CHeaderCtrlEx::GetColumnWidths(int* widths, int count) const
{
    for (int i = 0; i < count; ++i) {
        if (i >= this->count()) return false;
        widths[i] = sectionSize(i);
    }
    return true;
}

bool CHeaderCtrlEx::SetColumnWidths(int count, const int* widths)
{
    for (int i = 0; i < count; ++i) {
        if (i >= this->count()) return false;
        resizeSection(i, std::max(0, widths[i]));
    }
    return true;
}

bool CHeaderCtrlEx::GetVisibleFlags(int* flags, int count) const
{
    for (int i = 0; i < count; ++i) flags[i] = IsColumnVisible(i) ? 1 : 0;
    return true;
}

bool CHeaderCtrlEx::SetVisibleFlags(int count, const int* flags)
{
    for (int i = 0; i < count; ++i) ShowColumn(i, flags[i] != 0);
    return true;
}

std::vector<bool> CHeaderCtrlEx::VisibleFlags() const
{
    std::vector<bool> visible(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i) visible[size_t(i)] = IsColumnVisible(i);
    return visible;
}

void CHeaderCtrlEx::ShowColumn(int column, bool show)
{
    if (column < 0 || column >= count() || IsColumnVisible(column) == show) return;
    HEADERCOLINFO info = size_t(column) < m_info.size() ? m_info[size_t(column)] : HEADERCOLINFO{};
    info.bVisible = show ? 1 : 0;
    SetColumnInfo(column, info);
    std::vector<int> order = OrderArray();
    if (show) {
        resizeSection(column, std::max(0, info.nSavedWidth));
        int k = GetVisibleCount() - 1;
        if (k >= column) k = column;
        order = MoveInOrder(order, column, k);
    } else {
        resizeSection(column, 0);
    }
    SetColumnOrderVisibleFirst(int(order.size()), order.data());
}

bool CHeaderCtrlEx::SetColumnOrderVisibleFirst(int count, const int* order)
{
    const std::vector<int> given(order, order + std::max(0, count));
    const bool done = SetOrderArray(VisibleFirstOrder(given, VisibleFlags()));
    if (parentWidget()) parentWidget()->update();
    return done;
}

int CHeaderCtrlEx::GetVisibleCount() const
{
    int visible = 0;
    for (int i = 0; i < count(); ++i) visible += IsColumnVisible(i) ? 1 : 0;
    return visible;
}

std::vector<int> CHeaderCtrlEx::OrderArray() const
{
    std::vector<int> order(static_cast<size_t>(count()));
    for (int v = 0; v < count(); ++v) order[size_t(v)] = logicalIndex(v);
    return order;
}

bool CHeaderCtrlEx::SetOrderArray(const std::vector<int>& order)
{
    if (int(order.size()) != count()) return false;
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count(); ++i)
        if (sorted[size_t(i)] != i) return false;
    m_bReordering = true;
    for (int v = 0; v < count(); ++v) moveSection(visualIndex(order[size_t(v)]), v);
    m_bReordering = false;
    return true;
}

CHeaderCtrlEx::HitTest CHeaderCtrlEx::HitTestAt(const QPoint& pos) const
{
    const int margin =
        std::max(2, style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this));
    const int x = pos.x();
    // The rightmost column with a width whose right edge lies within the grip margin.
    for (int v = count() - 1; v >= 0; --v) {
        const int c = logicalIndex(v);
        if (sectionSize(c) <= 0) continue;
        const int right = sectionViewportPosition(c) + sectionSize(c);
        if (std::abs(x - right) > margin) continue;
        if (x >= right && v + 1 < count() && sectionSize(logicalIndex(v + 1)) == 0)
            return {Hit::OnDividerOpen, logicalIndex(v + 1)};
        return {Hit::OnDivider, c};
    }
    if (count() > 0 && x >= 0 && x <= margin && sectionSize(logicalIndex(0)) == 0)
        return {Hit::OnDividerOpen, logicalIndex(0)};
    const int item = logicalIndexAt(pos);
    return item >= 0 ? HitTest{Hit::OnItem, item} : HitTest{};
}

int CHeaderCtrlEx::TrackTarget(const HitTest& hit) const
{
    if (hit.hit == Hit::OnDivider) return hit.column;
    if (hit.hit == Hit::OnDividerOpen)
        return VisibleAtOrLeft(OrderArray(), VisibleFlags(), hit.column);
    return -1;
}

void CHeaderCtrlEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int tracked = TrackTarget(HitTestAt(event->position().toPoint()));
        if (tracked >= 0) {
            m_nTrackedColumn = tracked;
            m_start = m_current = event->position().toPoint();
            m_nStartWidth = sectionSize(tracked);
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void CHeaderCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_nTrackedColumn >= 0) {
        // Contents follow the mouse at once; never a negative width.
        m_current = pos;
        resizeSection(m_nTrackedColumn, std::max(0, pos.x() + m_nStartWidth - m_start.x()));
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
    UpdateCursor(pos);
}

void CHeaderCtrlEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_nTrackedColumn >= 0 && event->button() == Qt::LeftButton) {
        m_release = event->position().toPoint();
        resizeSection(m_nTrackedColumn, std::max(0, m_release.x() + m_nStartWidth - m_start.x()));
        m_nTrackedColumn = -1;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void CHeaderCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    const HitTest hit = HitTestAt(event->position().toPoint());
    if (hit.hit == Hit::OnDividerOpen) {
        const int left = TrackTarget(hit);
        if (left >= 0 && sectionSize(left) > 0) emit dividerDoubleClicked(hit.column);
        event->accept();
        return;
    }
    if (hit.hit == Hit::OnDivider) {
        emit dividerDoubleClicked(hit.column);
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

bool CHeaderCtrlEx::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        CaptureLost();
    return QHeaderView::event(event);
}

void CHeaderCtrlEx::CaptureLost()
{
    if (m_nTrackedColumn < 0) return;
    // With the contents following the drag, a lost drag puts the width back.
    resizeSection(m_nTrackedColumn, m_nStartWidth);
    m_nTrackedColumn = -1;
}

void CHeaderCtrlEx::UpdateCursor(const QPoint& pos)
{
    const HitTest hit = HitTestAt(pos);
    if (hit.hit == Hit::OnDivider) {
        viewport()->setCursor(DividerCursor(661));
    } else if (hit.hit == Hit::OnDividerOpen) {
        const int left = TrackTarget(hit);
        viewport()->setCursor(DividerCursor(left >= 0 && sectionSize(left) > 0 ? 661 : 662));
    } else {
        viewport()->unsetCursor();
    }
}

namespace {

// A 19 x 19 cursor: a vertical bar (two with a gap, or one solid) and arrows to both sides,
// black with a white outline so it shows on any header colour.
QPixmap DividerPixmap(bool gap)
{
    QPixmap pixmap(19, 19);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const auto draw = [&](const QPen& pen) {
        p.setPen(pen);
        if (gap) {
            p.drawLine(7, 2, 7, 16);
            p.drawLine(11, 2, 11, 16);
        } else {
            p.drawLine(9, 2, 9, 16);
        }
        p.drawLine(1, 9, 17, 9);
        p.drawLine(1, 9, 4, 6);
        p.drawLine(1, 9, 4, 12);
        p.drawLine(17, 9, 14, 6);
        p.drawLine(17, 9, 14, 12);
    };
    draw(QPen(Qt::white, 3));
    draw(QPen(Qt::black, 1));
    return pixmap;
}

}  // namespace

QCursor CHeaderCtrlEx::DividerCursor(int id)
{
    return QCursor(DividerPixmap(id == 661), 9, 9);
}
