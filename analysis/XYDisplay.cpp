// analysis/XYDisplay.cpp — the XY display's controls, averaging and scope painting.
#include "XYDisplay.h"

#include "engine/SampleLimits.h"
#include "engine/WaveIO.h"
#include "platform/profile/SettingKey.h"
#include "platform/ui/SubclassControl.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>

#include <cmath>

// Plots stereo sample pairs as a vector picture and reduces each block to one mean direction. The
// constructor builds the controls, restores the averaging choice and registers the window with the
// transport's meters. From then on TakeBlock stores each block, lets AverageStep update the angle
// and radius, and requests a repaint, in which PaintScope draws from those stored members. The
// sliders change gains that both steps read. Uninstall ends the feed and is reached from closing
// as well as from destruction.
CXYDisplay* g_pXYDisplay = nullptr;

namespace {

constexpr double kXyPi = 3.14159265358979323846;
// The averaging chosen last; a stored type outside the list leaves the first.
constexpr IntKey kAvgType{"XYDisplay", "AvgType", 0};

// The scope: static 1590, painted by its window.
class XYScope final : public QWidget {
public:
    XYScope(const CXYDisplay* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        // Qt no longer erases the background with this attribute, so paintEvent must fill the
        // whole rectangle itself, including the corners outside the circle.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        m_owner->PaintScope(p, rect());
    }

private:
    const CXYDisplay* m_owner;
};

QSlider* MakeGainSlider(Qt::Orientation orientation, int id, QWidget* parent)
{
    auto* slider = new QSlider(orientation, parent);
    // Position 100 is gain 1.0, the initial value of both gain members, so sliders and gains agree
    // before any signal is connected.
    slider->setRange(0, 200);
    slider->setTickInterval(20);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setValue(100);
    SetControlId(slider, id);
    return slider;
}

}  // namespace

CXYDisplay::CXYDisplay(QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(QStringLiteral("X-Y Vector Display"));
    setObjectName(QStringLiteral("XYDisplay"));
    m_scope = new XYScope(this, this);
    m_scope->setMinimumSize(300, 300);
    SetControlId(m_scope, 1590);
    m_rightSlider = MakeGainSlider(Qt::Horizontal, 1588, this);
    m_leftSlider = MakeGainSlider(Qt::Vertical, 1589, this);
    m_average = new QComboBox(this);
    m_average->addItems({QStringLiteral("None"), QStringLiteral("Short"), QStringLiteral("Long")});
    SetControlId(m_average, 1424);
    m_angle = new QLineEdit(this);
    m_angle->setReadOnly(true);
    SetControlId(m_angle, 3561);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    // An auto-default button in a dialog is pressed by Enter, which would close the window.
    m_close->setAutoDefault(false);
    SetControlId(m_close, 2);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("L Gain"), this), 0, 0);
    grid->addWidget(m_leftSlider, 1, 0);
    grid->addWidget(m_scope, 1, 1);
    grid->addWidget(m_rightSlider, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("R Gain"), this), 3, 1, Qt::AlignHCenter);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Averaging"), this));
    side->addWidget(m_average);
    side->addWidget(new QLabel(QStringLiteral("Average Angle"), this));
    side->addWidget(m_angle);
    side->addStretch(1);
    side->addWidget(m_close);
    grid->addLayout(side, 1, 2);

    InitSkin();  // may put a shaded "Close" in place of the plain one
    // Looked up again by its id because InitSkin may have replaced the button; the clicked
    // connection below has to be made on the one now in place.
    m_close = qobject_cast<QPushButton*>(FindControl(this, 2));
    m_average->setCurrentIndex(0);
    const int stored = kAvgType.Read();
    if (stored >= 0 && stored <= kLong) {
        m_average->setCurrentIndex(stored);
        m_averageType = stored;
    }
    // Set before the sink is registered, since TakeBlock drops every block while this is false.
    m_bAccepting = true;

    // The activated signal comes from user choices only, also when the same entry is picked again,
    // which then restarts the averages.
    connect(m_average, QOverload<int>::of(&QComboBox::activated), this,
            [this](int type) { SetAverageType(type); });
    connect(m_leftSlider, &QSlider::valueChanged, this,
            [this](int value) { SetLeftGainPosition(value); });
    connect(m_rightSlider, &QSlider::valueChanged, this,
            [this](int value) { SetRightGainPosition(value); });
    connect(m_close, &QPushButton::clicked, this, &CXYDisplay::close);
    CWaveIO::Transport().Meters().SetXYSink(this);
    CWaveIO::Transport().Meters().SetXYOn(true);
}

CXYDisplay::~CXYDisplay()
{
    Uninstall();
    if (g_pXYDisplay == this) g_pXYDisplay = nullptr;
}

void CXYDisplay::Uninstall()
{
    m_bAccepting = false;
    // Closing and then destroying the window calls this twice; the second call must not clear a
    // sink that another window has registered in between.
    if (m_bUninstalled) return;
    m_bUninstalled = true;
    CWaveIO::Transport().Meters().SetXYOn(false);
    CWaveIO::Transport().Meters().SetXYSink(nullptr);
}

void CXYDisplay::closeEvent(QCloseEvent* event)
{
    Uninstall();
    event->accept();  // QDialog would call reject(), which closes: accept here instead
}

// Escape arrives here. Going through close() reaches closeEvent and so Uninstall, where QDialog's
// own version would merely hide the window.
void CXYDisplay::reject()
{
    close();
}

void CXYDisplay::SetAverageType(int type)
{
    if (type < 0) return;
    m_averageType = type;
    ResetAverages();
    kAvgType.Write(type);
}

// The shown angle and radius stay as they are until the next averaged block, which counts as the
// first again.
void CXYDisplay::ResetAverages()
{
    m_averageCount = 0;
    m_angleSum = m_radiusSum = 0.0;
}

void CXYDisplay::SetLeftGainPosition(int position)
{
    // The trackbar's top is 2.0 and its bottom 0.0.
    m_leftGain = position / 100.0;
    // The stored block is redrawn with the new gain at once, but the red line follows only as
    // later blocks are averaged.
    m_scope->update();
}

void CXYDisplay::SetRightGainPosition(int position)
{
    m_rightGain = position / 100.0;
    m_scope->update();
}

QString CXYDisplay::AngleText() const
{
    return m_angle->text();
}

int CXYDisplay::ScopeHeight() const
{
    // PaintScope insets its square twice by 2 pixels on each side, 8 in all, so a 300 pixel scope
    // gives 292 here and the same scale there.
    return std::max(0, m_scope->height() - 8);
}

void CXYDisplay::TakeBlock(const std::vector<int32_t>& samples, const WAVEFORMATEX& format)
{
    if (!m_bAccepting) return;
    m_samples = samples;
    m_channels = format.nChannels == 1 ? 1 : 2;
    AverageStep();
    m_scope->update();
}

void CXYDisplay::AverageStep()
{
    const bool averaging = m_channels == 2 && (m_averageType == kShort || m_averageType == kLong);
    // PaintScope draws the red line only while this is set. Mono or empty blocks leave the sums
    // and the count untouched.
    m_bShowLine = averaging && !m_samples.empty();
    if (!m_bShowLine) {
        m_angle->clear();
        return;
    }
    const double k = double(ScopeHeight()) / g_nFullScale.load();
    double sumX = 0.0, sumY = 0.0;
    for (size_t i = 0; i + 1 < m_samples.size(); i += 2) {
        // Absolute values fold all four quadrants into the first, so the angle runs from 0 degrees
        // (right only) through 45 (equal levels) to 90 (left only), whatever the phase.
        sumY += std::fabs(m_samples[i] * m_leftGain * k);
        sumX += std::fabs(m_samples[i + 1] * m_rightGain * k);
    }
    // This counts the samples of both channels, twice the number of frames, so mx and my are half
    // the true means. The angle is unaffected, and the factor 2.0 in the radius makes up for it.
    const double n = double(m_samples.size());
    const double mx = sumX / n, my = sumY / n;
    const double angle = std::atan2(my, mx);
    const double radius = 2.0 * std::sqrt(mx * mx + my * my);
    ++m_averageCount;
    if (m_averageType == kLong) {
        m_angleSum += angle;
        m_radiusSum += radius;
        m_shownAngle = m_angleSum / m_averageCount;
        m_shownRadius = m_radiusSum / m_averageCount;
    } else {
        if (m_averageCount == 1) {
            m_angleSum = angle;
            m_radiusSum = radius;
        } else {
            // Works out as three quarters new value and one quarter old: with 0.4 stored and 0.8
            // arriving, (0.8 + 0.6) / 2 = 0.7.
            m_angleSum = (angle + (angle + m_angleSum) / 2) / 2;
            m_radiusSum = (radius + (radius + m_radiusSum) / 2) / 2;
        }
        m_shownAngle = m_angleSum;
        m_shownRadius = m_radiusSum;
    }
    m_angle->setText(QString::asprintf("%g deg", m_shownAngle * 180.0 / kXyPi));
}

void CXYDisplay::PaintScope(QPainter& p, const QRect& area) const
{
    const QPen ring(QColor(128, 128, 128), 3), grid(QColor(84, 84, 84), 1);
    const QPen trace(QColor(0, 255, 0), 1), average(QColor(255, 0, 0), 2);
    const int side = area.height();
    QRect square(area.left() + (area.width() - side) / 2, area.top(), side, side);
    square.adjust(2, 2, -2, -2);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(square);
    QPainterPath circle;
    circle.addEllipse(square);
    // Everything drawn from here on is cut off at the circle, including trace lines that run to
    // points outside it.
    p.setClipPath(circle);
    square.adjust(2, 2, -2, -2);
    p.setBrush(Qt::black);
    p.drawEllipse(square);
    p.setBrush(Qt::NoBrush);

    const int h = square.height();
    const int cx = square.center().x(), cy = square.center().y();
    p.drawLine(square.left(), cy, square.right(), cy);
    p.drawLine(cx, square.top(), cx, square.bottom());
    // Halving first keeps the length even, so both halves match: h = 292 gives 14, 7 pixels to
    // each side of the axis.
    const int tick = 2 * (h / 40);
    for (int i = 1; i < 10; ++i) {
        const int gx = square.left() + i * square.width() / 10;
        const int gy = square.top() + i * h / 10;
        p.setPen(grid);
        p.drawLine(gx, square.top(), gx, square.bottom());
        p.drawLine(square.left(), gy, square.right(), gy);
        p.setPen(ring);
        p.drawLine(gx, cy - tick / 2, gx, cy + tick / 2);
        p.drawLine(cx - tick / 2, gy, cx + tick / 2, gy);
    }

    const double k = double(h) / g_nFullScale.load();
    const double limit = (h / 2.0) * (h / 2.0);
    p.setPen(trace);
    QPoint last(cx, cy);
    if (m_channels == 2) {
        for (size_t i = 0; i + 1 < m_samples.size(); i += 2) {
            const double y = m_samples[i] * m_leftGain * k;
            const double x = m_samples[i + 1] * m_rightGain * k;
            // Pixel rows grow downwards, hence the minus for y.
            const QPoint point(cx + int(x), cy - int(y));
            if (i == 0) {
                // A first point outside the circle is not used as the start; the trace then begins
                // at the centre.
                if (x * x + y * y < limit) last = point;
                continue;
            }
            p.drawLine(last, point);
            last = point;
        }
        if (m_bShowLine) {
            const int c = int(std::cos(m_shownAngle) * m_shownRadius);
            const int s = int(std::sin(m_shownAngle) * m_shownRadius);
            p.setPen(average);
            // Runs through the centre to both sides: 45 degrees and radius 50 give c = s = 35,
            // from lower left to upper right.
            p.drawLine(cx - c, cy + s, cx + c, cy - s);
        }
        return;
    }
    for (int32_t v : m_samples) {
        const double y = v * m_leftGain * k;
        // Mono moves on the vertical axis alone, scaled by the left gain. Values on or beyond the
        // circle are skipped, and the next one inside joins to the last point kept.
        if (y * y >= limit) continue;
        const QPoint point(cx, cy - int(y));
        p.drawLine(last, point);
        last = point;
    }
}
