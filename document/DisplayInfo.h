// document/DisplayInfo.h — CDisplayInfo, the floating "Time Display" window: a black panel
// showing, in green, the play-cursor position of the active wave view's current pane in large
// digits and the start, stop and span of its selection below, in the pane's time format; with a
// video view active instead, that view's position and marked span as its time texts. It
// exists at most once (g_pDisplayInfo), keeps its place in section "DispWindow" ("LastXPos",
// "LastYPos") and remembers whether the user left it open ("LastState"). The panes refresh it
// when their cursor or selection changes. GUI thread only.
#pragma once
#include <QDialog>
#include <QRect>
#include <QFont>
#include <QString>

#include <array>

class CDisplayInfo final : public QDialog {
public:
    static constexpr const char* kSection = "DispWindow";
    static constexpr const char* kNoPosition = "--:--:--:--";

    explicit CDisplayInfo(QWidget* parent);
    ~CDisplayInfo() override;

    void UpdatePosition();
    void UpdateSelection();

    QString PositionText() const { return m_position; }
    QString StartText() const { return m_start; }
    QString StopText() const { return m_stop; }
    QString SpanText() const { return m_span; }
    const QFont& LargeFont() const { return m_large; }
    const QFont& SmallFont() const { return m_small; }
    // Where the texts go, each a line of its font high: the position at the top, then the start,
    // stop and span lines at the bottom, all kTextMargin pixels inside the window.
    std::array<QRect, 4> TextRects() const;
    static constexpr int kTextMargin = 4;

    // Where the window goes for a stored top-left corner: kept when x lies in [frame left,
    // frame right) and y in [frame top, frame bottom], else moved near the frame's right edge
    // (x) or below its caption (y).
    static QPoint PlaceWithin(QPoint stored, const QRect& frame, QSize window, int arrowWidth,
                              int captionHeight);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeFonts(int clientHeight);

    QFont m_large, m_small;
    QString m_position, m_start, m_stop, m_span;
    bool m_placed = false;
};

// The open cursor window, or null.
extern CDisplayInfo* g_pDisplayInfo;
// Refreshes the open cursor window's texts; nothing when it is closed.
void RefreshCursorWindowPosition();
void RefreshCursorWindowSelection();
