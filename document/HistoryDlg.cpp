// document/HistoryDlg.cpp — the fast-edit history window (see HistoryDlg.h).
#include "HistoryDlg.h"

#include "WavorDoc.h"

#include "engine/ShellServices.h"
#include "platform/messages/MessageBox.h"
#include "platform/profile/Profile.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>

CHistoryDlg* g_pHistoryDlg = nullptr;

namespace {

constexpr int kHistoryListId = 1402;
const QColor kHistoryLaterBackground(192, 192, 192);

QColor HistoryColour(const char* value, COLORREF fallback)
{
    const auto c = COLORREF(GetProfileInt(kSectionWavor, QLatin1String(value), int(fallback)));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace

CHistoryDlg::CHistoryDlg(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Fast-Edit History"));
    setObjectName(QStringLiteral("historyDlg"));
    m_list->setObjectName(QString::number(kHistoryListId));
    m_list->move(2, 2);
    resize(189, 244);  // 126 x 150 dialog units
    m_position.m_bRememberSize = true;
    m_position.Restore(this, QLatin1String(kSection));
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { OnSelectionChange(row); });
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnDoubleClick(m_list->row(item)); });
    g_pHistoryList = this;
}

CHistoryDlg::~CHistoryDlg()
{
    if (g_pHistoryList == this) g_pHistoryList = nullptr;
    if (g_pHistoryDlg == this) g_pHistoryDlg = nullptr;
}

void CHistoryDlg::ClearEntries()
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
}

void CHistoryDlg::AddEntry(const QString& text)
{
    const QSignalBlocker quiet(m_list);
    auto* item = new QListWidgetItem(text, m_list);
    item->setForeground(palette().color(QPalette::WindowText));
    item->setBackground(palette().color(QPalette::Base));
}

void CHistoryDlg::SelectEntry(int index)
{
    const QSignalBlocker quiet(m_list);
    const QColor waveform = HistoryColour("WfmColor", 0x800000);
    const QColor current = HistoryColour("FgColor", 0x44FFFF);
    const int top = m_list->indexAt(QPoint(0, 0)).row();
    m_list->setCurrentRow(index);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setForeground(waveform);
        const QColor background = i <= index ? current : kHistoryLaterBackground;
        if (item->background().color() != background) item->setBackground(background);
    }
    if (top >= 0 && top < m_list->count())
        m_list->scrollToItem(m_list->item(top), QAbstractItemView::PositionAtTop);
}

void CHistoryDlg::OnSelectionChange(int row)
{
    if (row < 0) return;
    SelectEntry(row);
    if (CWavorDoc* doc = GetActiveWaveDoc())
        doc->SelectEditLevel(row);
    else
        ClearEntries();
}

void CHistoryDlg::OnDoubleClick(int row)
{
    CWavorDoc* doc = GetActiveWaveDoc();
    if (!doc) return ClearEntries();
    if (row < 0 || row >= m_list->count()) return;
    const QString text = m_list->item(row)->text();
    if (ShowMessage(QStringLiteral("Are You Sure?  Click Yes to delete all recent edits, up to an "
                                   "including this one: %1")
                        .arg(text),
                    Msg::YesNo) == Msg::IdYes)
        doc->DiscardEditsFrom(row);
}

void CHistoryDlg::OnDelete()
{
    CWavorDoc* doc = GetActiveWaveDoc();
    const int row = m_list->currentRow();
    if (doc && row >= 0) doc->DiscardEditsFrom(row);
}

void CHistoryDlg::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    m_position.Save(this);
}

void CHistoryDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_list->setGeometry(2, 2, std::max(width() - 4, 0), std::max(height() - 4, 0));
    m_position.Save(this);
}

void CHistoryDlg::closeEvent(QCloseEvent* event)
{
    m_position.MarkClosed();
    if (g_pHistoryList == this) g_pHistoryList = nullptr;
    QDialog::closeEvent(event);
}

void CHistoryDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setTitle(QStringLiteral("History"));
    menu.addAction(QStringLiteral("Delete"), this, [this] { OnDelete(); });
    menu.exec(event->globalPos());
}
