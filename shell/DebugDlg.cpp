// shell/DebugDlg.cpp — the log is a plain-text edit without wrapping; the window deletes itself
// when closed, and its destructor withdraws the trace sink (waiting for a call in progress)
// before the object goes, so no thread posts to a dead window.
#include "DebugDlg.h"

#include "engine/DebugTrace.h"
#include "platform/ui/DialogUnits.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

CDebugDlg* g_pDebugDlg = nullptr;

namespace {

// Size of the window in dialog units.
constexpr int kWidthUnits = 306;
constexpr int kHeightUnits = 240;
constexpr int kEdgeGap = 5;  // pixels between the log and the right and bottom edges

}  // namespace

CDebugDlg::CDebugDlg(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Debug Window"));

    m_edit = new QPlainTextEdit(this);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_copy = new QPushButton(QStringLiteral("Copy"), this);
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_copy->setAutoDefault(false);
    m_clear->setAutoDefault(false);
    connect(m_copy, &QPushButton::clicked, this, &CDebugDlg::OnCopy);
    connect(m_clear, &QPushButton::clicked, this, &CDebugDlg::OnClear);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_clear);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), margins.top(), kEdgeGap, kEdgeGap);
    layout->addLayout(buttons);
    layout->addWidget(m_edit, 1);
    resize(DialogUnitsToPixels(fontMetrics(), kWidthUnits, kHeightUnits));

    // Queued even on the GUI thread: the sink runs under the trace lock, so it only posts.
    // A line still queued when the window is deleted is dropped with it.
    // The destructor removes the sink before the object goes, so `this` is alive in it.
    SetDebugTraceSink(this, [this](const QString& line) {
        QMetaObject::invokeMethod(
            this, [this, line] { AddText(line); }, Qt::QueuedConnection);
    });
}

CDebugDlg::~CDebugDlg()
{
    RemoveDebugTraceSink(this);
    if (g_pDebugDlg == this) g_pDebugDlg = nullptr;
}

void CDebugDlg::ToggleDebugWindow(QWidget* mainFrame)
{
    if (g_pDebugDlg) {
        // A window the user has just closed is only waiting for deletion: replace it.
        const bool wasOpen = g_pDebugDlg->isVisible();
        delete g_pDebugDlg;
        if (wasOpen) return;
    }
    g_pDebugDlg = new CDebugDlg(mainFrame);
    g_pDebugDlg->show();
}

void CDebugDlg::AddText(QString text)
{
    if (!m_edit || !m_edit->isVisible()) return;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor end(m_edit->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    QScrollBar* bar = m_edit->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void CDebugDlg::OnCopy()
{
    m_edit->copy();
}

void CDebugDlg::OnClear()
{
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    const int end = cursor.position();
    cursor.setPosition(0);
    cursor.setPosition(std::min(kClearChars, end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}
