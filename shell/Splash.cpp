// shell/Splash.cpp — the splash window and its picture: a dark blue field with a glowing
// waveform across the middle and a faint frequency grid, drawn with QPainter.
#include "Splash.h"

#include "platform/messages/StringTable.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <cmath>

bool g_bSplashEnabled = true;
CSplashWnd* g_pSplashWnd = nullptr;

namespace {

void DrawGrid(QPainter& painter, int size)
{
    painter.setPen(QPen(QColor(0x2E, 0x4C, 0x7A), 1));
    for (int step = size / 12, x = step; x < size; x += step) painter.drawLine(x, 0, x, size);
    for (int step = size / 12, y = step; y < size; y += step) painter.drawLine(0, y, size, y);
}

// A decaying tone burst: the kind of trace the program shows.
QPainterPath WaveTrace(int size)
{
    QPainterPath path;
    const double centre = size * 0.58;
    for (int x = 0; x <= size; ++x) {
        const double t = double(x) / size;
        const double envelope = std::exp(-3.0 * t) * (1.0 - std::exp(-40.0 * t));
        const double y = centre - size * 0.3 * envelope * std::sin(2.0 * M_PI * 14.0 * t);
        if (x == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

}  // namespace

QImage CSplashWnd::DrawPicture()
{
    QImage picture(kSize, kSize, QImage::Format_RGB888);  // 24 bits, as the bitmap was
    QPainter painter(&picture);
    QLinearGradient field(0, 0, 0, kSize);
    field.setColorAt(0.0, QColor(0x0B, 0x1A, 0x33));
    field.setColorAt(1.0, QColor(0x12, 0x2F, 0x55));
    painter.fillRect(picture.rect(), field);
    DrawGrid(painter, kSize);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath trace = WaveTrace(kSize);
    painter.setPen(QPen(QColor(0x4F, 0xC3, 0xF7, 90), 7));  // glow
    painter.drawPath(trace);
    painter.setPen(QPen(QColor(0xE1, 0xF5, 0xFE), 2));
    painter.drawPath(trace);
    return picture;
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
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { EndSplash(); });
    m_timer->start(kDisplayMs);
    qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd()
{
    if (g_pSplashWnd == this) g_pSplashWnd = nullptr;
}

void CSplashWnd::EndSplash()
{
    m_timer->stop();
    qApp->removeEventFilter(this);
    if (g_pSplashWnd == this) g_pSplashWnd = nullptr;
    close();  // deletes the window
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
    const QString title = LoadStringId(114);
    const int lineHeight = QFontMetrics(font).height();
    painter.drawText(5, 5 + QFontMetrics(font).ascent(), title);
    painter.drawText(5, 5 + lineHeight + QFontMetrics(font).ascent(), LoadStringId(115));
}
