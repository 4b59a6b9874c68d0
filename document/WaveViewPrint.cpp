// document/WaveViewPrint.cpp — printing the wave view on one page: a header with the page title
// and the date, the source pane, the destination pane or both (each optionally after a block
// of information about its file), and a footer. The margins, flags and title come from the
// page setup ("LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "PrintInfoFlags",
// "PageTitle" of "Wavor"); the panes draw themselves onto the printer as on the screen.
#include "WaveViewPrint.h"

#include "WavorView.h"

#include "engine/ShellServices.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

#include <cmath>
#include <ctime>

namespace {

// clang-format off
constexpr int  kFooterPoints   = 8;
constexpr int  kHalvesGap      = 2;      // device units between the two panes
constexpr int  kPrintInfo = 1, kPrintSource = 2, kPrintDest = 4;
// clang-format on

QFont ArialTenths(int tenths)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(std::max(tenths, 10) / 10.0);
    return font;
}

int DispFontTenths()
{
    return settings::kDispFontSize.Read();
}

// The local time as strftime writes it in the C library's current locale.
QString FormatTime(const QDateTime& when, const char* format)
{
    const std::time_t seconds = std::time_t(when.toSecsSinceEpoch());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[128] = {};
    std::strftime(text, sizeof text, format, &local);
    return QString::fromLocal8Bit(text);
}

// When the file was made: its birth time where the file system keeps one, else its last change.
QDateTime CreationTime(const QFileInfo& info)
{
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

}  // namespace

// A printed line's height: a font's leading may be negative, which would let the lines overlap.
int LineHeight(const QFontMetrics& metrics)
{
    return metrics.height() + std::max(metrics.leading(), 0);
}

QPrinter& SharedPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void CWaveViewPrint::OnFilePrint()
{
    QPrinter& printer = SharedPrinter();
    QPrintDialog dialog(&printer, &m_view);
    dialog.setMinMax(1, 1);  // the view prints one page
    if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
}

void CWaveViewPrint::OnFilePrintPreview()
{
    QPrintPreviewDialog preview(&SharedPrinter(), &m_view);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &m_view,
                     [this](QPrinter* printer) { PrintTo(*printer); });
    preview.exec();
}

void CWaveViewPrint::PrintTo(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) return;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    OnPrint(painter, QRect(QPoint(0, 0), page.size()), printer.logicalDpiX(),
            printer.logicalDpiY());
    painter.end();
}

void CWaveViewPrint::OnPrint(QPainter& painter, const QRect& printRect, int dpiX, int dpiY)
{
    // The panes are laid out for the page until the end: the screen must not paint them
    // meanwhile. A page's spectrogram tells its progress in the status bar: a progress window
    // would turn the event loop inside the print job.
    const bool updates = m_view.updatesEnabled();
    m_view.setUpdatesEnabled(false);
    CWaveDisp& sourcePane = m_view.SourcePane();
    CWaveDisp& destPane = m_view.DestPane();
    const bool sourceActive = m_view.IsSourcePaneActive();
    m_lastPrint = {};
    QRect area = printRect.adjusted(
        int(settings::kLeftMargin.Read() * dpiX), int(settings::kTopMargin.Read() * dpiY),
        -int(settings::kRightMargin.Read() * dpiX), -int(settings::kBottomMargin.Read() * dpiY));
    int top = area.top() + PrintHeader(painter, area);
    int bottom = area.bottom() + 1 - PrintFooter(painter, area);
    const int flags = settings::kPrintInfoFlags.Read();
    const bool source = flags & kPrintSource, dest = flags & kPrintDest;
    struct Part {
        CWaveDisp* pane;
        int top, bottom;
        bool active;
    };
    std::vector<Part> parts;
    if (source && dest) {
        const int mid = top + (bottom - top) / 2;
        parts = {{&sourcePane, top, mid, sourceActive},
                 {&destPane, mid + kHalvesGap, bottom, !sourceActive}};
    } else if (source) {
        parts = {{&sourcePane, top, bottom, sourceActive}};
    } else if (dest) {
        parts = {{&destPane, top, bottom, !sourceActive}};
    }
    const PaneRect sourceScreen = sourcePane.GetDisplayRect(),
                   destScreen = destPane.GetDisplayRect();
    for (Part& part : parts) {
        QRect rect(area.left(), part.top, area.width(), part.bottom - part.top);
        if (flags & kPrintInfo) rect.setTop(rect.top() + PrintFileInfo(painter, rect, *part.pane));
        (part.pane == &sourcePane ? m_lastPrint.source : m_lastPrint.dest) = rect;
        painter.save();
        painter.translate(rect.topLeft());
        part.pane->Layout(rect.width(), rect.height());
        part.pane->Spectrogram().SetSpectrogramProgressWindow(false);
        part.pane->Draw(painter, part.active);
        part.pane->Spectrogram().SetSpectrogramProgressWindow(true);
        painter.restore();
    }
    // Back to the screen: the panes' own rectangles, and a spectrogram computed anew.
    sourcePane.Layout(sourceScreen.right + 2, sourceScreen.bottom + 2);
    destPane.Layout(destScreen.right + 2, destScreen.bottom + 2);
    destPane.Spectrogram().MarkSpectrogramStale();
    m_view.setUpdatesEnabled(updates);
}

int CWaveViewPrint::PrintHeader(QPainter& painter, const QRect& area)
{
    const int tenths = DispFontTenths();
    const QFont large = ArialTenths(2 * tenths);
    const QFontMetrics largeMetrics(large, painter.device());
    const QString title = settings::kPageTitle.Read();
    painter.setFont(large);
    painter.setPen(Qt::black);
    const int titleHeight = LineHeight(largeMetrics);
    DrawPrintText(painter, QRect(area.left(), area.top(), area.width(), titleHeight),
                  Qt::AlignHCenter | Qt::AlignTop, title);
    // The second line starts one title line lower, and the next block below it: the file
    // information printed on the same line would overprint the program's name.
    const QFont small = ArialTenths(tenths);
    painter.setFont(small);
    const QRect line(area.left(), area.top() + titleHeight, area.width(),
                     QFontMetrics(small, painter.device()).height());
    DrawPrintText(painter, line, Qt::AlignLeft | Qt::AlignTop, LoadStringId(kStringProductTitle));
    DrawPrintText(painter, line, Qt::AlignRight | Qt::AlignTop,
                  PrintDateText(QDateTime::currentDateTime()));
    m_lastPrint.header = title;
    return titleHeight + line.height();
}

void CWaveViewPrint::DrawPrintText(QPainter& painter, const QRect& rect, int flags,
                                   const QString& text)
{
    QRect drawn;
    painter.drawText(rect, flags, text, &drawn);
    m_lastPrint.texts.append(drawn);
}

QString CWaveViewPrint::PrintDateText(const QDateTime& when)
{
    // The date and time as the file information lines print them; the C library's full form
    // ("%c") already ends with the year, so a trailing "%p" would read "2026AM".
    return FormatTime(when, "Date: %x %X");
}

int CWaveViewPrint::PrintFooter(QPainter& painter, const QRect& area)
{
    const QFont font = ArialTenths(kFooterPoints * 10);
    const QFontMetrics metrics(font, painter.device());
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignBottom, LoadStringId(kStringCopyright));
    return metrics.height() + 2 * std::max(metrics.leading(), 0);
}

QStringList CWaveViewPrint::FileInfoLines(const CWaveDisp& pane) const
{
    if (&pane == &m_view.DestPane() && m_view.IsSpectrogramMode()) {
        const QString scale =
            settings::kSpectroLinear.Read() == 0 ? QStringLiteral("Linear") : QStringLiteral("Log");
        return {QString::asprintf(
            "Spectrogram: %d FFT points, %s Frequency Scale, %8.1fHz to %8.1fHz",
            settings::kSpectroFFTSize.Read(), qPrintable(scale),
            pane.Spectrogram().GetMinFrequency(), pane.Spectrogram().GetMaxFrequency())};
    }
    // A pane without a file (no destination yet) has nothing to tell: no lines, rather than an
    // empty name, 1970 dates and a 1 Hz rate.
    if (pane.GetFileName().isEmpty()) return {};
    const QFileInfo info(pane.GetFileName());
    const char* format = "%x, %X";
    return {QStringLiteral("FileName: ") + pane.GetFileName(),
            QStringLiteral("Created on: ") + FormatTime(CreationTime(info), format) +
                QStringLiteral(",    Last Modified on: ") + FormatTime(info.lastModified(), format),
            QString::asprintf("%s, %dHz Sample Rate , %d bits per sample",
                              pane.Format().GetChannels() == 2 ? "Stereo" : "Mono",
                              pane.Format().GetSampleRate(), pane.Format().GetBitsPerSample())};
}

int CWaveViewPrint::PrintFileInfo(QPainter& painter, const QRect& area, CWaveDisp& pane)
{
    const QFont font = ArialTenths(DispFontTenths());
    const QFontMetrics metrics(font, painter.device());
    const int lineHeight = LineHeight(metrics);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QStringList lines = FileInfoLines(pane);
    int y = area.top();
    for (const QString& text : lines) {
        DrawPrintText(painter, QRect(area.left(), y, area.width(), lineHeight),
                      Qt::AlignLeft | Qt::AlignTop, text);
        y += lineHeight;
    }
    m_lastPrint.infoLines += lines;
    return y - area.top() + std::max(metrics.leading(), 0);
}
