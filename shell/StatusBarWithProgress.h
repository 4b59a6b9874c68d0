// shell/StatusBarWithProgress.h — the main frame's status bar: pane 0 for messages, fixed-width
// indicator panes after it, and a progress indicator with a Cancel button that, while shown,
// sit right after the text of pane 0 (10 pixels after its end), so a longer message pushes
// them to the right. They are laid out when shown and on every resize while shown.
// The Cancel button only calls the handler the owner sets (the main frame routes command 17235).
#pragma once
#include <QStatusBar>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

class CStatusBarWithProgress final : public QStatusBar {
public:
    static constexpr int kProgressControlId = 17234;
    static constexpr int kCancelButtonId = 17235;
    static constexpr int kProgressGapPx = 10;  // after the end of pane 0's text
    static constexpr int kCancelExtraPx = 5;   // beyond the measured " Cancel "

    // progressWidth: width of the progress indicator in pixels.
    explicit CStatusBarWithProgress(QWidget* parent = nullptr, int progressWidth = 100);
    ~CStatusBarWithProgress() override;

    // Adds an indicator pane after the others, as wide as its initial text; returns its label.
    QLabel* AddIndicator(unsigned id, const QString& initialText);
    // Pane 0 is the message pane; 1.. the indicators in the order added. Null when out of range.
    QLabel* Pane(int index) const;
    QLabel* PaneById(unsigned id) const;
    int PaneCount() const { return 1 + static_cast<int>(m_indicators.size()); }
    void SetPaneText(int index, const QString& text);
    QString PaneText(int index) const;

    // The range and position of the progress indicator.
    void SetRange(int low, int high);
    void SetPos(int pos);
    // Shows or hides the progress indicator and the Cancel button; returns the previous state.
    bool ShowProgress(bool show);
    bool IsProgressShown() const { return m_shown; }

    void SetCancelHandler(std::function<void()> handler) { m_onCancel = std::move(handler); }

    QProgressBar* ProgressControl() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }
    int ProgressWidth() const { return m_progressWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the indicator and the button after pane 0's current text.
    void LayoutControls();

    QLabel* m_messagePane;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    std::vector<std::pair<unsigned, QLabel*>> m_indicators;
    std::function<void()> m_onCancel;
    int m_progressWidth;
    bool m_shown = false;
};
