// document/HistoryDlg.cpp — the fast-edit history window (see HistoryDlg.h).
#include "HistoryDlg.h"

#include "WavorDoc.h"

#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "platform/controls/DrawTextFlags.h"
#include "platform/controls/ListBoxEBX.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

CHistoryDlg* g_pHistoryDlg = nullptr;

namespace {

constexpr int kHistoryListId = 1402;
constexpr int kLaterBackground = 0xC0C0C0;  // light grey, RGB 192, 192, 192
// The widest line the cut list writes in everyday use: the longest kind text and two times
// of an hour or more.
const char* const kWidestLine = "Paste Over, 00:00:00.0000-00:00:00.0000";
constexpr int kTitleButtons = 4;  // room for the title bar's own buttons, in button widths
constexpr int kDefaultRows = 12;

}  // namespace

CHistoryDlg::CHistoryDlg(QWidget* parent) : QDialog(parent), m_list(new CListBoxEBX(this))
{
    setWindowTitle(QStringLiteral("Fast-Edit History"));
    setObjectName(QStringLiteral("historyDlg"));
    m_list->setObjectName(QString::number(kHistoryListId));
    m_list->move(2, 2);
    resize(DefaultSize());
    m_position.m_bRememberSize = true;
    m_position.Restore(this, QLatin1String(kSection));
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row) { OnSelectionChange(row); });
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnDoubleClick(m_list->row(item)); });
    g_pHistoryList = this;
    m_colours = std::make_unique<SettingWatch>([this] {
        if (m_list->currentRow() >= 0) SelectEntry(m_list->currentRow());
    });
    m_colours->Watch(settings::kWfmColor, settings::kFgColor);
}

CHistoryDlg::~CHistoryDlg()
{
    m_colours.reset();
    if (g_pHistoryList == this) g_pHistoryList = nullptr;
    if (g_pHistoryDlg == this) g_pHistoryDlg = nullptr;
}

void CHistoryDlg::ClearEntries()
{
    const QSignalBlocker quiet(m_list);
    m_list->DeleteAllItems();
}

QSize CHistoryDlg::DefaultSize() const
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = 2 * m_list->frameWidth();
    const int line = m_list->fontMetrics().horizontalAdvance(QLatin1String(kWidestLine));
    const int title = fontMetrics().horizontalAdvance(windowTitle()) +
                      kTitleButtons * style()->pixelMetric(QStyle::PM_TitleBarButtonSize);
    // The list keeps 2 pixels on each side; each line 3 pixels inside its row.
    const int width = std::max(line + 2 * 3 + scrollBar + frame, title) + 4;
    const int height = kDefaultRows * m_list->MeasuredItemHeight() + frame + 4;
    return {width, height};
}

void CHistoryDlg::AddEntry(const QString& text)
{
    const QSignalBlocker quiet(m_list);
    m_list->AddItem(text, kLbEbxSystemColor, kLbEbxSystemColor, 0, DrawText::kVCenter, 1, 0);
}

void CHistoryDlg::SelectEntry(int index)
{
    const QSignalBlocker quiet(m_list);
    // The waveform display's own colours: its waveform on its highlight.
    const int waveform = int(settings::kWfmColor.Read());
    const int current = int(settings::kFgColor.Read());
    const int top = m_list->indexAt(QPoint(0, 0)).row();
    m_list->setCurrentRow(index);
    for (int i = 0; i < m_list->count(); ++i) {
        const LBEBXITEMINFO* record = m_list->GetItemRecord(i);
        if (!record) continue;
        m_list->SetItemTextColor(waveform, i);
        const int background = i <= index ? current : kLaterBackground;
        if (record->backColor != background) m_list->SetItemBkColor(background, i);
    }
    if (top >= 0 && top < m_list->count())
        m_list->scrollToItem(m_list->item(top), QAbstractItemView::PositionAtTop);
}

void CHistoryDlg::OnSelectionChange(int row)
{
    if (row < 0) return;
    SelectEntry(row);
    if (CWavorDoc* doc = GetActiveWaveDoc())
        doc->FastEdit().SelectEditLevel(row);
    else
        ClearEntries();
}

void CHistoryDlg::OnDoubleClick(int row)
{
    CWavorDoc* doc = GetActiveWaveDoc();
    if (!doc) return ClearEntries();
    if (row < 0 || row >= m_list->count()) return;
    const QString text = m_list->item(row)->text();
    if (ShowMessage(LoadStringId(kStringAskDeleteRecentEdits).arg(text), Msg::YesNo) == Msg::IdYes)
        doc->FastEdit().DiscardEditsFrom(row);
}

void CHistoryDlg::OnDelete()
{
    CWavorDoc* doc = GetActiveWaveDoc();
    const int row = m_list->currentRow();
    if (doc && row >= 0) doc->FastEdit().DiscardEditsFrom(row);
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
