// shell/Splash.cpp — the splash window: its picture (SplashPicture.h) with the texts painted on it.
#include "Splash.h"

#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QTimer>

// Shows one splash window and takes it down again. The timer, the application-wide event filter
// and HideSplashScreen all end it through EndSplash. g_pSplashWnd is the shared state: while it is
// set, ShowSplashScreen does nothing. EnableSplash only affects later calls of ShowSplashScreen,
// and the application object must exist before the window does.
bool g_bSplashEnabled = true;
CSplashWnd* g_pSplashWnd = nullptr;

QImage CSplashWnd::DrawPicture()
{
    return BuiltSplashPicture();
}

void CSplashWnd::EnableSplash(bool enable)
{
    g_bSplashEnabled = enable;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent)
{
    if (!g_bSplashEnabled || g_pSplashWnd) return;
    g_pSplashWnd = new CSplashWnd(parent);
    g_pSplashWnd->show();
    // Paints at once instead of waiting for the event loop to deliver the paint event.
    g_pSplashWnd->repaint();
}

void CSplashWnd::HideSplashScreen()
{
    if (g_pSplashWnd) g_pSplashWnd->EndSplash();
}

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bitmap(DrawPicture()),
      m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(m_bitmap.size());
    // On a 1920 x 1080 screen at the origin the centres are (959, 539) and (260, 260), so the
    // window goes to (699, 279).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { EndSplash(); });
    m_timer->start(kDisplayMs);
    qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd()
{
    // Covers deletion that does not pass through EndSplash, such as by the parent.
    if (g_pSplashWnd == this) g_pSplashWnd = nullptr;
}

void CSplashWnd::EndSplash()
{
    // The timer and filter go first, so that neither can end the window again while it waits to be
    // deleted.
    m_timer->stop();
    qApp->removeEventFilter(this);
    if (g_pSplashWnd == this) g_pSplashWnd = nullptr;
    close();  // deletes the window
    // Qt defers the deletion to the event loop, so the parent can still be asked for here.
    if (QWidget* main = parentWidget()) main->update();
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (PreTranslateAppMessage(event)) return true;
    return QWidget::eventFilter(watched, event);
}

bool CSplashWnd::PreTranslateAppMessage(QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            EndSplash();
            return true;
        default:
            return false;
    }
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    font.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString title = LoadStringId(kStringProductTitle);
    const int lineHeight = QFontMetrics(font).height();
    // drawText places the baseline, so the ascent is added to put the top of the text 5 pixels
    // down.
    painter.drawText(5, 5 + QFontMetrics(font).ascent(), title);
    painter.drawText(5, 5 + lineHeight + QFontMetrics(font).ascent(),
                     LoadStringId(kStringCopyright));
}
