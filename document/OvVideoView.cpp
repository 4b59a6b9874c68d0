// document/OvVideoView.cpp — the video view's form, layout, painting, keys, slider and the
// Extract Audio command.
#include "OvVideoView.h"

#include "DisplayInfo.h"
#include "DocumentCommandIds.h"
#include "DocumentServices.h"
#include "OvVideoDoc.h"
#include "engine/PathHelpers.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/WaveBuffer.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/controls/SkinImages.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/UiMainFrame.h"
#include "platform/ui/WindowMessageIds.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kFollowPeriodMs = 200;  // timer 91
constexpr int kBackgroundBitmapId = 287;

// Whether the video is scaled to the view; only written: every view starts scaled.
constexpr BoolKey kScaleVideo{"Video", "ScaleVideo", true};

// clang-format off
struct KeyCommand { int key; Qt::KeyboardModifiers modifiers; unsigned id; };
const KeyCommand kVideoKeys[] = {
    {Qt::Key_Space,    Qt::NoModifier,    DocCmd::kPlayStopKey},
    {Qt::Key_Home,     Qt::NoModifier,    DocCmd::kRewindFile},
    {Qt::Key_End,      Qt::NoModifier,    DocCmd::kGotoEnd},
    {Qt::Key_Left,     Qt::ShiftModifier, DocCmd::kSkipBack},
    {Qt::Key_Right,    Qt::ShiftModifier, DocCmd::kFastForward},
    {Qt::Key_Left,     Qt::NoModifier,    DocCmd::kPageLeft},
    {Qt::Key_Right,    Qt::NoModifier,    DocCmd::kPageRight},
    {Qt::Key_PageUp,   Qt::NoModifier,    DocCmd::kPrevPane},
    {Qt::Key_PageDown, Qt::NoModifier,    DocCmd::kNextPane},
};
const char* const kButtonTexts[] = {
    "Set Start Pt", "Set End Point", "Go To Start", "Go to to End ", "Extract Audio"};
// clang-format on

// The slider of the form: a trackbar that also shows the marked span (its selection).
class SpanSlider : public QSlider {
public:
    explicit SpanSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}
    void SetSelection(int start, int end)
    {
        m_selStart = start;
        m_selEnd = end;
        update();
    }
    std::pair<int, int> Selection() const { return {m_selStart, m_selEnd}; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QSlider::paintEvent(event);
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const auto x = [&](int value) {
            return groove.left() +
                   QStyle::sliderPositionFromValue(minimum(), maximum(), value, groove.width());
        };
        QPainter p(this);
        p.fillRect(QRect(QPoint(x(m_selStart), groove.bottom() + 1),
                         QPoint(x(m_selEnd), groove.bottom() + 3)),
                   palette().highlight());
    }

private:
    int m_selStart = 0, m_selEnd = 1000;
};

}  // namespace

COVVideoView::COVVideoView(COvVideoDoc* document, QWidget* parent)
    : UiView(document, parent), MessageTarget(this)
{
    setFocusPolicy(Qt::StrongFocus);
    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frame->setGeometry(10, 10, 320, 240);
    m_slider = new SpanSlider(this);
    m_slider->setRange(0, 1000);
    m_slider->setTickInterval(20);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = new QPushButton(QString::fromLatin1(kButtonTexts[i]), this);
        m_buttons[i]->setFocusPolicy(Qt::NoFocus);
        m_buttons[i]->resize(m_buttons[i]->sizeHint());
    }
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(kFollowPeriodMs);
    m_frameRateTime.start();
    resize(400, 360);

    connect(m_followTimer, &QTimer::timeout, this, [this] { FollowPlayback(); });
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { GetDocument()->seekPerMille(m_slider->value()); });
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        // A click beside the handle: the slider moves after this signal; seek to where it went.
        if (action == QAbstractSlider::SliderMove) return;
        QTimer::singleShot(0, this, [this] {
            if (GetDocument()) GetDocument()->seekPerMille(m_slider->value());
        });
    });
    for (int i = 0; i < 5; ++i)
        connect(m_buttons[i], &QPushButton::clicked, this,
                [this, id = unsigned(kSetStart + i)] { OnCmdMsg(id, CmdMsg::Command, nullptr); });
    OnMessage(Wm::kGraphEvent, [this](const WindowMessage&) {
        if (COvVideoDoc* doc = GetDocument())
            if (doc->getGraphEvent() == VideoPlayback::kEventComplete) doc->stop();
        return qintptr(0);
    });
    RegisterCommands();
}

COVVideoView::~COVVideoView()
{
    m_followTimer->stop();
    if (COvVideoDoc* doc = GetDocument()) doc->releaseGraph();
}

COvVideoDoc* COVVideoView::GetDocument() const
{
    return dynamic_cast<COvVideoDoc*>(Document());
}

QWidget* COVVideoView::Control(int id) const
{
    if (id == kVideoFrame) return m_frame;
    if (id == kPositionSlider) return m_slider;
    if (id >= kSetStart && id <= kExtractAudio) return m_buttons[id - kSetStart];
    return nullptr;
}

void COVVideoView::RegisterCommands()
{
    OnCommand(kSetStart, [this] {
        const int64_t at = GetDocument()->getCurrentPosition();
        m_startPoint = at == -1 ? 0 : at;
        UpdateSliderSelection();
        RefreshCursorWindowSelection();
    });
    OnCommand(kSetEnd, [this] {
        const int64_t at = GetDocument()->getCurrentPosition();
        m_endPoint = at == -1 ? GetDocument()->getDuration() : at;
        UpdateSliderSelection();
        RefreshCursorWindowSelection();
    });
    OnCommand(kGoToStart, [this] {
        GetDocument()->seekTo(m_startPoint);
        RefreshCursorWindowSelection();
    });
    OnCommand(kGoToEnd, [this] {
        GetDocument()->seekTo(m_endPoint);
        RefreshCursorWindowSelection();
    });
    OnCommand(kExtractAudio, [this] { OnExtractAudio(); });
    OnCommand(DocCmd::kExtractAudio, [this] { OnExtractAudio(); });
    OnCommand(DocCmd::kScaleVideo, [this] {
        m_bScaleVideo = !m_bScaleVideo;
        kScaleVideo.Write(m_bScaleVideo);
        PlaceVideo();
    });
}

void COVVideoView::OnInitialUpdate()
{
    UiView::OnInitialUpdate();
    COvVideoDoc* doc = GetDocument();
    m_followTimer->start();
    m_bScaleVideo = true;
    m_bDefaultColors = settings::kDefaultColors.Read();
    m_slider->setRange(0, 1000);
    static_cast<SpanSlider*>(m_slider)->SetSelection(0, 1000);
    m_startPoint = 0;
    m_endPoint = doc ? doc->getDuration() : 1000;
    m_frameRate = doc ? doc->getFrameRate() : 0;
    m_frameRateTime.restart();
    if (doc) doc->getVideoSize(m_videoWidth, m_videoHeight);
    PlaceVideo();
    ShellSetStatusTextId(kStringReady);
}

// ---- texts ------------------------------------------------------------------------------------

QString COVVideoView::TimeText(int64_t time)
{
    const double t = double(time) * 1e-7;
    if (t < 0) return QStringLiteral("--:--:--:--");
    if (t < 1) return QString::asprintf("%6.1fms", t * 1000);
    const int64_t whole = int64_t(std::trunc(t));
    const int64_t seconds = whole % 60, minutes = whole / 60 % 60, hours = whole / 3600 % 24;
    const long fraction = long(std::trunc((t - double(whole)) * 10000));
    const QString span =
        whole >= 3600 ? QString::asprintf("%02lld:%02lld:%02lld", (long long)hours,
                                          (long long)minutes, (long long)seconds)
                      : QString::asprintf("%02lld:%02lld", (long long)minutes, (long long)seconds);
    return span + QString::asprintf(".%04ld", fraction);
}

double COVVideoView::GetFrameRate()
{
    if (m_frameRateTime.elapsed() > 1000 && GetDocument()) {
        m_frameRate = GetDocument()->getFrameRate();
        m_frameRateTime.restart();
    }
    return m_frameRate;
}

QString COVVideoView::GetVideoSizeText() const
{
    return QStringLiteral("%1x%2").arg(m_videoWidth).arg(m_videoHeight);
}

QString COVVideoView::GetSpanText() const
{
    return TimeText(m_endPoint - m_startPoint);
}

void COVVideoView::OnActivateView(bool activate, UiView* activated, UiView* deactivated)
{
    UiView::OnActivateView(activate, activated, deactivated);
    if (activate && activated == this) RefreshCursorWindowSelection();
}

QString COVVideoView::GetCurrentTimeText() const
{
    return TimeText(GetDocument() ? GetDocument()->getPosition() : 0);
}

QStringList COVVideoView::GetSelectionTexts() const
{
    return {TimeText(m_startPoint), TimeText(m_endPoint), GetSpanText()};
}

// ---- keys -------------------------------------------------------------------------------------

unsigned COVVideoView::CommandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers relevant =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    for (const KeyCommand& k : kVideoKeys)
        if (k.key == key && k.modifiers == relevant) return k.id;
    return 0;
}

bool COVVideoView::event(QEvent* event)
{
    // The video keys are the view's own, ahead of the frame's shortcuts for the same keys.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (CommandForKey(key->key(), key->modifiers()) != 0) {
            event->accept();
            return true;
        }
    }
    return UiView::event(event);
}

void COVVideoView::keyPressEvent(QKeyEvent* event)
{
    const unsigned id = CommandForKey(event->key(), event->modifiers());
    if (id == 0) {
        UiView::keyPressEvent(event);
        return;
    }
    OnCmdMsg(id, CmdMsg::Command, nullptr);
    event->accept();
}

// ---- layout and painting ------------------------------------------------------------------------

void COVVideoView::resizeEvent(QResizeEvent* event)
{
    UiView::resizeEvent(event);
    Layout(width(), height());
}

void COVVideoView::Layout(int cx, int cy)
{
    if (cx < 20 || cy < 20) return;
    const QSize button = m_buttons[0]->size();
    const int bw = button.width(), bh = button.height(), sh = m_slider->sizeHint().height();
    m_frame->setGeometry(QRect(QPoint(10, 10), QPoint(cx - 10 - 1, cy - 2 * bh - sh - 16 - 1)));
    const QRect frame = m_frame->geometry();
    m_slider->setGeometry(frame.left(), frame.bottom() + 1 + 4, frame.width(), sh);
    const int row1 = m_slider->geometry().bottom() + 1 + 4, row2 = row1 + bh + 4;
    for (QPushButton* b : m_buttons) b->resize(bw, bh);
    m_buttons[0]->move(10, row1);                                              // Set Start Pt
    m_buttons[1]->move(cx - 10 - bw, row1);                                    // Set End Point
    m_buttons[2]->move(10, row2);                                              // Go To Start
    m_buttons[3]->move(cx - 10 - bw, row2);                                    // Go to to End
    m_buttons[4]->move(m_slider->x() + m_slider->width() / 2 - bw / 2, row2);  // Extract Audio
    PlaceVideo();
}

void COVVideoView::PlaceVideo()
{
    COvVideoDoc* doc = GetDocument();
    if (!doc) return;
    const QRect r = m_frame->geometry();
    const VideoRect rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    doc->setRenderWindow(this, &rect);
    update();
}

void COVVideoView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    COvVideoDoc* doc = GetDocument();
    const VideoRect v = doc ? doc->getVideoRect() : VideoRect{};
    const QRect video(v.left, v.top, v.right - v.left, v.bottom - v.top);
    const QBrush background = m_bDefaultColors
                                  ? palette().button()
                                  : QBrush(QPixmap::fromImage(SkinBitmap(kBackgroundBitmapId)));
    // Four strips around the video: below, above, left and right of it.
    const QRect all = rect();
    p.fillRect(QRect(QPoint(all.left(), video.bottom() + 1), all.bottomRight()), background);
    p.fillRect(QRect(all.topLeft(), QPoint(all.right(), video.top() - 1)), background);
    p.fillRect(QRect(QPoint(all.left(), video.top()), QPoint(video.left() - 1, video.bottom())),
               background);
    p.fillRect(QRect(QPoint(video.right() + 1, video.top()), QPoint(all.right(), video.bottom())),
               background);
    if (doc) doc->paintVideo(p);
}

// ---- slider -----------------------------------------------------------------------------------

void COVVideoView::FollowPlayback()
{
    COvVideoDoc* doc = GetDocument();
    if (!doc || m_slider->isSliderDown()) return;  // the user holds it
    m_slider->setValue(doc->getPositionPerMille());
    RefreshCursorWindowPosition();
}

std::pair<int, int> COVVideoView::SliderSelection() const
{
    return static_cast<const SpanSlider*>(m_slider)->Selection();
}

void COVVideoView::UpdateSliderSelection()
{
    const int64_t duration = GetDocument()->getDuration();
    if (duration <= 0) return;
    static_cast<SpanSlider*>(m_slider)->SetSelection(
        int(std::trunc(double(m_startPoint) * 1000 / double(duration))),
        int(std::trunc(double(m_endPoint) * 1000 / double(duration))));
}

// ---- Extract Audio
// -------------------------------------------------------------------------------

void COVVideoView::OnExtractAudio()
{
    COvVideoDoc* doc = GetDocument();
    if (!doc) return;
    if (g_bRunActive) {
        ShowMessageId(kStringProcessRunning, Msg::Ok);
        return;
    }
    doc->stop();
    const QString source = doc->PathName();
    QString chosen = QFileInfo(source).absoluteDir().filePath(FileTitleOf(source) + ".wav");
    if (!DocumentServices().ChooseSaveFile(chosen, QStringLiteral("wav"),
                                           QStringLiteral("Wave Files (*.wav);;All files (*)")))
        return;
    QPushButton* button = m_buttons[kExtractAudio - kSetStart];
    button->setEnabled(false);
    ShellSetStatusTextId(kStringConvertingAiff);
    int result = 0;
    {
        CWaveBuffer buffer(4096, 4096);
        result = codecs::ExtractVideoAudio(buffer, source, chosen, m_startPoint, m_endPoint);
    }
    if (result < 0)
        ShowMessageId(kStringVideoExtractFailed, Msg::Ok);
    else if (UiApp* app = UiApp::Instance())
        app->OpenDocumentFile(chosen);
    button->setEnabled(true);
    ShellSetStatusTextId(kStringReady);
}

COVVideoView* GetActiveVideoView()
{
    const UiApp* app = UiApp::Instance();
    const UiMainFrame* mainFrame = app ? app->MainFrame() : nullptr;
    const UiChildFrame* child = mainFrame ? mainFrame->ActiveChildFrame() : nullptr;
    return child ? dynamic_cast<COVVideoView*>(child->ActiveView()) : nullptr;
}
