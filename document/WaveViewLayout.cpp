// document/WaveViewLayout.cpp — the wave view's three layouts and its name labels.
#include "WaveViewLayout.h"

#include "WavePane.h"
#include "WavorView.h"

#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"

#include <QLabel>
#include <QStyle>

#include <algorithm>
#include <initializer_list>

namespace {

QRect FromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
}

}  // namespace

CWaveViewLayout::CWaveViewLayout(CWavorView& view) : m_view(view)
{
    m_sourceName = new QLabel(&view);
    m_destName = new QLabel(&view);
    m_sourceName->setObjectName(QStringLiteral("ctl%1").arg(kSourceNameId));
    m_destName->setObjectName(QStringLiteral("ctl%1").arg(kDestNameId));
    m_sourceCaption = new QLabel(QStringLiteral("Source:"), &view);
    m_destCaption = new QLabel(QStringLiteral("Destination:"), &view);
}

void CWaveViewLayout::Start(Kind kind)
{
    m_kind = kind;
    const bool names = kind == Kind::Normal;
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_sourceName, m_sourceCaption, m_destName, m_destCaption,
             m_view.SourceWidgets().FormatText(), m_view.DestWidgets().FormatText()})
        w->setVisible(names);
    m_started = true;
}

QString CWaveViewLayout::DescribeFile(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("No destination file");
    uint32_t dataBytes = 0;
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0.0;
    QString formatName;
    if (wavefile::GetFileInfo(path, dataBytes, channels, rate, nullptr, &bits, true, &seconds,
                              &formatName) != 0)
        return path;
    const QString layout = channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo");
    return QStringLiteral("%1   %2 Hz, %3 bit, %4, %5, %6")
        .arg(path)
        .arg(rate)
        .arg(bits)
        .arg(layout, formatName, CWaveUtils::FormatSeconds(seconds).trimmed());
}

void CWaveViewLayout::SetNames(const QString& sourceText, const QString& destText)
{
    m_sourceName->setText(sourceText);
    m_destName->setText(destText);
}

void CWaveViewLayout::LayOut()
{
    if (!m_started) return;
    const int cx = m_view.width(), cy = m_view.height();
    switch (m_kind) {
        case Kind::SingleFile:
            LayOutCleanOrSingle(cx, cy, true);
            break;
        case Kind::CleanDisplay:
            LayOutCleanOrSingle(cx, cy, false);
            break;
        case Kind::Normal:
            LayOutNormal(cx, cy);
            break;
    }
}

void CWaveViewLayout::LayOutCleanOrSingle(int cx, int cy, bool single)
{
    CWavePane& source = m_view.SourceWidgets();
    CWavePane& dest = m_view.DestWidgets();
    const int h = m_view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int d = int(1.5 * h);
    source.SetSliderWidth(d);
    dest.SetSliderWidth(d);
    const int right = cx - 2 * d - 3;
    if (single) {
        source.Layout(FromEdges(0, 0, right, cy - h));
        dest.Layout(FromEdges(0, cy, right, cy + 1));
        m_view.DestPane().SetDrawing(false);
        dest.SetVisible(false);
        return;
    }
    source.Layout(FromEdges(0, 0, right, cy / 2 - h));
    dest.Layout(FromEdges(0, cy / 2, right, cy - h - 1));
    m_view.DestPane().SetDrawing(true);
    dest.SetVisible(true);
}

void CWaveViewLayout::LayOutNormal(int cx, int cy)
{
    CWavePane& source = m_view.SourceWidgets();
    CWavePane& dest = m_view.DestWidgets();
    const int th = m_sourceName->sizeHint().height();
    const int captionWidth = m_destCaption->sizeHint().width() + 4;
    const int w =
        source.FormatText()->fontMetrics().horizontalAdvance(QStringLiteral("Stereo, 192.0kHz")) +
        8;
    const int xr = cx - w;
    const int top = th + 2;
    const int ph = cy / 2 - 2 * th - 5;
    const int right = cx - 2 * th - 5;
    source.SetSliderWidth(th + 2);
    dest.SetSliderWidth(th + 2);

    m_sourceCaption->setGeometry(0, 0, captionWidth, th);
    m_sourceName->setGeometry(captionWidth, 0, std::max(xr - 3 - captionWidth, 1), th);
    source.FormatText()->setGeometry(xr, 0, w, th);
    source.Layout(FromEdges(0, top, right, top + ph));

    const int destTop = top + ph + int(2.5 * th);
    m_destCaption->setGeometry(0, destTop - th, captionWidth, th);
    m_destName->setGeometry(captionWidth, destTop - th, std::max(xr - 3 - captionWidth, 1), th);
    dest.FormatText()->setGeometry(cx - w, destTop - th, w, th);
    dest.Layout(FromEdges(0, destTop, right, destTop + ph));
    m_view.DestPane().SetDrawing(true);
    dest.SetVisible(true);
}
