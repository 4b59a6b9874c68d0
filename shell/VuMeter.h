// shell/VuMeter.h — CVuMeter, the stereo peak meter bar the main frame docks at its side (bar
// 33055). The transport hands it the left and right peaks of every block it plays
// (CMeterSink); the bar draws two vertical bars from a lit and an unlit picture, a white falling
// peak line and a green held-maximum line per channel, a scale of labels between the bars, and
// flashes its clip LED for two seconds when a bar passes 99 % of its height. "Reset" clears the
// held values. Levels are 24-bit peaks against g_nFullScale. GUI thread only: the transport
// delivers its calls there.
#pragma once
#include "MeterBarSetup.h"
#include "engine/TransportServices.h"
#include "platform/ui/Led.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QFrame;
class QPainter;
class QPushButton;

class CVuMeter final : public QWidget, public CMeterSink, public IMeterBarControls {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 500;
    static constexpr int kLitBitmapId = 283;
    static constexpr int kUnlitBitmapId = 290;
    static constexpr int kBackgroundBitmapId = 653;
    static constexpr int kClipFlashMs = 2000;
    static constexpr int kResetRate = 44100;  // Hz: the rate of the calls without a block

    // logScale: the "VuScale" setting; defaultColors: "DefaultColors" (no patterned background).
    explicit CVuMeter(bool logScale, bool defaultColors, QWidget* parent = nullptr);
    ~CVuMeter() override;

    // CMeterSink
    void Reset() override;
    void SetLevels(int left, int right, int sampleRate, int flags) override;
    void Repaint() override;

    // IMeterBarControls
    void SetLevelControlIds(int leftId, int rightId) override;
    QWidget* FindControl(int controlId) override;
    void AttachLed(CLed* led) override;
    void AttachResetButton(CxShadeButton* button) override;

    // The "VuScale" setting changed: 1 decibels, 0 linear; redraws the bar.
    void SetScale(int logScale);

    int LevelLeft() const { return m_levelLeft; }
    int LevelRight() const { return m_levelRight; }
    int MaxLeft() const { return m_maxLeft; }
    int MaxRight() const { return m_maxRight; }
    int PeakLeft() const { return m_peakLeft; }
    int PeakRight() const { return m_peakRight; }
    double Decay() const { return m_decay; }
    bool LogScale() const { return m_logScale; }
    CLed* Led() const { return m_led; }
    // The bar rectangles (each bar control shrunk by 2 pixels); empty while the ids are unset.
    QRect BarRect(bool right) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawBar(QPainter& p, const QRect& bar, int level) const;
    void DrawPeakLines(QPainter& p) const;
    void DrawLabels(QPainter& p) const;
    double Fraction(int value) const;

    int m_leftBarId = 0, m_rightBarId = 0;  // 0 until the main frame sets them
    int m_levelLeft = 0, m_levelRight = 0;  // the last peaks, 24-bit scale
    int m_maxLeft = 0, m_maxRight = 0;      // held maxima since the last reset
    int m_peakLeft = 0, m_peakRight = 0;    // falling peaks
    double m_decay = 0.0;                   // the last decay factor used
    bool m_logScale = false;
    bool m_defaultColors = true;
    QImage m_lit, m_unlit, m_background;
    QFrame* m_leftBar = nullptr;
    QFrame* m_rightBar = nullptr;
    QPointer<QWidget> m_reset;
    QPointer<CLed> m_led;
};

// The meter bar of the main frame, or null.
extern CVuMeter* g_pVuMeter;

class CMainFrame;
// Builds the meter bar in the frame's meter-bar host, installs it as the transport's meter sink
// and as the frame's Reset hook, and stores it in g_pVuMeter. The bar uninstalls itself when it
// is destroyed with the frame.
CVuMeter* InstallVuMeter(CMainFrame& frame);
