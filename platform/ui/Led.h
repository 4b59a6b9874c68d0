// platform/ui/Led.h — CLed, a 20 x 20 LED indicator (clip and activity lights of the filter
// dialogs, the level meter bar). It shows one cell of the LED strip (LedStrip.h): the cell at
// x = state x 20, y = colour row + shape row. Ping flashes it: lit now, dark again once the
// period has passed since the last Ping.
//
// Placement: in a client area at least 20 pixels wide and high the cell is centred (offsets
// (width - 20) / 2 and (height - 20) / 2); in a smaller one it starts at the top-left corner and
// is clipped. The LED paints no background: the parent's background shows around the lens.
#pragma once
#include <QTimer>
#include <QWidget>

class CLed : public QWidget {
    Q_OBJECT
public:
    // Colour rows and shape rows are pixel offsets into the strip; they add up to the cell's y.
    enum Color { kRed = 0, kGreen = 20, kYellow = 40, kBlue = 60 };
    enum Shape { kRound = 0, kSquare = 80 };
    enum State { kLit = 0, kDark = 1, kGrey = 2 };  // the strip column
    static constexpr int kFlashTimerId = 1;

    explicit CLed(QWidget* parent = nullptr);

    // Stores the three values and repaints. A cell outside the strip draws nothing.
    void SetLed(int color, int state, int shape);
    // SetLed with the stored colour and shape, lit when on, dark when off.
    void SetOnOff(bool on);
    // Lights the LED now and restarts the flash timer with the given period (ms); when the timer
    // fires the LED goes dark. A Ping during a flash extends it: the LED goes dark once, a full
    // period after the last Ping. Clip indicators use 2000 ms.
    void Ping(int milliseconds);
    // The timer handler: for the flash timer (kFlashTimerId) the LED goes dark, the timer stops
    // and the flash ends; other ids are ignored. Called by the flash timer; public so that a
    // test can fire it without waiting.
    void OnTimer(int timerId);

    int GetColor() const { return m_nColor; }
    int GetState() const { return m_nState; }
    int GetShape() const { return m_nShape; }
    bool IsFlashing() const { return m_bPingActive; }
    // The period of the running flash timer in ms; 0 when no flash is running.
    int FlashPeriod() const { return m_flashTimer.isActive() ? m_flashTimer.interval() : 0; }

    QSize sizeHint() const override { return QSize(m_nSize, m_nSize); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect CellSource() const;   // the cell in the strip; empty when outside it
    QPoint CellOrigin() const;  // where the cell goes in the client area

    int m_nColor = kRed;         // colour row, pixel offset 0..60
    int m_nState = kDark;        // strip column 0..2
    int m_nShape = kRound;       // shape row, pixel offset 0 or 80
    int m_nSize = 20;            // cell size, pixels
    bool m_bPingActive = false;  // a flash is running
    const QImage& m_strip;       // the shared LED strip
    QTimer m_flashTimer;         // single shot; fires OnTimer(kFlashTimerId)
};
