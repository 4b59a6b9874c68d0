// shell/StatusBarWithProgress.cpp
#include "StatusBarWithProgress.h"

#include "platform/messages/StringTable.h"
#include "platform/ui/SubclassControl.h"
#include "platform/messages/StringIds.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace {

// Extends a status bar with indicator panes and with a progress bar and cancel button that float
// over the message pane. Index 0 is the message and higher indices are the indicators in the order
// they were added. ShowProgress shows or hides the two controls together, and LayoutControls
// places them right after the message text, on showing and on each resize while shown.
constexpr int kIndicatorMarginPx = 8;

}  // namespace

CStatusBarWithProgress::CStatusBarWithProgress(QWidget* parent, int progressWidth)
    : QStatusBar(parent),
      m_messagePane(new QLabel(LoadStringId(kStringReady), this)),
      m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(LoadStringId(kStringCancel), this)),
      m_progressWidth(progressWidth)
{
    addWidget(m_messagePane, 1);

    // The two controls float over pane 0; the bar's layout does not manage them.
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    // Only a starting geometry; LayoutControls sets the real one when the controls are shown.
    m_progress->setGeometry(0, 0, m_progressWidth, 10);
    m_progress->hide();
    SetControlId(m_progress, kProgressControlId);
    // Clicking the button leaves the keyboard focus where it was.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->hide();
    SetControlId(m_cancel, kCancelButtonId);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel) m_onCancel();
    });
}

CStatusBarWithProgress::~CStatusBarWithProgress() = default;

QLabel* CStatusBarWithProgress::AddIndicator(unsigned id, const QString& initialText)
{
    auto* pane = new QLabel(initialText, this);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The initial text fixes the minimum width, so a shorter text set later does not shrink the
    // pane.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(initialText) + kIndicatorMarginPx);
    addPermanentWidget(pane);
    m_indicators.emplace_back(id, pane);
    return pane;
}

QLabel* CStatusBarWithProgress::Pane(int index) const
{
    if (index == 0) return m_messagePane;
    // Indicators count from 1, so with three of them index 3 is valid and 4 gives null.
    if (index < 0 || index > static_cast<int>(m_indicators.size())) return nullptr;
    return m_indicators[static_cast<size_t>(index - 1)].second;
}

QLabel* CStatusBarWithProgress::PaneById(unsigned id) const
{
    // The message pane has no id and cannot be found here. If an id was added twice, the first
    // pane wins.
    for (const auto& [paneId, pane] : m_indicators)
        if (paneId == id) return pane;
    return nullptr;
}

void CStatusBarWithProgress::SetPaneText(int index, const QString& text)
{
    if (QLabel* pane = Pane(index)) pane->setText(text);
}

QString CStatusBarWithProgress::PaneText(int index) const
{
    const QLabel* pane = Pane(index);
    return pane ? pane->text() : QString();
}

void CStatusBarWithProgress::SetRange(int low, int high)
{
    m_progress->setRange(low, high);
}

void CStatusBarWithProgress::SetPos(int pos)
{
    // QProgressBar ignores a value outside its range, so it is clamped first: 120 in 0..100 shows
    // 100.
    m_progress->setValue(qBound(m_progress->minimum(), pos, m_progress->maximum()));
}

bool CStatusBarWithProgress::ShowProgress(bool show)
{
    // The earlier state is returned so that a caller can restore it.
    const bool previous = m_shown;
    if (show == m_shown) return previous;
    m_progress->setVisible(show);
    m_cancel->setVisible(show);
    m_shown = show;
    if (show) {
        LayoutControls();
        // Draws at once, even if the caller stays busy and does not return to the event loop.
        repaint();
    }
    return previous;
}

void CStatusBarWithProgress::resizeEvent(QResizeEvent* event)
{
    // The base class lays out the panes first; LayoutControls then reads the message pane's new
    // geometry.
    QStatusBar::resizeEvent(event);
    if (m_shown) LayoutControls();
}

void CStatusBarWithProgress::LayoutControls()
{
    const QRect pane = m_messagePane->geometry();
    const QFontMetrics metrics(font());
    // Measured from the text as it is now, so set the message before showing the progress.
    const int textEnd = pane.left() + m_messagePane->contentsRect().left() +
                        metrics.horizontalAdvance(m_messagePane->text());
    const int top = pane.top() + 1;
    const int height = qMax(1, pane.height() - 2);

    m_progress->setGeometry(textEnd + kProgressGapPx, top, m_progressWidth, height);
    m_cancel->setFont(font());
    const QString cancelText = QLatin1Char(' ') + LoadStringId(kStringCancel) + QLatin1Char(' ');
    // right() is the last pixel inside the bar, so adding 1 puts the button flush against it.
    m_cancel->setGeometry(m_progress->geometry().right() + 1, top,
                          metrics.horizontalAdvance(cancelText) + kCancelExtraPx, height);
    // Both overlap the message pane, their sibling, and must lie above it to be seen and clicked.
    m_progress->raise();
    m_cancel->raise();
}
