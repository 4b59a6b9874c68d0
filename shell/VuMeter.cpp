// shell/VuMeter.cpp — the level meter bar: its controls, the peak bookkeeping and painting.
#include "VuMeter.h"

#include "MainFrame.h"
#include "OvGlobals.h"
#include "VuMeterScale.h"
#include "engine/SampleLimits.h"
#include "engine/WaveIO.h"
#include "platform/controls/SkinImages.h"
#include "platform/ui/ShadeButton.h"
#include "platform/ui/SubclassControl.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kBarWidth = 14;
constexpr int kMargin = 4;
constexpr int kTitleTop = 2;
constexpr int kLetterTop = 18;
constexpr int kBarTop = 42;
constexpr int kResetHeight = 24;

// The lit picture: green at the bottom through yellow to red at the top; the unlit one the
// same colours, dimmed.
QImage BarPicture(bool lit)
{
    constexpr int kHeight = 256;
    QImage image(8, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        const double up = 1.0 - double(y) / (kHeight - 1);  // 0 at the bottom, 1 at the top
        const int red = up < 0.6 ? int(255 * up / 0.6) : 255;
        const int green = up < 0.8 ? 255 : int(255 * (1.0 - up) / 0.2);
        const QColor colour = lit ? QColor(red, green, 0) : QColor(red / 5, green / 5, 0);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x == 0 || x == 7 ? colour.darker(140).rgb() : colour.rgb());
    }
    return image;
}

QFrame* MakeBarControl(QWidget* parent, int id)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetControlId(frame, id);
    return frame;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& where)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(where);
    return label;
}

}  // namespace

CVuMeter* g_pVuMeter = nullptr;

CVuMeter::CVuMeter(bool logScale, bool defaultColors, QWidget* parent)
    : QWidget(parent),
      m_logScale(logScale),
      m_defaultColors(defaultColors),
      m_lit(BarPicture(true)),
      m_unlit(BarPicture(false))
{
    setObjectName(QStringLiteral("VuMeter"));
    if (!m_defaultColors) m_background = SkinBitmap(GetSkinSet(1).tileId);
    m_leftBar = MakeBarControl(this, kMeterLeftLevelId);
    m_rightBar = MakeBarControl(this, kMeterRightLevelId);
    const QSize size = sizeHint();
    MakeLabel(this, QStringLiteral("Peak dB"), QRect(0, kTitleTop, size.width(), 16));
    MakeLabel(this, QStringLiteral("L"), QRect(kMargin, kLetterTop, kBarWidth, 20));
    MakeLabel(this, QStringLiteral("R"),
              QRect(size.width() - kMargin - kBarWidth, kLetterTop, kBarWidth, 20));
    auto* ledPlace = new QLabel(this);
    ledPlace->setGeometry((size.width() - 20) / 2, kLetterTop, 20, 20);
    SetControlId(ledPlace, kMeterLedControlId);
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setDefault(true);
    SetControlId(reset, kMeterResetControlId);
    m_reset = reset;
    resize(size);

    connect(reset, &QPushButton::clicked, this, &CVuMeter::Reset);
}

CVuMeter::~CVuMeter()
{
    if (g_pVuMeter != this) return;
    g_pVuMeter = nullptr;
    CWaveIO::Transport().Meters().SetMeterSink(nullptr);
}

QSize CVuMeter::sizeHint() const
{
    return QSize(72, 384);
}

void CVuMeter::SetLevelControlIds(int leftId, int rightId)
{
    m_leftBarId = leftId;
    m_rightBarId = rightId;
    resizeEvent(nullptr);
}

QWidget* CVuMeter::FindControl(int controlId)
{
    return ::FindControl(this, controlId);
}

void CVuMeter::AttachLed(CLed* led)
{
    m_led = led;
}

void CVuMeter::AttachResetButton(CxShadeButton* button)
{
    m_reset = button;
    if (button) connect(button, &QPushButton::clicked, this, &CVuMeter::Reset);
}

QRect CVuMeter::BarRect(bool right) const
{
    if (m_leftBarId == 0 || m_rightBarId == 0) return QRect();
    return (right ? m_rightBar : m_leftBar)->geometry().adjusted(2, 2, -2, -2);
}

double CVuMeter::Fraction(int value) const
{
    return VuFraction(value, g_nFullScale.load(), m_logScale);
}

void CVuMeter::SetLevels(int left, int right, int sampleRate, int /*flags*/)
{
    if (m_leftBarId == 0 || m_rightBarId == 0) return;
    m_decay = VuDecay(sampleRate);
    m_levelLeft = left;
    m_levelRight = right;
    m_maxLeft = std::max(m_maxLeft, left);
    m_maxRight = std::max(m_maxRight, right);
    m_peakLeft = VuFallingPeak(m_peakLeft, left, m_decay);
    m_peakRight = VuFallingPeak(m_peakRight, right, m_decay);
    if (m_led && VuClips(Fraction(left), Fraction(right))) m_led->Ping(kClipFlashMs);
    update();
}

void CVuMeter::Reset()
{
    m_maxLeft = m_maxRight = 0;
    m_peakLeft = m_peakRight = 0;
    SetLevels(0, 0, kResetRate, 0);
    update();
}

// The playback stopped: no signal is going through, so the bars and the falling peaks rest at
// zero; the held maxima stay until "Reset".
void CVuMeter::Repaint()
{
    m_levelLeft = m_levelRight = 0;
    m_peakLeft = m_peakRight = 0;
    update();
}

void CVuMeter::SetScale(int logScale)
{
    m_logScale = logScale != 0;
    update();
}

void CVuMeter::resizeEvent(QResizeEvent* /*event*/)
{
    if (m_leftBarId == 0 || m_rightBarId == 0) return;
    // "Reset" along the bottom edge; the bars from their tops down to 2 pixels above it.
    const int resetTop = height() - kResetHeight - 2;
    if (m_reset) m_reset->setGeometry(kMargin, resetTop, width() - 2 * kMargin, kResetHeight);
    const int barHeight = std::max(0, resetTop - 2 - kBarTop);
    m_leftBar->setGeometry(kMargin, kBarTop, kBarWidth, barHeight);
    m_rightBar->setGeometry(width() - kMargin - kBarWidth, kBarTop, kBarWidth, barHeight);
    SetLevels(0, 0, kResetRate, 0);
    update();
}

void CVuMeter::DrawBar(QPainter& p, const QRect& bar, int level) const
{
    const double t = Fraction(level);
    const int h = bar.height();
    const int litHeight = int(t * h);
    const int litRows = int(m_lit.height() * t);
    if (litHeight > 0 && litRows > 0)
        p.drawImage(QRect(bar.left(), bar.bottom() - litHeight + 1, bar.width(), litHeight), m_lit,
                    QRect(0, m_lit.height() - litRows, m_lit.width(), litRows));
    const int unlitRows = m_unlit.height() - litRows;
    if (h - litHeight > 0 && unlitRows > 0)
        p.drawImage(QRect(bar.left(), bar.top(), bar.width(), h - litHeight), m_unlit,
                    QRect(0, 0, m_unlit.width(), unlitRows));
}

void CVuMeter::DrawPeakLines(QPainter& p) const
{
    for (bool right : {false, true}) {
        const QRect bar = BarRect(right);
        const int h = bar.height();
        const int peakY = bar.bottom() - int(Fraction(right ? m_peakRight : m_peakLeft) * h);
        const int maxY = bar.bottom() - int(Fraction(right ? m_maxRight : m_maxLeft) * h);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(bar.left(), peakY, bar.right(), peakY);
        p.setPen(QPen(QColor(0, 255, 0), 1));
        p.drawLine(bar.left(), maxY, bar.right(), maxY);
    }
}

void CVuMeter::DrawLabels(QPainter& p) const
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setWeight(QFont::Light);
    font.setStyleHint(QFont::SansSerif);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const int textHeight = std::max(1, metrics.height());
    const QRect left = m_leftBar->geometry();
    const int middle = (left.right() + 1 + m_rightBar->geometry().left()) / 2;
    const int h = left.height();
    const int divisions = VuDivisions(h, textHeight, m_logScale);
    for (const VuLabel& label :
         VuLabels(m_logScale, divisions, g_nFullScale.load(), left.bottom(), h)) {
        const int width = metrics.horizontalAdvance(label.text);
        p.drawText(middle - width / 2, label.y, label.text);
    }
    const QString zero = QStringLiteral("0");
    p.drawText(middle - metrics.horizontalAdvance(zero) / 2, left.top() + metrics.ascent(), zero);
}

void CVuMeter::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    if (!m_background.isNull()) p.fillRect(rect(), QBrush(m_background));
    if (m_leftBarId == 0 || m_rightBarId == 0) return;
    DrawLabels(p);
    DrawBar(p, BarRect(false), m_levelLeft);
    DrawBar(p, BarRect(true), m_levelRight);
    DrawPeakLines(p);
}

CVuMeter* InstallVuMeter(CMainFrame& frame)
{
    auto* meter = new CVuMeter(settings::kVuScale.Read() != 0, settings::kDefaultColors.Read());
    frame.InstallMeterBar(meter);
    g_pVuMeter = meter;
    CWaveIO::Transport().Meters().SetMeterSink(meter);
    MainFrameServices hooks = frame.Hooks();
    hooks.resetMeter = [] {
        if (g_pVuMeter) g_pVuMeter->Reset();
    };
    frame.SetHooks(std::move(hooks));
    return meter;
}
