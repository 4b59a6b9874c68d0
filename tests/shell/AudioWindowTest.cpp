// tests/shell/AudioWindowTest.cpp — the audio window as a user meets it in the running program: the
// caption of a maximised window, "Preview from here" on the waveform's context menu, the Undo
// popup's key, the undo copy Delete All Temp Files leaves, the pane after Cut, the main frame's
// reload of a pane whose file was rewritten, locked markers through Preferences OK, every window
// redrawn once by Preferences OK, and the Lock Markers check that follows the setting.
#include "document/DocumentCommandIds.h"
#include "shell/FrameToolWindows.h"
#include "shell/MainFrame.h"
#include "shell/DispPrefs.h"
#include "shell/PreferencesSheet.h"
#include "shell/WavorApp.h"
#include "shell/WavorCommandIds.h"

#include "dialogs/filter/FilterDialog.h"
#include "document/WavePane.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "platform/profile/Profile.h"
#include "platform/ui/UiChildFrame.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/BlockRecordingSoundIO.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

#include <map>
#include <thread>

namespace {

constexpr int kFrames = 8820;  // 0.2 s of 16-bit stereo at 44.1 kHz

QString WriteTake(const QString& path, int frames = kFrames)
{
    QDir().mkpath(QFileInfo(path).path());
    std::vector<int32_t> samples(size_t(2 * frames));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i % 600) * 40 - 12000;
    WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).WriteTo(path);
    return path;
}

class AudioWindow : public testing::Test {
protected:
    void SetUp() override
    {
        m_app = StartTestApplication();
        ASSERT_NE(m_app, nullptr);
        m_path = WriteTake(TestFolder() + "/music/take.wav");
        ASSERT_EQ(m_app->OpenConverted(m_path), 0);
        Frame()->resize(1000, 700);
        QCoreApplication::processEvents();
        ASSERT_NE(View(), nullptr);
        TestMessages().Clear();
    }
    void TearDown() override
    {
        EndTestApplication(m_app);
        TestMessages().Clear();
    }
    CMainFrame* Frame() const { return m_app->GetMainFrame(); }
    CWavorView* View() const
    {
        UiChildFrame* child = Frame()->ActiveChildFrame();
        return child ? dynamic_cast<CWavorView*>(child->ActiveView()) : nullptr;
    }
    CWavorDoc* Doc() const { return View()->GetDocument(); }
    QWidget* SourceDisplay() const { return View()->SourceWidgets().Display(); }
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, int x) const
    {
        QWidget* display = SourceDisplay();
        const QPointF at(x, display->height() / 2);
        QMouseEvent event(type, at, display->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(display, &event);
    }

    std::unique_ptr<CWavorApp> m_app;
    QString m_path;
};

TEST_F(AudioWindow, AMaximisedWindowNamesItsFileOnceInTheCaption)
{
    UiChildFrame* child = Frame()->ActiveChildFrame();
    ASSERT_NE(child, nullptr);
    for (const bool maximised : {true, false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        if (maximised)
            child->showMaximized();
        else
            child->showNormal();
        QCoreApplication::processEvents();
        Frame()->UpdateIdleElements();
        QCoreApplication::processEvents();
        const QString caption = Frame()->windowTitle();
        EXPECT_EQ(caption.count(QStringLiteral("take.wav")), 1) << caption.toStdString();
        EXPECT_TRUE(caption.contains(QStringLiteral("Wavor"))) << caption.toStdString();
    }
}

TEST_F(AudioWindow, PreviewFromHerePlaysTheFilterFromTheRightClickToTheEnd)
{
    BlockRecordingSoundIO device;
    CWaveIO& transport = CWaveIO::Transport();
    transport.Links().SetSoundDevice(&device);
    const int loop = settings::kLoopPreview.Read();
    settings::kLoopPreview.Write(0);
    QTimer watchdog;  // a preview that never ended would hang the suite
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { g_bAbort = 1; });
    watchdog.start(60000);

    // Without a filter window the item is greyed.
    const int x = SourceDisplay()->width() / 2;
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, x);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, x);
    QMenu* menu = View()->ContextMenu();
    QAction* preview = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Preview from here")) preview = action;
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isEnabled());
    menu->hide();

    // The user opens the reverb window, clicks it, then right-clicks the waveform.
    ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kReverb));
    auto* filterWindow =
        dynamic_cast<CFilterDialog*>(Frame()->ToolWindows().FilterDialog(AppCmd::kReverb));
    ASSERT_NE(filterWindow, nullptr);
    filterWindow->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(g_pActiveFilterDialog.data(), filterWindow);
    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, x);
    Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, x);
    EXPECT_TRUE(preview->isEnabled());
    const uint32_t here = View()->LastRightClickPosition() / 4 * 4;
    ASSERT_GT(here, 0u);
    ASSERT_LT(here, uint32_t(4 * kFrames));
    menu->hide();
    preview->trigger();

    EXPECT_EQ(device.played.size(), size_t(4 * kFrames - here) / 2)
        << "from the right-click to the end, not the selection";
    EXPECT_EQ(Doc()->PreviewStart(), 0);
    EXPECT_TRUE(TestMessages().Shown().empty());
    settings::kLoopPreview.Write(loop);
    transport.Links().SetSoundDevice(nullptr);
    transport.SetBuffer(nullptr);
}

TEST_F(AudioWindow, TheUndoPopupsKeyUndoesTheNewestEdit)
{
    const QByteArray before = [this] {
        QFile file(m_path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    CWaveDisp& pane = View()->SourcePane();
    pane.SetSelectionStart(400);
    pane.SetSelectionEnd(4000);
    TestMessages().Answer({Msg::IdYes});
    ASSERT_TRUE(Frame()->TriggerCommand(DocCmd::kMute));  // Mute
    ASSERT_EQ(Doc()->Undo().GetCount(), 1);

    // The popup names Ctrl+U; Ctrl+U is the key of a command that undoes the newest step.
    QAction* undo = Frame()->CommandAction(DocCmd::kUndoLastEdit);
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+U"))));
    undo->trigger();
    EXPECT_EQ(Doc()->Undo().GetCount(), 0);
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
}

// Mute changes the file in place: its undo step's copy holds the only old audio, and Delete All
// Temp Files leaves it (and every other temp file this program holds) where it is.
TEST_F(AudioWindow, DeleteAllTempFilesLeavesTheUndoCopiesOfOpenWindows)
{
    const QByteArray before = ReadFileBytes(m_path);
    ASSERT_TRUE(Frame()->TriggerCommand(DocCmd::kSelectAll));
    TestMessages().Answer({Msg::IdYes});
    ASSERT_TRUE(Frame()->TriggerCommand(DocCmd::kMute));
    ASSERT_EQ(Doc()->Undo().GetCount(), 1);
    const QString copy = Doc()->Undo().Step(0)->copy;
    ASSERT_TRUE(QFile::exists(copy));
    ASSERT_NE(ReadFileBytes(m_path), before) << "muted in place";

    TestMessages().Clear();
    TestMessages().Answer({Msg::IdYes, Msg::IdYes});
    ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kDeleteTempFiles));
    EXPECT_TRUE(QFile::exists(copy));

    ASSERT_TRUE(Frame()->TriggerCommand(DocCmd::kUndoLastEdit));
    EXPECT_EQ(Doc()->Undo().GetCount(), 0);
    EXPECT_TRUE(ReadFileBytes(m_path) == before) << "the muted audio is back";
    for (const QString& text : TestMessages().Texts())
        EXPECT_FALSE(text.startsWith("ERROR")) << text.toStdString();
}

TEST_F(AudioWindow, CutLeavesNoLineWhereTheSelectionWas)
{
    // The user drags a selection over the middle of the pane and cuts it: the pane shows the
    // shorter file with one line at the cut point, none where the drag ended.
    QWidget* display = SourceDisplay();
    const int from = display->width() / 4, to = display->width() / 2;
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    for (int x = from; x <= to; x += 4) Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
    CWaveDisp& pane = View()->SourcePane();
    ASSERT_GT(pane.GetSelEnd(), pane.GetSelStart());
    ASSERT_TRUE(Frame()->TriggerCommand(DocCmd::kCut));  // Cut
    QCoreApplication::processEvents();
    const int cursor = pane.Cursor().PlayCursorX();
    EXPECT_TRUE(cursor < 0 || cursor == pane.PositionToX(pane.GetSelStart()))
        << "a cursor line at " << cursor << ", the cut point at "
        << pane.PositionToX(pane.GetSelStart());
}

TEST_F(AudioWindow, TheFrameReloadsAPaneWhoseFileWasRewritten)
{
    CWaveDisp& pane = View()->SourcePane();
    ASSERT_EQ(pane.GetLength(), uint32_t(4 * kFrames));
    WriteTake(m_path, 2 * kFrames);      // another program doubled the recording
    View()->SetSourcePaneActive(false);  // the pane showing the file need not be the active one
    Frame()->RefreshDocumentView(m_path);
    EXPECT_EQ(pane.GetLength(), uint32_t(8 * kFrames));
    Frame()->RefreshDocumentView(TestFolder() + "/music/TAKE.wav");  // another file, not this
    EXPECT_EQ(pane.GetLength(), uint32_t(8 * kFrames));
}

TEST_F(AudioWindow, FilesWhoseNamesDifferInCaseAreTwoFiles)
{
    const QString upper = WriteTake(TestFolder() + "/music/TAKE.wav");
    EXPECT_TRUE(Frame()->FindDocumentByPath(m_path, false));
    EXPECT_FALSE(Frame()->FindDocumentByPath(upper, false));
    ASSERT_EQ(m_app->OpenConverted(upper), 0);
    EXPECT_EQ(m_app->Documents().size(), 2) << "opened beside, not mistaken for the open one";
}

// The user picks Right Channel, then Both Channels, on the toolbar while a filter window is the
// active window: every audio window's panes show the channels the run processes, not only the
// active one's.
TEST_F(AudioWindow, EveryViewShowsTheChannelSwitchWhileAFilterWindowIsActive)
{
    ASSERT_EQ(m_app->OpenConverted(WriteTake(TestFolder() + "/music/second.wav")), 0);
    ASSERT_EQ(Frame()->ChildFrames().size(), 2);
    Frame()->MdiArea()->tileSubWindows();  // both audio windows in sight
    ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kReverb));
    QWidget* filterWindow = Frame()->ToolWindows().FilterDialog(AppCmd::kReverb);
    ASSERT_NE(filterWindow, nullptr);
    filterWindow->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(g_pActiveFilterDialog.data(), filterWindow);
    const auto shownDisplays = [this] {
        std::vector<CWaveDisplayArea*> displays;
        for (UiChildFrame* child : Frame()->ChildFrames()) {
            auto* view = dynamic_cast<CWavorView*>(child->ActiveView());
            if (!view) continue;
            for (CWavePane* pane : {&view->SourceWidgets(), &view->DestWidgets()})
                if (!pane->Display()->visibleRegion().isEmpty())
                    displays.push_back(pane->Display());
        }
        return displays;
    };
    ASSERT_GE(shownDisplays().size(), 4u);
    struct Step {
        unsigned command;
        std::pair<bool, bool> switches;  // left only, right only
    };
    for (const Step& step : {Step{AppCmd::kRightChannel, {false, true}},
                             Step{AppCmd::kBothChannels, {false, false}}}) {
        SCOPED_TRACE(step.command);
        Frame()->CommandAction(step.command)->trigger();
        ASSERT_EQ(std::make_pair(g_bLeftOnly, g_bRightOnly), step.switches);
        // The windows paint when the platform next asks them to; a window never asked fails.
        for (CWaveDisplayArea* display : shownDisplays())
            EXPECT_TRUE(WaitUntil([&] {
                return display->PaintedChannelSwitches() == step.switches;
            })) << display->window()->windowTitle().toStdString()
                << " " << display->PaintedChannelSwitches().first
                << display->PaintedChannelSwitches().second;
    }
    delete filterWindow;
}

TEST_F(AudioWindow, LockedMarkersStayLockedThroughPreferencesOk)
{
    ASSERT_FALSE(View()->AreMarkersLocked());
    ASSERT_TRUE(Frame()->TriggerCommand(DocCmd::kLockMarkers));
    ASSERT_TRUE(View()->AreMarkersLocked());
    // The user opens Preferences and presses OK without changing anything.
    m_app->m_runPreferencesSheet = [](CPreferencesSheet& sheet) {
        sheet.accept();
        return sheet.result();
    };
    ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kPreferences));
    EXPECT_TRUE(View()->AreMarkersLocked());
    EXPECT_EQ(GetProfileInt(kSectionWavor, "LockMarkers", 0), 1);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

// Preferences OK changes three display settings with two audio windows open: each window draws
// once with all three, the inactive one as well as the active one.
TEST_F(AudioWindow, PreferencesOkRedrawsEveryWindowOnceWithTheNewDisplay)
{
    ASSERT_EQ(m_app->OpenConverted(WriteTake(TestFolder() + "/music/second.wav")), 0);
    ASSERT_EQ(Frame()->ChildFrames().size(), 2);
    Frame()->MdiArea()->tileSubWindows();  // both audio windows in sight
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    struct PaintCounter : QObject {
        std::map<QObject*, int> paints;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++paints[watched];
            return false;
        }
    } counter;
    std::vector<CWavorView*> views;
    for (UiChildFrame* child : Frame()->ChildFrames()) {
        auto* view = dynamic_cast<CWavorView*>(child->ActiveView());
        ASSERT_NE(view, nullptr);
        views.push_back(view);
        view->SourceWidgets().Display()->installEventFilter(&counter);
    }
    m_app->m_runPreferencesSheet = [](CPreferencesSheet& sheet) {
        auto* page = dynamic_cast<CDispPrefs*>(sheet.Tabs()->widget(2));
        if (!page) return 0;
        DispPrefsValues values = page->FromControls();
        values.colours[kDispWaveform] = 0x0000C0;
        values.timeAxis = false;
        values.fontPoints = QStringLiteral("12");
        page->ToControls(values);
        sheet.accept();
        return sheet.result();
    };
    ASSERT_TRUE(Frame()->TriggerCommand(AppCmd::kPreferences));
    ASSERT_EQ(settings::kWfmColor.Read(), 0x0000C0u);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    for (CWavorView* view : views) {
        SCOPED_TRACE(view->GetDocument()->PathName().toStdString());
        EXPECT_EQ(counter.paints[view->SourceWidgets().Display()], 1);
        const CWaveDispPainter& painter = view->SourcePane().Painter();
        EXPECT_EQ(painter.GetColors().waveform, 0x0000C0u);
        EXPECT_EQ(painter.GetTimeAxisHeight(), 0);
        EXPECT_EQ(painter.GetFontSize(), 120);
    }
}

// Another window (here a worker thread) locks the markers: the Markers menu's command shows the
// check before the menu is next opened.
TEST_F(AudioWindow, TheLockMarkersCheckFollowsTheSettingWhoeverChangesIt)
{
    QAction* lock = Frame()->CommandAction(DocCmd::kLockMarkers);
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        std::thread([locked] { settings::kLockMarkers.Write(locked); }).join();
        QCoreApplication::processEvents();
        EXPECT_EQ(lock->isChecked(), locked);
    }
}

}  // namespace
