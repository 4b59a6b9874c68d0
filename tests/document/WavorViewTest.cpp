// tests/document/WavorViewTest.cpp — tests of the wave view with real documents on generated waves:
// the three layouts, keeping the two panes in step (the rule table and its effect through zooms and
// the scroll bar), the zoom commands, the play-cursor timer and the view's command map.
#include "DocumentTestProgram.h"

#include "document/ActiveViewNotifier.h"
#include "document/DocumentCommandIds.h"
#include "document/WaveViewLayout.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/profile/Profile.h"
#include "platform/ui/WindowTimers.h"
#include "tests/support/FileHelpers.h"

#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// Opens generated waves in a real document, drives the view through its methods, routed commands,
// Qt widgets or sent events, and reads the result from the panes. The helpers below give the view
// a fixed size, which the layout figures depend on. Positions are bytes, so 8000 stereo 16-bit
// frames make 32000. Profile entries, the transport state and the run flags live outside the view,
// so tests set what they rely on before the step that reads it, and those that alter the transport
// or the global flags put them back for the tests that follow.
constexpr int kPaneWidth = 640, kPaneHeight = 420;

// Puts the shared transport into a state for one scope without playing anything. The destructor
// sets Stopped rather than the earlier state, so nesting two of these would not bring back the
// outer one.
struct ScopedTransportState {
    explicit ScopedTransportState(CWaveIO::State state) { CWaveIO::Transport().SetState(state); }
    ~ScopedTransportState() { CWaveIO::Transport().SetState(CWaveIO::State::Stopped); }
};

// Returns null when the document or its view could not be made, so callers must check before use.
// The view belongs to the opened document's window; the pointer is not to be deleted here.
CWavorView* OpenAndSize(DocumentTestProgram& program, const QString& path)
{
    CWavorDoc* doc = program.Open(path);
    if (!doc || !doc->GetView()) return nullptr;
    CWavorView* view = doc->GetView();
    view->resize(kPaneWidth, kPaneHeight);
    return view;
}

// A document with a stereo source of `frames` frames and a mono destination of the same length.
CWavorView* OpenWithMonoDestination(DocumentTestProgram& program, int frames)
{
    // Equal frame counts with two channels against one give the panes a byte ratio of 2 to 1,
    // which the scaling tests build on.
    CWavorView* view = OpenAndSize(program, WriteWave(QStringLiteral("src.wav"), 2, 8000, frames));
    if (!view) return nullptr;
    CWavorDoc* doc = view->GetDocument();
    const QString dest = WriteWave(QStringLiteral("dst.wav"), 1, 8000, frames);
    doc->SetDestination(dest, false);
    doc->UpdateAllViews(nullptr);
    return view;
}

}  // namespace

TEST(WavorView, TheThreeLayoutsPlaceThePanes)
{
    struct Case {
        const char* name;
        int cleanDisp;
        bool singleFile;
        CWaveViewLayout::Kind kind;
    };
    // The single-file case also has CleanDisp set to 1, which shows that single-file mode takes
    // precedence over the clean display.
    const Case cases[] = {{"normal", 0, false, CWaveViewLayout::Kind::Normal},
                          {"clean display", 1, false, CWaveViewLayout::Kind::CleanDisplay},
                          {"single file", 1, true, CWaveViewLayout::Kind::SingleFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the program and its view exist, so that the setting is already in place
        // when the layout is chosen.
        WriteProfileInt("Wavor", "CleanDisp", c.cleanDisp);
        DocumentTestProgram program;
        program.shell.singleFile = c.singleFile;
        CWavorView* view =
            OpenAndSize(program, WriteWave(QStringLiteral("take.wav"), 2, 8000, 8000));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Layout().Current(), c.kind);
        const QRect src = view->SourceWidgets().DisplayGeometry();
        const QRect dst = view->DestWidgets().DisplayGeometry();
        // The expected sizes are built from the style's own scroll bar extent, so they hold under
        // a style with wider or narrower bars.
        const int h = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QRect zoom = view->SourceWidgets().ZoomSlider()->geometry();
        const QRect offset = view->SourceWidgets().OffsetSlider()->geometry();
        // QRect::right() is the last pixel inside the rectangle, so right() + 1 is the first one
        // beyond it; equality means the widgets touch without gap or overlap.
        EXPECT_EQ(offset.left(), src.right() + 1) << "offset slider right of the display";
        EXPECT_EQ(zoom.left(), offset.right() + 1) << "zoom slider right of the offset slider";
        EXPECT_LE(zoom.right(), kPaneWidth);
        EXPECT_EQ(view->SourceWidgets().ScrollBar()->geometry().top(), src.bottom() + 1);
        switch (c.kind) {
            case CWaveViewLayout::Kind::SingleFile:
                EXPECT_EQ(src.top(), 0);
                // The display takes the full height except for its scroll bar. With an extent of
                // 16 that is 420 - 16 = 404 pixels, and the zoom slider is int(1.5 * 16) = 24
                // wide.
                EXPECT_EQ(src.height(), kPaneHeight - h);
                EXPECT_EQ(zoom.width(), int(1.5 * h));
                EXPECT_FALSE(view->DestPane().IsDrawing());
                EXPECT_TRUE(view->DestWidgets().Display()->isHidden());
                break;
            case CWaveViewLayout::Kind::CleanDisplay:
                EXPECT_EQ(src.top(), 0);
                // With an extent of 16 the source display ends at 210 - 16 = 194, its scroll bar
                // fills the rest of the upper half, and the destination starts at 210 and ends at
                // 420 - 16 - 1 = 403.
                EXPECT_EQ(src.bottom() + 1, kPaneHeight / 2 - h);
                EXPECT_EQ(dst.top(), kPaneHeight / 2);
                EXPECT_EQ(dst.bottom() + 1, kPaneHeight - h - 1);
                EXPECT_TRUE(view->DestPane().IsDrawing());
                // Two sliders of int(1.5 * h) each and 3 spare pixels are taken from the width:
                // 640 - 48 - 3 = 589 for an extent of 16.
                EXPECT_EQ(src.right() + 1, kPaneWidth - 2 * int(1.5 * h) - 3);
                break;
            case CWaveViewLayout::Kind::Normal:
                EXPECT_GT(src.top(), 0) << "room for the source name";
                EXPECT_EQ(src.height(), dst.height());
                EXPECT_GT(dst.top(), view->SourceWidgets().ScrollBar()->geometry().bottom())
                    << "the destination starts below the source scroll bar";
                EXPECT_TRUE(view->DestPane().IsDrawing());
                break;
        }
    }
}

// Checks the decision table as a pure function, without a document. SyncHScroll governs scrolling
// but not zooming while SYNCMODE links the panes. A spectrogram lets the destination follow the
// source even without SYNCMODE, though not the other way round, and there SyncHScroll off also
// stops the zoom.
TEST(WavorView, SyncRulesByDirectionAndKind)
{
    using In = CWavorView::SyncInputs;
    struct Case {
        const char* name;
        In in;
        bool sourceScroll, sourceZoom, destScroll, destZoom;
    };
    // clang-format off
    const Case cases[] = {
        //                                  hscroll sync  dest   spectro   src:scroll zoom  dst:scroll zoom
        {"all on",                         {true,  true,  true,  false},  true,  true,  true,  true},
        {"SyncHScroll off",                {false, true,  true,  false},  false, true,  false, true},
        {"SYNCMODE off",                   {true,  false, true,  false},  false, false, false, false},
        {"no destination",                 {true,  true,  false, false},  false, false, false, false},
        {"spectrogram without SYNCMODE",   {true,  false, false, true},   true,  true,  false, false},
        {"spectrogram, SyncHScroll off",   {false, false, true,  true},   false, false, false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument says whether the source pane is the one that moved, the third
        // whether the move was a zoom rather than a scroll.
        EXPECT_EQ(CWavorView::OtherPaneFollows(c.in, true, false), c.sourceScroll);
        EXPECT_EQ(CWavorView::OtherPaneFollows(c.in, true, true), c.sourceZoom);
        EXPECT_EQ(CWavorView::OtherPaneFollows(c.in, false, false), c.destScroll);
        EXPECT_EQ(CWavorView::OtherPaneFollows(c.in, false, true), c.destZoom);
    }
    uint32_t start = 0, end = 0;
    // Going from two channels to one halves both byte positions, so the two ranges cover the same
    // frames.
    CWavorView::ScaleRange(4000, 8000, 2, 1, start, end);
    EXPECT_EQ(start, 2000u);
    EXPECT_EQ(end, 4000u);
    // Doubling 4,000,000,000 gives 8,000,000,000, beyond the 32-bit limit of 4,294,967,295. The
    // end must stop at that limit, since a wrapped value could land before the start.
    CWavorView::ScaleRange(3'000'000'000u, 4'000'000'000u, 1, 2, start, end);
    EXPECT_EQ(end, 0xFFFFFFFFu) << "no wrap past 32 bits";
}

TEST(WavorView, TheDestinationFollowsTheSourceScaledByTheChannelRatio)
{
    DocumentTestProgram program;
    // Set explicitly because the first half of the test needs scrolling to be linked; it is
    // switched off further down.
    settings::kSyncHScroll.Write(true);
    CWavorView* view = OpenWithMonoDestination(program, 16000);
    ASSERT_NE(view, nullptr);
    CWaveDisp& src = view->SourcePane();
    CWaveDisp& dst = view->DestPane();
    ASSERT_EQ(src.GetLength(), 64000u);
    ASSERT_EQ(dst.GetLength(), 32000u);
    EXPECT_EQ(dst.Format().GetChannels(), 1);

    // Halving the 64000 visible bytes about their centre gives 16000 to 48000. The mono
    // destination shows the same frames at half those positions.
    view->ZoomIn(2);
    EXPECT_EQ(src.GetVisibleStart(), 16000u);
    EXPECT_EQ(src.GetVisibleEnd(), 48000u);
    EXPECT_EQ(dst.GetVisibleStart(), 8000u);
    EXPECT_EQ(dst.GetVisibleEnd(), 24000u);

    // A whole page would carry the start from 16000 to 48000, but a window of 32000 bytes can
    // start no later than 64000 - 32000 = 32000, so the scroll stops there.
    view->SourceWidgets().ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(src.GetVisibleStart(), 32000u);
    EXPECT_EQ(dst.GetVisibleStart(), 16000u) << "scrolling the source moves the destination";

    settings::kSyncHScroll.Write(false);
    view->SourceWidgets().ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(src.GetVisibleStart(), 0u);
    EXPECT_EQ(dst.GetVisibleStart(), 16000u) << "SyncHScroll off: the destination stays";

    // SyncHScroll is still off at this point, so the source can return to its full range only
    // through the zoom rule, this time with the destination as the pane that leads.
    view->SetSourcePaneActive(false);
    view->ZoomOut(-1);
    EXPECT_EQ(dst.GetVisibleEnd(), 32000u);
    EXPECT_EQ(src.GetVisibleEnd(), 64000u) << "a zoom of the destination still pairs the panes";
}

TEST(WavorView, PaneSlidersAreDrawnSlidersWhoseMovesReachTheModel)
{
    DocumentTestProgram program;
    CWavorView* view = OpenWithMonoDestination(program, 16000);
    ASSERT_NE(view, nullptr);
    for (CWavePane* pane : {&view->SourceWidgets(), &view->DestWidgets()}) {
        for (CMacSliderCtrl* slider : {pane->OffsetSlider(), pane->ZoomSlider()}) {
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->GetThumbColor(), QColor(0x60, 0x4B, 0x1B)) << "the skin colour";
            EXPECT_EQ(slider->GetChannelColor(), QColor(0x60, 0x4B, 0x1B));
        }
    }

    // A drag of the thumb: the model takes the position and the widget shows the model's value.
    CMacSliderCtrl* zoom = view->DestWidgets().ZoomSlider();
    // While the slider is down, Qt reports a new position through sliderMoved as it does for a
    // dragged thumb. Letting go then commits a position that has not yet become the value.
    zoom->setSliderDown(true);
    zoom->setSliderPosition(640);
    zoom->setSliderDown(false);
    EXPECT_EQ(view->DestPane().GetVerticalZoom(), 640);
    EXPECT_EQ(view->SourcePane().GetVerticalZoom(), 100) << "the other pane keeps its zoom";
    EXPECT_EQ(zoom->value(), 640);

    CMacSliderCtrl* offset = view->SourceWidgets().OffsetSlider();
    // Only a change is asked for, not its direction or size; what matters is that the widget and
    // the model end on the same number.
    const int before = view->SourcePane().GetVerticalOffset();
    offset->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NE(view->SourcePane().GetVerticalOffset(), before) << "a page step moves the offset";
    EXPECT_EQ(offset->value(), view->SourcePane().GetVerticalOffset());
}

TEST(WavorView, ZoomCommandsOnTheActivePane)
{
    DocumentTestProgram program;
    CWavorView* view = OpenAndSize(program, WriteWave(QStringLiteral("zoom.wav"), 2, 8000, 8000));
    ASSERT_NE(view, nullptr);
    CWaveDisp& src = view->SourcePane();
    src.SetVisibleRange(1000, 1096);  // narrower than 100 bytes
    // The range is 96 bytes wide, below the 100-byte limit, so the zoom leaves both ends untouched
    // instead of shrinking them further.
    view->ZoomIn(2);
    EXPECT_EQ(src.GetVisibleStart(), 1000u) << "too narrow to zoom into";
    EXPECT_EQ(src.GetVisibleEnd(), 1096u);

    view->ZoomIn(0);
    EXPECT_EQ(src.GetVisibleEnd(), 1096u) << "not even to the selection";

    // Gets rid of the narrow range. The ZoomIn(0) that was refused at 96 bytes now goes through
    // and shows exactly the selection.
    src.SetVisibleRange(0, 0);
    src.SetSelectionStart(4000);
    src.SetSelectionEnd(8000);
    view->ZoomIn(0);
    EXPECT_EQ(src.GetVisibleStart(), 4000u);
    EXPECT_EQ(src.GetVisibleEnd(), 8000u);
    // Goes through the frame's command routing instead of calling the view, so it also proves that
    // the command reaches the active view.
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kZoomOutFull));
    EXPECT_EQ(src.GetVisibleStart(), 0u);
    EXPECT_EQ(src.GetVisibleEnd(), src.GetLength());

    const CWavorView::PaneState state = view->ActivePaneState();
    EXPECT_EQ(state.selStart, 4000u) << "zooming out keeps the selection";
    EXPECT_EQ(state.selEnd, 8000u);
    EXPECT_EQ(state.length, 32000u);
}

TEST(WavorView, ThePlayCursorTimerRunsWhilePlayingAlsoDuringRecording)
{
    DocumentTestProgram program;
    CWavorView* view = OpenAndSize(program, WriteWave(QStringLiteral("cursor.wav"), 2, 8000, 8000));
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        CWaveIO::State state;
        bool keeps;
    };
    const Case cases[] = {{"playing", CWaveIO::State::Playing, true},
                          {"playing while recording", CWaveIO::State::PlayingWhileRecording, true},
                          {"recording", CWaveIO::State::Recording, true},
                          {"paused", CWaveIO::State::Paused, false},
                          {"stopped", CWaveIO::State::Stopped, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so the transport is back to Stopped before the next case
        // sets its own state.
        ScopedTransportState state(c.state);
        view->StartCursorTimer(kCursorTimerId, kCursorTimerMs);
        // Calls the handler directly instead of waiting for a tick, which keeps the test free of
        // timing. The handler itself decides from the transport state whether the timer goes on.
        view->OnTimer(kCursorTimerId);
        EXPECT_EQ(IsWindowTimerActive(view, kCursorTimerId), c.keeps);
        // A hidden play cursor is set with -1, so a value of 0 or more means that the tick placed
        // it, even in the cases where the timer then ends.
        EXPECT_GE(view->SourcePane().Cursor().GetPlayCursor(), 0) << "the cursor is shown";
        // Three of the cases leave the timer running; without this it could tick on after the
        // transport state has been reset.
        KillWindowTimer(view, kCursorTimerId);
    }
}

TEST(WavorView, LockMarkersTogglesAndIsStored)
{
    DocumentTestProgram program;
    CWavorView* view = OpenAndSize(program, WriteWave(QStringLiteral("lock.wav"), 2, 8000, 800));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->AreMarkersLocked());
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kLockMarkers));
    EXPECT_TRUE(view->AreMarkersLocked());
    // Reads the profile entry itself, since the view's own flag would not show whether the choice
    // was stored.
    EXPECT_EQ(GetProfileInt("Wavor", "LockMarkers", 0), 1);
    // 51 is not accepted and 5 is read back, so the value is not simply cut to the nearest limit;
    // 2 is taken as it is.
    view->SetMinMousePixels(51);
    EXPECT_EQ(view->GetMinMousePixels(), 5);
    view->SetMinMousePixels(2);
    EXPECT_EQ(view->GetMinMousePixels(), 2);
}

TEST(WavorView, ARightClickRemembersThePositionAndOpensTheContextMenu)
{
    DocumentTestProgram program;
    CWavorView* view = OpenAndSize(program, WriteWave(QStringLiteral("menu.wav"), 2, 8000, 8000));
    ASSERT_NE(view, nullptr);
    QWidget* display = view->SourceWidgets().Display();
    const QPoint at(display->width() / 2, display->height() / 2);
    const QPointF global = display->mapToGlobal(QPointF(at));
    // Only the release is sent, without a press before it: that alone must record the point and
    // bring up the menu.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(display, &release);

    EXPECT_EQ(view->LastRightClickPoint(), at);
    EXPECT_EQ(view->LastRightClickPosition(), view->SourcePane().XToPosition(at.x()));
    // The test gets here while the menu is visible, so showing it does not block until the user
    // has chosen something.
    QMenu* menu = view->ContextMenu();
    EXPECT_TRUE(menu->isVisible());
    // Finds an entry by its exact text and gives null if there is none, so a key name appended to
    // the text would make the lookup fail.
    const auto action = [&](const QString& text) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    };
    ASSERT_NE(action("Zoom Out Full"), nullptr);
    EXPECT_TRUE(action("Zoom Out Full")->isEnabled()) << "the view runs it";
    ASSERT_NE(action("Delete Marker"), nullptr);
    EXPECT_FALSE(action("Delete Marker")->isEnabled()) << "no markers";
    EXPECT_FALSE(action("Paste Over")->isEnabled()) << "no wave on the clipboard";
    ASSERT_NE(action("Snap Selection to Zero Crossing"), nullptr) << "the key is not shown";
    // Closes the popup before the program that owns the view is torn down.
    menu->hide();
}

TEST(WavorView, ThePlayCursorIsAnOverlayAndTheScrollBarShowsTheVisibleRange)
{
    DocumentTestProgram program;
    CWavorView* view =
        OpenAndSize(program, WriteWave(QStringLiteral("overlay.wav"), 2, 8000, 8000));
    ASSERT_NE(view, nullptr);
    CWaveDisp& pane = view->SourcePane();
    CWaveDisplayArea* display = view->SourceWidgets().Display();
    const uint32_t length = pane.GetLength();

    pane.Cursor().DrawPlayCursor(length / 2);
    const int x = pane.Cursor().PlayCursorX();
    // Three sixteenths down the plot lies within the left channel's band, to one side of its
    // middle line.
    const int y = pane.GetPlotRect().top + 3 * pane.GetPlotRect().Height() / 16;
    const QImage withCursor = display->Grab();
    EXPECT_EQ(withCursor.pixel(x, y), qRgb(0x20, 0x20, 0x20));
    // A position of -1 takes the cursor away. The pixel must then equal its neighbour three
    // columns on, so no trace of the line is left in the picture.
    pane.Cursor().DrawPlayCursor(-1);
    const QImage without = display->Grab();
    EXPECT_NE(without.pixel(x, y), qRgb(0x20, 0x20, 0x20)) << "the picture under it is back";
    EXPECT_EQ(without.pixel(x, y), without.pixel(x + 3, y));

    view->ZoomIn(2);
    const QScrollBar* bar = view->SourceWidgets().ScrollBar();
    // The scroll bar counts in ten-thousandths of the file. The zoom shows bytes 8000 to 24000 of
    // 32000, so the page is 16000 / 32000 = 5000 and the value 8000 / 32000 = 2500.
    EXPECT_EQ(bar->pageStep(), 5000);
    EXPECT_EQ(bar->value(), 2500);
    view->ZoomOut(-1);
    EXPECT_EQ(bar->pageStep(), 10000);
    EXPECT_EQ(bar->value(), 0);
}

TEST(WavorView, RewindFastForwardAndRebuildKeepTheWidthOfTheView)
{
    DocumentTestProgram program;
    const QString path = WriteWave(QStringLiteral("seek.wav"), 2, 8000, 8000);  // 32000 bytes
    CWavorView* view = OpenAndSize(program, path);
    ASSERT_NE(view, nullptr);
    CWaveDisp& src = view->SourcePane();
    src.SetVisibleRange(12000, 16000);
    // Jumps to the end of the file, not one page on: the 4000-byte window lands at 32000 - 4000 =
    // 28000. Rewinding moves it to 0 with the same width.
    view->FastForwardView();
    EXPECT_EQ(src.GetVisibleStart(), 28000u);
    EXPECT_EQ(src.GetVisibleEnd(), 32000u);
    view->RewindView();
    EXPECT_EQ(src.GetVisibleStart(), 0u);
    EXPECT_EQ(src.GetVisibleEnd(), 4000u);

    // A peak file spoilt behind the pane's back is built again by the command.
    QString peak = path;
    peak.replace(QStringLiteral(".wav"), QStringLiteral(".pkf"));
    // Opening the wave has already produced the peak file, so this copy is the reference for the
    // rebuilt one.
    const QByteArray good = ReadFileBytes(peak);
    // Makes sure there are bytes behind offset 26020 to spoil; otherwise the fill below would have
    // no length and the comparison would prove nothing.
    ASSERT_GT(good.size(), 26020);
    QFile spoil(peak);
    ASSERT_TRUE(spoil.open(QIODevice::ReadWrite));
    spoil.seek(26020);
    // Overwrites up to the old end, so the file keeps its size and only its content is wrong.
    spoil.write(QByteArray(good.size() - 26020, '\x7F'));
    // Closing flushes the spoilt bytes to disk before the command runs.
    spoil.close();
    EXPECT_TRUE(RouteCommand(*program.frame, DocCmd::kRebuildPeakFile));
    EXPECT_EQ(ReadFileBytes(peak), good);
    EXPECT_EQ(src.GetVisibleStart(), 0u) << "the same range is shown again";
    EXPECT_EQ(src.GetVisibleEnd(), 4000u);
}

TEST(WavorView, ThePictureFollowsTheChannelSwitchesAtTheNextPaint)
{
    DocumentTestProgram program;
    CWavorView* view = OpenAndSize(program, WriteWave(QStringLiteral("switch.wav"), 2, 8000, 8000));
    ASSERT_NE(view, nullptr);
    CWaveDisp& pane = view->SourcePane();
    CWaveDisplayArea* display = view->SourceWidgets().Display();
    const QImage before = display->Grab();
    const PaneRect plot = pane.GetPlotRect();
    const QPoint probe((plot.left + plot.right) / 2, plot.top + 3 * plot.Height() / 16);
    // The switch is a plain global and nothing tells the view about it, so the change has to be
    // picked up when Grab paints again.
    g_bRightOnly = true;
    const QImage after = display->Grab();
    // Reset right after the picture is taken, before the checks, because the flag is shared with
    // everything else that runs in this process.
    g_bRightOnly = false;
    // The probe must not be grey to begin with, or the shading checked next would prove nothing.
    EXPECT_NE(before.pixel(probe), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(after.pixel(probe), qRgb(0x80, 0x80, 0x80)) << "the left channel's band is shaded";
    EXPECT_EQ(display->Grab().pixel(probe), before.pixel(probe));
}

TEST(WavorView, ActivatingAViewTellsTheWindowsThatFollowTheActiveRecording)
{
    DocumentTestProgram program;
    QList<CWavorView*> heard;
    // Serves as the context of the connection. It is declared after the list and so destroyed
    // before it, which cuts the connection while the list still exists; activations during the
    // program's teardown then have nothing to append to.
    QObject listener;
    QObject::connect(&CActiveViewNotifier::Instance(), &CActiveViewNotifier::viewActivated,
                     &listener, [&heard](CWavorView* view) { heard.append(view); });
    CWavorView* first = OpenAndSize(program, WriteWave(QStringLiteral("first.wav"), 2, 8000, 8000));
    CWavorView* second =
        OpenAndSize(program, WriteWave(QStringLiteral("second.wav"), 1, 22050, 8000));
    ASSERT_TRUE(first && second);
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.last(), second);
    // Opening the two documents has already sent notifications; these are dropped so that the
    // final comparison covers just the switch back to the first view.
    heard.clear();
    first->Frame()->mdiArea()->setActiveSubWindow(first->Frame());
    EXPECT_EQ(heard, QList<CWavorView*>({first})) << "only the view that gained the activation";
}

TEST(WavorView, StoppingPlaybackDuringAFilterRunStopsTheRunOnly)
{
    DocumentTestProgram program;
    CWavorView* view = OpenAndSize(program, WriteWave(QStringLiteral("take.wav"), 2, 8000, 8000));
    ASSERT_NE(view, nullptr);
    // The run flags are process-wide. The guard clears them on leaving the test, so a later test
    // does not start with a run marked active or an abort pending.
    const auto restore = qScopeGuard([] {
        g_bRunActive = 0;
        g_bAbort = 0;
    });
    struct Case {
        const char* name;
        int runActive;
        int abortAfter;
    };
    for (const Case& c :
         {Case{"no run: nothing to stop", 0, 0}, Case{"a run (preview) ends", 1, 1}}) {
        SCOPED_TRACE(c.name);
        g_bRunActive = c.runActive;
        g_bAbort = 0;
        // With no run active the abort flag has to stay 0, since a flag left set could end the
        // next run at its start. With a run active it becomes 1.
        view->StopPlayback();
        EXPECT_EQ(g_bAbort.load(), c.abortAfter);
    }
}

TEST(WavorView, TheSkinTileFillsTheBackgroundUnlessDefaultColoursAreChosen)
{
    for (const int defaultColors : {0, 1}) {
        SCOPED_TRACE(defaultColors);
        // Stored before the program is built, so the view finds the choice when it sets up its
        // palette.
        WriteProfileInt("Wavor", "DefaultColors", defaultColors);
        DocumentTestProgram program;
        CWavorView* view =
            OpenAndSize(program, WriteWave(QStringLiteral("take.wav"), 2, 8000, 8000));
        ASSERT_NE(view, nullptr);
        const QBrush background = view->palette().brush(QPalette::Window);
        // The skin tile shows as a texture brush in the palette, and autoFillBackground is what
        // makes Qt paint it. With default colours chosen, both must be off.
        EXPECT_EQ(background.style() == Qt::TexturePattern, defaultColors == 0);
        EXPECT_EQ(view->autoFillBackground(), defaultColors == 0);
    }
}
