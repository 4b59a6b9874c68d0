// document/OvVideoView.h — COVVideoView, the form view of a video document: the picture fitted
// into its frame, a position slider (0..1000) that follows playback and shows the marked span,
// buttons that mark and go to the span's start and end, and Extract Audio, which writes the
// span's sound to a wave file and opens it. The video keys (Space, Home, End, the arrows with
// and without Shift, Page Up and Page Down) are the view's own while it has the focus.
#pragma once
#include "platform/ui/MessageTarget.h"
#include "platform/ui/UiView.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

class COvVideoDoc;
class QFrame;
class QPushButton;
class QSlider;
class QTimer;

class COVVideoView : public UiView, public MessageTarget {
public:
    // Control ids of the form.
    enum ControlId : int {
        kVideoFrame = 3593,
        kPositionSlider = 1703,
        kSetStart = 3594,
        kSetEnd = 3595,
        kGoToStart = 3596,
        kGoToEnd = 3597,
        kExtractAudio = 3598,
    };

    explicit COVVideoView(COvVideoDoc* document, QWidget* parent = nullptr);
    ~COVVideoView() override;

    COvVideoDoc* GetDocument() const;

    // UiView
    void OnInitialUpdate() override;
    // The cursor window, when open, shows this view's span once it is active.
    void OnActivateView(bool activate, UiView* activated, UiView* deactivated) override;

    // Texts of the status panes and the cursor window.
    double GetFrameRate();
    QString GetVideoSizeText() const;
    QString GetSpanText() const;
    QString GetCurrentTimeText() const;
    QStringList GetSelectionTexts() const;  // start, end, span

    // A time of 100 ns units as the view writes it: "--:--:--:--" below 0, "%6.1fms" below a
    // second, else "MM:SS.ffff" or "HH:MM:SS.ffff" from an hour on.
    static QString TimeText(int64_t time);
    // The command of a video key; 0 for other keys.
    static unsigned CommandForKey(int key, Qt::KeyboardModifiers modifiers);

    int64_t StartPoint() const { return m_startPoint; }
    int64_t EndPoint() const { return m_endPoint; }
    QSlider* PositionSlider() const { return m_slider; }
    QWidget* Control(int id) const;

    void OnExtractAudio();
    // Timer 91: the slider follows playback unless the user holds it.
    void FollowPlayback();
    // The marked span as the slider shows it (per mille).
    std::pair<int, int> SliderSelection() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void RegisterCommands();
    void Layout(int cx, int cy);
    void PlaceVideo();
    void UpdateSliderSelection();

    bool m_bScaleVideo = false;
    bool m_bDefaultColors = true;
    int64_t m_endPoint = 1000;  // 100 ns units
    int64_t m_startPoint = 0;
    double m_frameRate = 0;  // frames per second, cached
    int m_videoWidth = 0, m_videoHeight = 0;
    QElapsedTimer m_frameRateTime;  // since the frame rate was read

    QFrame* m_frame = nullptr;
    QSlider* m_slider = nullptr;
    QPushButton* m_buttons[5] = {};  // in id order 3594 .. 3598
    QTimer* m_followTimer = nullptr;
};

// The active MDI child's view when it is a video view, else null.
COVVideoView* GetActiveVideoView();
