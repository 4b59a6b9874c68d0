// tests/document/WavePrintTest.cpp — tests of the wave view's one-page printing into a PDF printer,
// and of the cursor position window: which panes "PrintInfoFlags" prints, the two halves 2 device
// units apart, the information lines (file or spectrogram), the panes' screen rectangles restored;
// the cursor window's texts without and with a wave view, its fonts and where it is placed.
#include "DocumentTestProgram.h"

#include "document/DisplayInfo.h"
#include "document/WaveViewPrint.h"
#include "document/DocumentServices.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "platform/profile/Profile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

CWavorView* OpenView(DocumentTestProgram& program, const QString& path)
{
    CWavorDoc* doc = program.Open(path);
    if (!doc || !doc->GetView()) return nullptr;
    CWavorView* view = doc->GetView();
    view->resize(640, 420);
    return view;
}

void PrintToPdf(CWavorView& view, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    view.Print().PrintTo(printer);
}

}  // namespace

TEST(WavePrint, InfoFlagsChooseThePanesAndTheirLines)
{
    DocumentTestProgram program;
    CWavorView* view = OpenView(program, WriteWave(QStringLiteral("print.wav"), 2, 44100, 4410));
    ASSERT_NE(view, nullptr);
    CWavorDoc* doc = view->GetDocument();
    doc->SetDestination(WriteWave(QStringLiteral("printdst.wav"), 1, 22050, 2205), false);
    doc->UpdateAllViews(nullptr);
    const PaneRect sourceScreen = view->SourcePane().GetDisplayRect();
    const PaneRect destScreen = view->DestPane().GetDisplayRect();
    // clang-format off
    const struct { int flags; bool source, dest; int lines; } cases[] = {
        {0, false, false, 0},
        {1, false, false, 0},
        {2, true,  false, 0},
        {4, false, true,  0},
        {6, true,  true,  0},
        {7, true,  true,  6},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        WriteProfileInt(kSectionWavor, QStringLiteral("PrintInfoFlags"), c.flags);
        const QString pdf = TestFolder() + QStringLiteral("/page%1.pdf").arg(c.flags);
        PrintToPdf(*view, pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        const CWaveViewPrint::PrintRecord& printed = view->Print().LastPrint();
        EXPECT_EQ(printed.header, "Orvane Audio Restoration Tools");
        EXPECT_EQ(!printed.source.isNull(), c.source);
        EXPECT_EQ(!printed.dest.isNull(), c.dest);
        ASSERT_EQ(printed.infoLines.size(), c.lines);
        if (c.source && c.dest && !(c.flags & 1)) {
            EXPECT_EQ(printed.dest.top() - (printed.source.top() + printed.source.height()), 2);
        }
        if (c.lines == 6) {
            EXPECT_TRUE(printed.infoLines[0].startsWith("FileName: "))
                << qPrintable(printed.infoLines[0]);
            EXPECT_TRUE(printed.infoLines[0].endsWith("print.wav"));
            EXPECT_TRUE(printed.infoLines[1].startsWith("Created on: "));
            EXPECT_TRUE(printed.infoLines[1].contains(",    Last Modified on: "));
            EXPECT_EQ(printed.infoLines[2], "Stereo, 44100Hz Sample Rate , 16 bits per sample");
            EXPECT_EQ(printed.infoLines[5], "Mono, 22050Hz Sample Rate , 16 bits per sample");
            // The information block moves the pane down inside its half.
            EXPECT_GT(printed.dest.top() - (printed.source.top() + printed.source.height()), 2);
        }
        EXPECT_EQ(view->SourcePane().GetDisplayRect().right, sourceScreen.right);
        EXPECT_EQ(view->DestPane().GetDisplayRect().bottom, destScreen.bottom);
    }
}

TEST(WavePrint, TheSpectrogramPaneNamesItsAnalysis)
{
    DocumentTestProgram program;
    CWavorView* view = OpenView(program, WriteWave(QStringLiteral("printed.wav"), 1, 44100, 4410));
    ASSERT_NE(view, nullptr);
    WriteProfileInt(kSectionWavor, QStringLiteral("PrintInfoFlags"), 5);
    WriteProfileInt(kSectionWavor, QStringLiteral("SpectroFFTSize"), 1024);
    view->GetDocument()->OnViewSpectrogram();
    ASSERT_TRUE(view->IsSpectrogramMode());
    PrintToPdf(*view, TestFolder() + QStringLiteral("/spectrogram.pdf"));
    const QStringList lines = view->Print().LastPrint().infoLines;
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QString::asprintf("Spectrogram: 1024 FFT points, Linear Frequency Scale, "
                                          "%8.1fHz to %8.1fHz",
                                          10.0, 22050.0));  // the default range: 10 Hz .. Nyquist
    EXPECT_TRUE(view->DestPane().Spectrogram().IsSpectrogramStale()) << "recomputed for the screen";
}

TEST(CursorWindow, ShowsDashesWithoutAWaveView)
{
    CDisplayInfo window(nullptr);
    window.UpdatePosition();
    window.UpdateSelection();
    for (const QString& text : {window.PositionText(), window.StartText(), window.StopText()})
        EXPECT_EQ(text, "--:--:--:--");
    window.show();  // a hidden window hears of its size only when shown
    window.resize(200, 50);
    EXPECT_EQ(window.LargeFont().pixelSize(), 2 * window.SmallFont().pixelSize());
}

// Every text stands whole inside the window, clear of its left edge, descenders included,
// and no line runs into the next.
TEST(CursorWindow, TheTextsFitInsideTheWindow)
{
    CDisplayInfo window(nullptr);
    window.show();
    for (const QSize size : {QSize(260, 110), QSize(200, 50), QSize(400, 240)}) {
        SCOPED_TRACE(size.height());
        window.resize(size);
        const std::array<QRect, 4> rects = window.TextRects();
        const QFont fonts[] = {window.LargeFont(), window.SmallFont(), window.SmallFont(),
                               window.SmallFont()};
        const QRect inside = window.rect().adjusted(2, 2, -2, -2);
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(inside.contains(rects[i])) << i;
            EXPECT_GE(rects[i].height(), QFontMetrics(fonts[i]).height()) << i;
            if (i > 0) {
                EXPECT_GE(rects[i].top(), rects[i - 1].bottom() + 1) << i;
            }
        }
    }
}

TEST(CursorWindow, PlacedInsideTheMainWindow)
{
    const QRect frame(100, 50, 800, 600);  // x 100..899, y 50..649
    const QSize window(200, 80);
    // clang-format off
    const struct { QPoint stored, placed; } cases[] = {
        {{300, 200}, {300, 200}},
        {{900, 200}, {900 - 200 - 3 * 16, 200}},   // x at the right edge: outside
        {{ 99, 200}, {900 - 200 - 3 * 16, 200}},
        {{300, 650}, {300, 650}},                  // y at the bottom edge: accepted
        {{300, 651}, {300, 50 + 2 * 20 + 5}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(CDisplayInfo::PlaceWithin(c.stored, frame, window, 16, 20), c.placed)
            << c.stored.x() << "," << c.stored.y();
}

TEST(CursorWindow, FollowsTheActivePane)
{
    DocumentTestProgram program;
    CWavorView* view = OpenView(program, WriteWave(QStringLiteral("cursor.wav"), 2, 8000, 8000));
    ASSERT_NE(view, nullptr);
    if (GetActiveWaveView() != view) GTEST_SKIP() << "no active child frame offscreen";
    CDisplayInfo window(nullptr);
    g_pDisplayInfo = &window;
    CWaveDisp& pane = view->ActivePane();
    pane.SetSelectionStart(0);
    pane.SetSelectionEnd(16000);
    pane.SetSelectionStart(4000);
    RefreshCursorWindowSelection();
    QString start, stop, span;
    pane.Text().FormatSelectionTexts(start, stop, span);
    EXPECT_EQ(window.StartText(), start);
    EXPECT_EQ(window.StopText(), stop);
    EXPECT_EQ(window.SpanText(), span);
    g_pDisplayInfo = nullptr;
}

TEST(WavePrint, TheHeaderDateEndsWithTheTimeNotAMeridiemAfterTheYear)
{
    const QDateTime when(QDate(2026, 12, 16), QTime(4, 55, 0));
    const QString text = CWaveViewPrint::PrintDateText(when);
    EXPECT_TRUE(text.startsWith("Date: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("04:55:00")) << text.toStdString();
    EXPECT_FALSE(text.contains("2026AM") || text.contains("2026PM")) << text.toStdString();
}

namespace {

// Records the spectrogram's progress windows (each turns the event loop, as the application's
// does, noting whether the view would be painted then: visible and taking updates) and its
// status-bar progress.
class ProgressWatch : public DefaultDocumentServices, public IShellStatus {
public:
    explicit ProgressWatch(CWavorView& view) : m_view(view)
    {
        m_previous = SetDocumentServices(this);
        m_previousStatus = SetShellStatus(this);
    }
    ~ProgressWatch() override
    {
        SetShellStatus(m_previousStatus);
        SetDocumentServices(m_previous);
    }
    void OpenProgressDlg(int, int, const QString&) override
    {
        ++opened;
        if (m_view.isVisible() && m_view.updatesEnabled()) ++paintable;
        QCoreApplication::processEvents();
    }
    void CloseProgressDlg() override { ++closed; }
    void SetStatusText(const QString&) override {}
    void SetStatusTextId(int) override {}
    void BeginStatusProgress(int64_t, int64_t) override { ++statusBegun; }
    void SetStatusProgress(int64_t) override {}
    void EndStatusProgress() override { ++statusEnded; }
    int SetProgressDlgPos(int64_t) override { return 0; }
    void BeginProgress(int64_t, int64_t) override {}
    void EndProgress() override {}

    int opened = 0, closed = 0, paintable = 0, statusBegun = 0, statusEnded = 0;

private:
    CWavorView& m_view;
    IDocumentServices* m_previous = nullptr;
    IShellStatus* m_previousStatus = nullptr;
};

}  // namespace

// A page's spectrogram tells a long computation in the status bar and opens no progress window:
// that window turned the event loop inside the print job (the preview generates its pages while
// it opens, and the window was left unpainted). The screen's own spectrogram still opens it.
TEST(WavePrint, APagesSpectrogramTellsItsProgressInTheStatusBarOnly)
{
    DocumentTestProgram program;
    CWavorView* view = OpenView(program, WriteWave(QStringLiteral("busy.wav"), 1, 44100, 44100));
    ASSERT_NE(view, nullptr);
    view->window()->show();
    WriteProfileInt(kSectionWavor, QStringLiteral("PrintInfoFlags"), 4);
    WriteProfileInt(kSectionWavor, QStringLiteral("SpectroFFTSize"), 1024);
    view->GetDocument()->OnViewSpectrogram();
    ASSERT_TRUE(view->IsSpectrogramMode());
    QCoreApplication::processEvents();
    view->DestPane().Spectrogram().SetSpectrogramProgressDelay(0);
    view->DestPane().Spectrogram().MarkSpectrogramStale();
    ASSERT_TRUE(view->isVisible());
    {
        ProgressWatch progress(*view);
        PrintToPdf(*view, TestFolder() + QStringLiteral("/busy.pdf"));
        EXPECT_EQ(progress.opened, 0);
        EXPECT_EQ(progress.statusBegun, 1);
        EXPECT_EQ(progress.statusEnded, 1);
        EXPECT_TRUE(view->updatesEnabled()) << "painting comes back after the page";
    }
    ProgressWatch screen(*view);
    view->DestPane().Spectrogram().SetSpectrogramProgressDelay(0);
    view->DestPane().Spectrogram().MarkSpectrogramStale();
    view->grab();  // paints the panes as the screen would
    EXPECT_EQ(screen.opened, 1) << "the screen's spectrogram keeps its progress window";
    EXPECT_EQ(screen.closed, 1);
    EXPECT_EQ(screen.statusBegun, 0);
}

// The page's texts never overprint one another (the header's second line once shared its line
// with the first file information line), and a pane without a file prints no information
// (it printed an empty name, 1970 dates and a 1 Hz rate).
TEST(WavePrint, TextsDoNotOverprintAndAPaneWithoutAFileTellsNothing)
{
    DocumentTestProgram program;
    CWavorView* view = OpenView(program, WriteWave(QStringLiteral("alone.wav"), 2, 44100, 4410));
    ASSERT_NE(view, nullptr);
    WriteProfileInt(kSectionWavor, QStringLiteral("PrintInfoFlags"), 7);
    PrintToPdf(*view, TestFolder() + QStringLiteral("/alone.pdf"));
    const CWaveViewPrint::PrintRecord& printed = view->Print().LastPrint();
    ASSERT_EQ(printed.infoLines.size(), 3) << qPrintable(printed.infoLines.join('|'));
    EXPECT_TRUE(printed.infoLines[0].endsWith("alone.wav"));
    ASSERT_EQ(printed.texts.size(), 6);  // title, name, date, three information lines
    // Rounding may let neighbouring lines share a device unit or two (at 1200 dpi); an
    // overprinted line shares its whole height.
    for (int i = 0; i < printed.texts.size(); ++i)
        for (int j = i + 1; j < printed.texts.size(); ++j)
            EXPECT_LE(printed.texts[i].intersected(printed.texts[j]).height(), 2)
                << i << " and " << j;
}
