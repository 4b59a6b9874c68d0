// tests/shell/MainFrameTest.cpp — the main frame: its toolbars and panes, the status panes per
// state of the active view, closing during a run, placement and bar layout memory, the status
// service, document lookups, dropped files and the help menu's tip item.
#include "shell/FrameRunDriver.h"
#include "shell/MainFrame.h"

#include "shell/FrameStatus.h"
#include "shell/MainFrameBars.h"
#include "shell/OvGlobals.h"
#include "shell/StatusBarWithProgress.h"
#include "shell/WavorCommandIds.h"

#include "document/DocumentCommandIds.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WindowPlacement.h"
#include "platform/profile/Profile.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/UiDocument.h"
#include "platform/ui/UiView.h"
#include "platform/ui/WindowMessage.h"
#include "platform/ui/WindowMessageIds.h"
#include "tests/shell/RunFlagsGuard.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <memory>
#include <type_traits>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

using Kind = ActiveViewStatus::Kind;

// A frame seen as const gives its status and its runs as const: neither can be changed through it.
template <class Part>
constexpr bool kReadOnly = std::is_const_v<std::remove_reference_t<Part>>;
// Checked by the compiler: declval names a const or a plain frame without constructing one, so the
// file does not build if a const frame hands out a changeable part.
static_assert(kReadOnly<decltype(std::declval<const CMainFrame&>().Status())>);
static_assert(kReadOnly<decltype(std::declval<const CMainFrame&>().Runs())>);
// The plain frame must still give changeable parts; without these two lines, accessors that
// returned const in both cases would pass.
static_assert(!kReadOnly<decltype(std::declval<CMainFrame&>().Status())>);
static_assert(!kReadOnly<decltype(std::declval<CMainFrame&>().Runs())>);

// Gives the command ids in bar order with 0 for a separator, so one comparison with a table row
// checks buttons, order and grouping together.
std::vector<unsigned> ButtonIds(const QToolBar* bar)
{
    std::vector<unsigned> ids;
    for (const QAction* action : bar->actions())
        ids.push_back(action->isSeparator() ? 0 : UiMainFrame::CommandIdOf(action));
    return ids;
}

// Looks a pane up by its id, whereas PaneText of the status bar takes a position. The id must
// belong to a pane of the frame, as the result is used without a check.
QString PaneText(const CMainFrame& frame, unsigned id)
{
    return frame.StatusBar()->PaneById(id)->text();
}

bool PaneEnabled(const CMainFrame& frame, unsigned id)
{
    return frame.StatusBar()->PaneById(id)->isEnabled();
}

// Sets the kind alone; the other fields keep their defaults, which is enough for the kinds that
// show no details.
ActiveViewStatus ViewOf(Kind kind)
{
    ActiveViewStatus status;
    status.kind = kind;
    return status;
}

// The rate is a number that the frame formats, 44100 becoming " 44.1kHz", while the bits and
// selection texts are expected in their panes unchanged.
ActiveViewStatus WaveView(int channels, int rate, const QString& bits, const QString& selection)
{
    ActiveViewStatus status = ViewOf(Kind::Wave);
    status.channels = channels;
    status.sampleRate = rate;
    status.bitsText = bits;
    status.selectionLengthText = selection;
    return status;
}

// A video uses the same panes for other things: the size appears in the rate pane, the frame rate
// in the bits pane (29.97 becomes "29.97fps") and the span in the time pane.
ActiveViewStatus VideoView(const QString& size, double fps, const QString& span)
{
    ActiveViewStatus status = ViewOf(Kind::Video);
    status.videoSizeText = size;
    status.frameRate = fps;
    status.videoSpanText = span;
    return status;
}

}  // namespace

TEST(MainFrame, ToolbarsHoldTheButtonsInOrder)
{
    // clang-format off
    struct BarCase { unsigned id; const char* title; std::vector<unsigned> buttons; };
    // A 0 in a button list is a separator, as ButtonIds reports it. The File bar thus has seven
    // buttons, a separator and three more.
    const BarCase kBars[] = {
        {2, "File", {AppCmd::kFileOpen, DocCmd::kSaveSource, DocCmd::kCut, DocCmd::kCopy,
            DocCmd::kPasteOver, DocCmd::kFilePrint, AppCmd::kContextHelp, 0, DocCmd::kPencilEditing,
            DocCmd::kNormalizeScaled, DocCmd::kGainChange}},
        {165, "Filter", {AppCmd::kExpertImpulseNoise, AppCmd::kContinuousNoise,
            AppCmd::kNarrowCrackle, AppCmd::kHarmonicReject, AppCmd::kDynamicNoise, 0,
            AppCmd::kLowPass, AppCmd::kBandPass, AppCmd::kHighPass, AppCmd::kNotch, AppCmd::kMedian,
            AppCmd::kAveraging, 0, AppCmd::kGraphicEq10, AppCmd::kGraphicEq20, AppCmd::kGraphicEq30,
            AppCmd::kParagraphicEq, AppCmd::kFileConversions, DocCmd::kCrossfade}},
        {193, "Play Controls", {DocCmd::kRewindFile, DocCmd::kSkipBack, DocCmd::kPauseFile,
            DocCmd::kFastForward, DocCmd::kGotoEnd, 0, AppCmd::kRecordFile, DocCmd::kStopFile,
            DocCmd::kPlayFile, DocCmd::kPlayLooped, AppCmd::kScrubFile, 0, DocCmd::kZoomIn,
            DocCmd::kZoomOut, DocCmd::kZoomInX2, DocCmd::kZoomOutX2}},
        {378, "Channel", {AppCmd::kBothChannels, AppCmd::kLeftChannel, AppCmd::kRightChannel, 0,
            AppCmd::kMultiFilter, AppCmd::kPlugInFilters, AppCmd::kPhonoPreamp,
            AppCmd::kOpenTuneLibrary, 0, AppCmd::kEzClean, AppCmd::kEzImpulseNoise,
            AppCmd::kEzEnhancer, AppCmd::kEzForensics, 0, AppCmd::kBurnCd, AppCmd::kBurnDataDisc}},
        {606, "Forensics", {AppCmd::kBrickWallFilter, 0, AppCmd::kAdaptiveFilter,
            AppCmd::kSpectralFilter, AppCmd::kPolynomialFilter, AppCmd::kDeClipper,
            AppCmd::kSpeechSeparation}},
        {673, "Effects", {AppCmd::kReverb, AppCmd::kEcho, AppCmd::kValveAmplifier, 0,
            AppCmd::kDynamicsProcessor, AppCmd::kChannelBlender, AppCmd::kPunchAndCrunch,
            AppCmd::kChangeSpeed, AppCmd::kFilterSweeper, AppCmd::kStretchAndSquish}},
    };
    // clang-format on
    COvGlobals globals;
    CMainFrame frame(globals);
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(c.title);
        // The bar is found by its numeric id, so the title checked below is independent of the
        // lookup.
        const QToolBar* bar = frame.Toolbar(c.id);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(ButtonIds(bar), c.buttons);
        EXPECT_EQ(bar->iconSize(), QSize(20, 20));
        for (const QAction* action : bar->actions()) {
            // A separator has no picture, so it is exempt from the icon check.
            EXPECT_TRUE(action->isSeparator() || !action->icon().isNull());
        }
    }
}

TEST(MainFrame, DocksToolbarsInThreeTopRows)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    // Rows depend on the space there is: in a narrower window the bars of one row might not get
    // the places compared below. The frame must also be shown, since Qt lays the bars out then.
    frame.resize(1400, 700);
    frame.show();
    auto bar = [&](unsigned id) { return frame.Toolbar(id); };
    for (unsigned id : {2u, 165u, 673u, 193u, 606u, 378u})
        EXPECT_EQ(frame.toolBarArea(bar(id)), Qt::TopToolBarArea) << id;
    // File, Channel, Play Controls in the first row; Filter, Forensics in the second; Effects
    // alone in the third.
    EXPECT_EQ(bar(378)->y(), bar(2)->y());
    // Equal y means the same row, and a smaller x means further left. Since y grows downwards, a
    // greater y is a lower row.
    EXPECT_EQ(bar(193)->y(), bar(2)->y());
    EXPECT_LT(bar(2)->x(), bar(378)->x());
    EXPECT_LT(bar(378)->x(), bar(193)->x());
    EXPECT_GT(bar(165)->y(), bar(2)->y());
    EXPECT_EQ(bar(606)->y(), bar(165)->y());
    EXPECT_LT(bar(165)->x(), bar(606)->x());
    EXPECT_GT(bar(673)->y(), bar(165)->y());
}

TEST(MainFrame, StatusBarShowsTheInitialPaneTexts)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    const CStatusBarWithProgress* status = frame.StatusBar();
    // Ends the test on a wrong count, because the loop below indexes the expected texts by pane
    // position.
    ASSERT_EQ(status->PaneCount(), 6);
    const QStringList expected{"Ready",       "Stereo",     "44.100kHz",
                               "  16 Bits  ", "00:00.0000", "0000.00MB"};
    for (int i = 0; i < status->PaneCount(); ++i) EXPECT_EQ(status->PaneText(i), expected[i]) << i;
    // The status bar must also be reachable through the general control bar lookup, and be the
    // same object there.
    EXPECT_EQ(frame.FindControlBar(MainFrameBars::kStatusBarId), status);
    EXPECT_NE(frame.FindControlBar(MainFrameBars::kMeterBarId), nullptr);
}

TEST(MainFrame, StatusPanesFollowTheActiveView)
{
    // clang-format off
    struct PaneCase {
        const char* name;
        ActiveViewStatus status;
        bool enabled;
        QString channels, rate, bits, time;  // expected texts of panes 13, 14, 18, 59144
    };
    // The texts a new frame starts with. They are expected again where the active view has nothing
    // to put into a pane.
    const QString kInitial[] = {"Stereo", "44.100kHz", "  16 Bits  ", "00:00.0000"};
    // The first and last rows differ in a way that is easy to lose: without a child the panes keep
    // their initial texts but are disabled, while a child of another kind leaves them enabled and
    // replaces rate and bits with dashes.
    const PaneCase kCases[] = {
        {"no child", ViewOf(Kind::NoChild), false, kInitial[0], kInitial[1], kInitial[2], kInitial[3]},
        {"mono wave", WaveView(1, 44100, "16 Bits", "00:01.5000"), true,
         "Mono", " 44.1kHz", "16 Bits", "00:01.5000"},
        {"stereo wave", WaveView(2, 48000, "24 Bits", "01:00.0000"), true,
         "Stereo", " 48.0kHz", "24 Bits", "01:00.0000"},
        {"video", VideoView("640x480", 29.97, "00:10.0000"), true,
         "VIDEO", "640x480", "29.97fps", "00:10.0000"},
        {"other child", ViewOf(Kind::Other), true, kInitial[0], "----", "--", kInitial[3]},
    };
    // clang-format on
    COvGlobals globals;
    for (const PaneCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new frame for each case, so that an expected initial text cannot be hidden or faked by
        // what the case before left in the panes.
        CMainFrame frame(globals);
        MainFrameServices hooks;
        // Replaces the inspection of a real child window. The case is captured by reference, which
        // holds because the frame ends with this turn of the loop.
        hooks.viewStatus = [&c](UiChildFrame*) { return c.status; };
        frame.SetHooks(hooks);
        // The panes are filled by the idle update, so it has to be called before they are read.
        frame.UpdateIdleElements();
        EXPECT_EQ(PaneText(frame, 13), c.channels);
        EXPECT_EQ(PaneText(frame, 14), c.rate);
        EXPECT_EQ(PaneText(frame, 18), c.bits);
        EXPECT_EQ(PaneText(frame, 59144), c.time);
        for (unsigned id : {13u, 14u, 18u, 59144u}) EXPECT_EQ(PaneEnabled(frame, id), c.enabled);
    }
}

// Idle updates go on during a run but must leave the panes alone. The test fills them once,
// changes everything they would show while the run flag is set, and then clears the flag to see
// them catch up.
TEST(MainFrame, StatusPanesKeepTheirTextsDuringARun)
{
    RunFlagsGuard guard;
    COvGlobals globals;
    CMainFrame frame(globals);
    ActiveViewStatus status = WaveView(1, 44100, "16 Bits", "00:01.0000");
    MainFrameServices hooks;
    // Captures the variable by reference, so assigning a new status below changes what the next
    // idle update is told.
    hooks.viewStatus = [&status](UiChildFrame*) { return status; };
    // The free space of a real disk changes under the test; a counter stands in, so every
    // measurement shows a new text and a kept text can only be the pane left alone.
    int measurements = 0;
    hooks.diskFreeText = [&measurements](const QString&) {
        return QStringLiteral("%1.00MB").arg(++measurements);
    };
    frame.SetHooks(hooks);
    frame.UpdateIdleElements();
    EXPECT_EQ(PaneText(frame, 121), "1.00MB");

    g_bRunActive = 1;
    // A video differs from the mono wave in each pane checked, so an update that slipped through
    // would show.
    status = VideoView("320x240", 25.0, "00:02.0000");
    // Written straight into the pane: a fresh measurement would replace it with a number, so the
    // marker surviving shows that the pane was not written.
    frame.StatusBar()->PaneById(121)->setText("marker");
    frame.UpdateIdleElements();
    EXPECT_EQ(PaneText(frame, 13), "Mono");
    EXPECT_EQ(PaneText(frame, 14), " 44.1kHz");
    EXPECT_EQ(PaneText(frame, 59144), "00:01.0000");
    EXPECT_EQ(PaneText(frame, 121), "marker");

    EXPECT_EQ(measurements, 1) << "nothing is measured during a run";

    // The next idle update after the run measures for the second time, hence "2.00MB", and shows
    // the video that was held back.
    g_bRunActive = 0;
    frame.UpdateIdleElements();
    EXPECT_EQ(PaneText(frame, 13), "VIDEO");
    EXPECT_EQ(PaneText(frame, 121), "2.00MB");
}

// No document is opened and no view status hook is set, so the frame itself must find that there
// is no child. One idle update clears the history once.
TEST(MainFrame, NoActiveChildClearsTheHistoryWindow)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    int cleared = 0;
    MainFrameServices hooks;
    hooks.clearHistoryEntries = [&cleared] { ++cleared; };
    frame.SetHooks(hooks);
    frame.UpdateIdleElements();
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(PaneEnabled(frame, 13));
}

// The first close is refused and turned into an abort request; the frame stays open and stores
// nothing. The second close, with the run flag cleared, goes through and stores the placement.
TEST(MainFrame, CloseDuringARunOnlyRequestsTheStop)
{
    RunFlagsGuard guard;
    COvGlobals globals;
    CMainFrame frame(globals);
    frame.show();
    g_bRunActive = 1;
    EXPECT_FALSE(frame.close());
    // The request reaches the run through this global flag; nothing in the frame waits for the run
    // here, as close has already returned.
    EXPECT_EQ(g_bAbort.load(), 1);
    EXPECT_TRUE(frame.isVisible());
    WindowPlacement stored;
    // Depends on the profile holding no placement when the test begins; otherwise the load would
    // succeed whatever the refused close did.
    EXPECT_FALSE(LoadWindowPlacement(stored));  // nothing was saved

    g_bRunActive = 0;
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(LoadWindowPlacement(stored));
}

TEST(MainFrame, WindowPlacementRoundTrip)
{
    COvGlobals globals;
    {
        // The inner scope ends the first frame before the next one is built. The placement is
        // stored by close, so the frame must be closed and not just destroyed.
        CMainFrame frame(globals);
        frame.setGeometry(100, 120, 640, 480);
        frame.show();
        ASSERT_TRUE(frame.close());
    }
    WindowPlacement stored;
    ASSERT_TRUE(LoadWindowPlacement(stored));
    EXPECT_EQ(stored.showState, 1u);
    // The placement holds edges, not a size, so width and height are differences: right minus left
    // must be the 640 set above.
    EXPECT_EQ(stored.normalRight - stored.normalLeft, 640);
    EXPECT_EQ(stored.normalBottom - stored.normalTop, 480);

    CMainFrame reopened(globals);
    // The frame has not been shown yet, so the stored size must already have been applied by its
    // constructor.
    EXPECT_EQ(reopened.geometry().size(), QSize(640, 480));
    // Compared with the stored corner and not with 100, 120, so the test also holds where the
    // platform put the window somewhere else.
    EXPECT_EQ(reopened.geometry().topLeft(), QPoint(stored.normalLeft, stored.normalTop));

    stored.showState = 3;  // maximised
    ASSERT_TRUE(SaveWindowPlacement(stored));
    CMainFrame maximised(globals);
    // The window state is a set of flags, so one bit is tested and other bits do not matter.
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
}

TEST(MainFrame, ClosingWhileMinimisedKeepsTheStoredPlacement)
{
    WindowPlacement before;
    // A normal window of 400 by 300 at 10, 20. It differs from the frame's geometry below in
    // position and size, so if closing stored anything, the comparison at the end would show it.
    before.showState = 1;
    before.normalLeft = 10;
    before.normalTop = 20;
    before.normalRight = 410;
    before.normalBottom = 320;
    ASSERT_TRUE(SaveWindowPlacement(before));
    COvGlobals globals;
    CMainFrame frame(globals);
    frame.show();
    frame.setGeometry(300, 300, 500, 500);
    // The state at the moment of closing decides: the same frame closed in its normal state would
    // have stored its own geometry over the one saved above.
    frame.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(frame.close());
    WindowPlacement after;
    ASSERT_TRUE(LoadWindowPlacement(after));
    EXPECT_EQ(after, before);
}

TEST(MainFrame, BarLayoutIsRestoredOnlyWhenEveryBarExists)
{
    COvGlobals globals;
    {
        CMainFrame frame(globals);
        frame.show();
        // Hiding one bar makes the saved layout differ from the default, so a restored layout can
        // be told from one that was never applied.
        frame.Toolbar(MainFrameBars::kForensicsBarId)->hide();
        ASSERT_TRUE(frame.close());
    }
    {
        CMainFrame frame(globals);
        EXPECT_TRUE(frame.CanLoadBarState("ToolbarPosition"));
        // This frame is never shown, so isVisible would be false for its bars in either case.
        // isHidden tells whether the bar itself was hidden.
        EXPECT_TRUE(frame.Toolbar(MainFrameBars::kForensicsBarId)->isHidden());
    }
    // clang-format off
    struct IdsCase { const char* ids; bool accepted; };
    // The list of bar ids that the check reads. In the second row 65538 is 65536 + 2, whose low
    // word is 2, the File bar. An unknown id, a text that is not a number or an empty list refuses
    // the layout as a whole, even if other ids in it are good.
    const IdsCase kIds[] = {
        {"2,165,673,193,606,378,33055,59393", true},
        {"65538,0,165", true},   // high word ignored, 0 skipped
        {"2,999", false},         // a bar this frame does not have
        {"2,x", false},
        {"", false},
    };
    // clang-format on
    for (const IdsCase& c : kIds) {
        SCOPED_TRACE(c.ids);
        // Replaces the id list alone and leaves the rest of the layout saved by the first frame,
        // in which the Forensics bar is hidden. It must be written before the frame is built,
        // because the constructor loads the layout.
        WriteProfileString("ToolbarPosition", "Bars", c.ids);
        CMainFrame frame(globals);
        EXPECT_EQ(frame.CanLoadBarState("ToolbarPosition"), c.accepted);
        // A refused layout leaves the default docking: every bar visible.
        if (!c.accepted) {
            // The saved layout hides this bar, so finding it not hidden shows that nothing of a
            // refused layout was applied.
            EXPECT_FALSE(frame.Toolbar(MainFrameBars::kForensicsBarId)->isHidden());
        }
    }
}

TEST(MainFrame, InstallsItsStatusBarAsTheStatusService)
{
    COvGlobals globals;
    // Held by a pointer so that the frame can be destroyed in the middle of the test, to check
    // what remains of the service.
    auto frame = std::make_unique<CMainFrame>(globals);
    // The addresses are compared: the service must be this frame's own status object, installed by
    // its constructor without a further call.
    EXPECT_EQ(GetShellStatus(), &frame->Status());
    ShellSetStatusText("Working");
    EXPECT_EQ(frame->StatusBar()->PaneText(0), "Working");
    EXPECT_EQ(ShellSetProgressDlgPos(10), 0);  // no progress window is open
    frame.reset();
    // The frame must withdraw its status object when it ends; a pointer left behind would make the
    // next status call use a destroyed object.
    EXPECT_EQ(GetShellStatus(), nullptr);
    ShellSetStatusText("nobody listens");  // must not crash
}

TEST(MainFrame, TimedRecordingMessagesReachTheRecordWindow)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    QString started;
    // Starts at -1 so that a hook that was never called differs from one called with false, which
    // would give 0.
    int stopped = -1;
    MainFrameServices hooks;
    hooks.timerRecordStart = [&started](const QString& path) { started = path; };
    hooks.timerRecordStop = [&stopped](bool flag) { stopped = flag ? 1 : 0; };
    frame.SetHooks(hooks);
    // The path travels as the extra text of the message and must reach the hook unchanged.
    SendWindowMessage(&frame, Wm::kTimerRecordStart, 0, 0, QString("TimerRec.wav"));
    // The hook takes a bool while the message carries a number, so any value other than 0 should
    // arrive as true; 5 checks more than 1 would.
    SendWindowMessage(&frame, Wm::kTimerRecordStop, 5);
    EXPECT_EQ(started, "TimerRec.wav");
    EXPECT_EQ(stopped, 1);
}

namespace {

// A document that opens any path without reading it.
class OpenedDoc final : public UiDocument {
public:
    // Lets empty files stand in for waves and libraries; the tests that use it look at which paths
    // were opened, not at their contents.
    bool OnOpenDocument(const QString&) override { return true; }
};

// An application with a frame and two document types. The frame is declared last, so it is built
// after the globals it is given and destroyed before them and the application. The constructor
// body, which registers the frame, runs when all three exist.
struct AppWithFrame {
    AppWithFrame() : frame(globals)
    {
        app.SetMainFrame(&frame);
        app.AddDocTemplate(std::make_unique<DocTemplate>(
            3, "\nWavor\nWavor wavefile\nAudio wave files (*.wav)\n.wav\nWavorWavefile\nWave",
            [] { return new OpenedDoc; }, [] { return new UiChildFrame; },
            [](UiDocument* doc) { return new UiView(doc); }));
        // The second type differs by its .xml extension, so opening a path is enough to get either
        // a wave document or a library.
        app.AddDocTemplate(std::make_unique<DocTemplate>(
            26, "\nLibrary\nLibrary\nOV Audio Tune Library (*.xml)\n.xml\nOVMusicLibrary\nLib",
            [] { return new OpenedDoc; }, [] { return new UiChildFrame; },
            [](UiDocument* doc) { return new UiView(doc); }));
    }
    // Files exist before they are opened: a missing file is refused.
    static QString Touch(const QString& path)
    {
        // Opening for writing creates the file or empties an existing one, and the temporary
        // object closes it at once. Do not use it on a file whose contents a test wants to keep.
        // The folder must exist already.
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }
    QStringList OpenPaths() const
    {
        QStringList paths;
        // The paths keep the order of the application's document list, so a comparison checks the
        // order as well as the names.
        for (const UiDocument* doc : app.Documents()) paths << doc->PathName();
        return paths;
    }
    UiApp app;
    COvGlobals globals;
    CMainFrame frame;
};

}  // namespace

TEST(MainFrame, DocumentLookupsMatchThePathExactly)
{
    // File names differing in case are two files on Linux: a document is found by its own path.
    AppWithFrame env;
    const QString folder = TestFolder();
    ASSERT_NE(env.app.OpenDocumentFile(env.Touch(folder + "/Take.wav")), nullptr);
    ASSERT_NE(env.app.OpenDocumentFile(env.Touch(folder + "/OvTuneDb.xml")), nullptr);

    EXPECT_TRUE(env.frame.FindDocumentByPath(folder + "/Take.wav", true));
    // The same path in capitals must find nothing, although a file with nearly that name is open.
    EXPECT_FALSE(env.frame.FindDocumentByPath(folder + "/TAKE.WAV", true));
    EXPECT_FALSE(env.frame.FindDocumentByPath(folder + "/other.wav", false));
    // The library is found among the open documents without being given a path; the wave opened
    // before it must not be returned.
    const UiDocument* library = env.frame.FindTuneLibraryDoc();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->PathName(), folder + "/OvTuneDb.xml");

    // Starts the walk at the beginning. The walk keeps its place inside the frame between calls,
    // returns null after the last child, and then begins again, so the loop can end and the call
    // after it gets a child.
    env.frame.ResetMdiChildCursor();
    int children = 0;
    while (env.frame.GetNextMdiChild()) ++children;
    EXPECT_EQ(children, 2);
    EXPECT_NE(env.frame.GetNextMdiChild(), nullptr);  // after the last, the walk starts again
}

// The files are handled in the order dropped. The wave before the failing MP3 stays open, and the
// good wave after it is not opened.
TEST(MainFrame, DropStopsAtAFailedConversion)
{
    AppWithFrame env;
    const QString folder = TestFolder();
    int conversions = 0;
    MainFrameServices hooks;
    hooks.convert = [&conversions](DropConversion, const QString&, const QString&) {
        ++conversions;
        // A negative result is a failure for MP3 files; with 0 or more the drop would go on to the
        // third file.
        return -1;
    };
    env.frame.SetHooks(hooks);
    env.frame.OnDropFiles({env.Touch(folder + "/one.wav"), env.Touch(folder + "/two.mp3"),
                           env.Touch(folder + "/three.wav")},
                          {});
    EXPECT_EQ(env.OpenPaths(), QStringList{folder + "/one.wav"});
    EXPECT_EQ(conversions, 1);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], "ERROR:  converting the MP3 file to a wave file");
    // The status text must be back at its resting value although the drop ended early.
    EXPECT_EQ(env.frame.StatusBar()->PaneText(0), "Ready");
}

TEST(MainFrame, DroppedFilesAreConvertedBesideThemselves)
{
    // clang-format off
    struct DropCase { const char* file; int result; bool opened; const char* error; };
    // The limits differ by kind: a result of 1 is a success for the AIFF file but a failure for
    // the WMA file. The base names differ too, so that no wave made by one case occupies the name
    // the next one needs.
    const DropCase kCases[] = {
        {"a.MP3", 0, true, nullptr},
        {"b.aiff", 1, true, nullptr},  // AIFF and MP3 fail only with a negative result
        {"c.wma", 0, true, nullptr},
        {"d.wma", 1, false, "ERROR: An error occurred converting the WMA file into a Wave file."},
        {"e.aif", -2, false, "ERROR: Cannot convert the AIFF file to a wave file."},
    };
    // clang-format on
    for (const DropCase& c : kCases) {
        SCOPED_TRACE(c.file);
        // The recorder outlives a turn of the loop, so without this the count below would include
        // messages of earlier cases.
        TestMessages().Clear();
        AppWithFrame env;
        const QString folder = TestFolder();
        QString target;
        MainFrameServices hooks;
        hooks.convert = [&](DropConversion, const QString&, const QString& wave) {
            target = wave;
            // Since the wave exists even after a failure, an unopened wave shows that the frame
            // went by the result and not by whether the file was there.
            env.Touch(wave);  // a converter makes the wave, whatever it then answers
            return c.result;
        };
        env.frame.SetHooks(hooks);
        env.frame.OnDropFiles({env.Touch(folder + "/" + c.file)}, {});
        // Takes the part before the first dot, so "a.MP3" becomes "a.wav" in the same folder. The
        // capitals of the extension must not matter.
        const QString wave = folder + "/" + QString(c.file).section('.', 0, 0) + ".wav";
        EXPECT_EQ(target, wave);
        EXPECT_EQ(env.OpenPaths(), c.opened ? QStringList{wave} : QStringList{});
        EXPECT_EQ(TestMessages().Texts().size(), c.error ? 1u : 0u);
        // The second condition keeps a missing message from being indexed; the count above has
        // reported it already.
        if (c.error && !TestMessages().Texts().empty()) {
            EXPECT_EQ(TestMessages().Texts()[0], c.error);
        }
    }
}

// Layer I and II files go to the MPEG decoder as MP3 files do.
TEST(MainFrame, DroppedMpegAudioOfEveryLayerIsConvertedAsMp3)
{
    // One name has its extension in capitals, so the choice of the decoder is checked for case as
    // well as for layer.
    for (const char* file : {"a.mp2", "b.MPA", "c.mp3"}) {
        SCOPED_TRACE(file);
        AppWithFrame env;
        std::vector<DropConversion> kinds;
        MainFrameServices hooks;
        hooks.convert = [&](DropConversion kind, const QString&, const QString& wave) {
            kinds.push_back(kind);
            env.Touch(wave);
            return 0;
        };
        env.frame.SetHooks(hooks);
        env.frame.OnDropFiles({env.Touch(TestFolder() + "/" + file)}, {});
        // Comparing the whole list also checks that the file was converted once.
        EXPECT_EQ(kinds, std::vector<DropConversion>{DropConversion::Mp3});
        EXPECT_EQ(env.OpenPaths().size(), 1);
    }
}

TEST(MainFrame, ConversionNeverOverwritesAnExistingWave)
{
    AppWithFrame env;
    const QString folder = TestFolder();
    // Written by hand with contents and not with Touch, as it plays the part of a user's own wave
    // that is in the way of the converted one.
    QFile existing(folder + "/song.wav");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    QString target;
    MainFrameServices hooks;
    hooks.convert = [&](DropConversion, const QString&, const QString& wave) {
        target = wave;
        return 0;
    };
    env.frame.SetHooks(hooks);
    // The plain name for song.mp3 would be song.wav, which is taken. The hook answers success
    // without writing a file, so this test is about the name offered and not about what is opened.
    env.frame.OnDropFiles({folder + "/song.mp3"}, {});
    // Needed beside the next check: had the hook never been called, the empty name would also
    // differ from song.wav.
    EXPECT_FALSE(target.isEmpty());
    EXPECT_NE(target, folder + "/song.wav");
}

// A link planted under the wave's name (even one pointing nowhere) is a taken name: the
// conversion gets another, and the frame opens the wave where the converter put it (the
// temp folder when the dropped file's folder takes no new file).
TEST(MainFrame, ConversionTakesAFreeNameAndTheFrameOpensWhereTheWaveWent)
{
    const QString folder = TestFolder() + "/free-names";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString link = folder + "/linked.wav";
    // QFileInfo::exists follows links and answers false for one that points nowhere, so a test of
    // existence alone would take this name as free. Writing to it would then create the file the
    // link points at.
    ASSERT_EQ(::symlink(QFile::encodeName(folder + "/nowhere.wav").constData(),
                        QFile::encodeName(link).constData()),
              0);
    const QString moved = folder + "/temp/song.wav";
    // clang-format off
    const struct { const char* name; const char* dropped; QString asked; QString written; } cases[] = {
        {"dangling link", "/linked.mp3", folder + "/linked1.wav", folder + "/linked1.wav"},
        {"moved to the temp folder", "/song.aiff", folder + "/song.wav", moved},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppWithFrame env;
        QString asked;
        MainFrameServices hooks;
        // The wave's name is taken by reference that can be changed: the converter may put the
        // file elsewhere and reports the place by assigning to it.
        hooks.convert = [&](DropConversion, const QString&, QString& wave) {
            // The name offered is saved before it is replaced. In the first case both are
            // linked1.wav, the next name after the taken linked.wav; in the second the frame
            // offers song.wav and gets back the path in the temp folder.
            asked = wave;
            wave = c.written;
            // The folder of the moved wave does not exist yet, and Touch would not create it.
            QDir().mkpath(QFileInfo(wave).path());
            env.Touch(wave);
            return 0;
        };
        env.frame.SetHooks(hooks);
        env.frame.OnDropFiles({env.Touch(folder + c.dropped)}, {});
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(env.OpenPaths(), QStringList{c.written});
        // The link must still be there with its old target, neither replaced nor removed by the
        // search for a free name.
        EXPECT_EQ(QFile::symLinkTarget(link), folder + "/nowhere.wav");
    }
}

TEST(MainFrame, DropOnAnOpenBurnerWindowOpensNothing)
{
    AppWithFrame env;
    QStringList offered;
    MainFrameServices hooks;
    // An answer of true means that the burner has dealt with the file, so the frame must neither
    // open nor convert it.
    hooks.dropOnBurner = [&offered](const QString& path, QPoint) {
        offered << path;
        return true;  // a burner window is open: it took or ignored the file
    };
    env.frame.SetHooks(hooks);
    // Both files are offered one by one in their order, including the MP3, which would otherwise
    // go to the converter. The paths need not exist, since nothing may be opened.
    env.frame.OnDropFiles({"/x/a.wav", "/x/b.mp3"}, {5, 5});
    EXPECT_EQ(offered, (QStringList{"/x/a.wav", "/x/b.mp3"}));
    EXPECT_TRUE(env.OpenPaths().isEmpty());
}

TEST(MainFrame, HelpMenuGetsTheTipItemOnce)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    QMenuBar withHelp;
    withHelp.addMenu("&File")->addAction("Open");
    QMenu* help = withHelp.addMenu("&Help");
    help->addAction("&About");
    frame.OnInitMenu(&withHelp);
    // The second call stands for the menu being opened again; the item must be recognised and not
    // added a second time.
    frame.OnInitMenu(&withHelp);
    // The tip item, a separator and the old About item: the new entries go in front of those
    // already there.
    ASSERT_EQ(help->actions().size(), 3);
    EXPECT_EQ(help->actions()[0]->text(), "Ti&p of the Day...");
    EXPECT_EQ(UiMainFrame::CommandIdOf(help->actions()[0]), AppCmd::kTipOfTheDay);
    EXPECT_TRUE(help->actions()[1]->isSeparator());

    QMenuBar withoutHelp;
    withoutHelp.addMenu("&File")->addAction("Open");
    frame.OnInitMenu(&withoutHelp);
    frame.OnInitMenu(&withoutHelp);
    // File and one added Help menu, although the frame was asked twice.
    ASSERT_EQ(withoutHelp.actions().size(), 2);
    QMenu* added = withoutHelp.actions()[1]->menu();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->title(), "&Help");
    // In a Help menu that the frame made itself the tip stands alone, without a separator, as
    // there is nothing to divide it from.
    EXPECT_EQ(added->actions().size(), 1);

    QMenuBar library;
    // The first menu carries the tune library's command, which marks this bar as the library's.
    library.addMenu("&File")->addAction(frame.CommandAction(CMainFrame::kCmdTuneLibraryMenu, "x"));
    library.addMenu("&Help")->addAction("&About");
    frame.OnInitMenu(&library);
    // The Help menu keeps its single About item: the tune library's menu bar gets no tip.
    EXPECT_EQ(library.actions()[1]->menu()->actions().size(), 1);
}

TEST(MainFrame, RunsTheFilterBlockLoop)
{
    COvGlobals globals;
    CMainFrame frame(globals);
    FilterRunRequest request;  // neither source nor filter: refused before anything starts
    // Any result but kRunOk will do. What matters is that the refusal leaves no trace: a run flag
    // left set would make the frame refuse to close and stop its idle updates.
    EXPECT_NE(frame.Runs().ProcessWithFilter(request), kRunOk);
    EXPECT_EQ(g_bRunActive, 0);
    EXPECT_FALSE(frame.Status().IsProgressActive());
}
