// document/WaveViewPrint.h — printing the wave view (CWavorView) on one page: a header with the
// page title and the date, the panes "PrintInfoFlags" asks for (each after its information
// block when bit 0 is set) and a footer, inside the margins of the page setup. Print and Print
// Preview run the printer's dialogs first. The panes draw themselves onto the printer as on the
// screen and are laid out for the screen again afterwards. GUI thread only.
#pragma once
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class CWavorView;
class CWaveDisp;
class QDateTime;
class QPainter;
class QPrinter;

class CWaveViewPrint {
public:
    explicit CWaveViewPrint(CWavorView& view) : m_view(view) {}

    // The File menu's commands.
    void OnFilePrint();
    void OnFilePrintPreview();
    void PrintTo(QPrinter& printer);
    // printRect: the printable area in device units; dpi: device units per inch.
    void OnPrint(QPainter& painter, const QRect& printRect, int dpiX, int dpiY);
    // "Date: " and the local date and time in the locale's short forms, as the header prints it.
    static QString PrintDateText(const QDateTime& when);
    QStringList FileInfoLines(const CWaveDisp& pane) const;

    // What the last page held: the title, the panes' rectangles (null when not printed) and
    // the information lines in order.
    struct PrintRecord {
        QString header;
        QRect source, dest;
        QStringList infoLines;
        QList<QRect> texts;  // where each header and information text was drawn
    };
    const PrintRecord& LastPrint() const { return m_lastPrint; }

private:
    int PrintHeader(QPainter& painter, const QRect& area);  // height used
    // Draws text as drawText does and records where it went.
    void DrawPrintText(QPainter& painter, const QRect& rect, int flags, const QString& text);
    int PrintFooter(QPainter& painter, const QRect& area);
    int PrintFileInfo(QPainter& painter, const QRect& area, CWaveDisp& pane);

    CWavorView& m_view;
    PrintRecord m_lastPrint;
};

// The printer the print commands and "Print Setup" share for the program's lifetime.
QPrinter& SharedPrinter();
