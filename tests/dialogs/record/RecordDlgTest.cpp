// tests/dialogs/record/RecordDlgTest.cpp — the record window offscreen on the real transport and
// the message-driven device over ALSA's file plug-in: the record format and the full-scale
// limits, button sequences and what they leave in the take (appended or made anew), question
// 216, the profile values, the size stop (string 411), Save in its cases and Close, and each
// control's Alt letter as a take goes.
#include "RecordWindowFixture.h"

#include "devices/widgets/RecordingControls.h"
#include "dialogs/record/RecordFormatChoice.h"
#include "dialogs/record/RecordLevelBar.h"
#include "dialogs/record/RecordVoxPanel.h"
#include "engine/SampleLimits.h"
#include "engine/WaveIO.h"
#include "engine/WaveUtils.h"
#include "filters/widgets/ProgressPlacement.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/Profile.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowFit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// 10000 frames of 16-bit stereo, about 0.23 seconds at 44.1 kHz: long enough to check, short
// enough to wait for in real time.
constexpr int kInputBytes = 40000;

TEST(RecordFormat, FromTheChoicesAndTheFullScaleLimits)
{
    // clang-format off
    const struct { const char* name; int channels, rateIndex, resolution, custom;
                   // These are the values expected in WAVEFORMATEX; tag 1 is PCM and 3 is float.
                   // The block is channels times whole bytes per sample, and 20 bits take three
                   // bytes: 2 x 3 = 6, then 6 x 96000 = 576000 bytes a second. The custom rate
                   // counts only at rate index 6: 8 x 12345 = 98760.
                   uint16_t tag, nch; uint32_t rate; uint16_t align; uint32_t avg; uint16_t bits; } cases[] = {
        {"stereo 16 44.1k",   0, 3, 1, 48000, 1, 2, 44100,  4, 176400,  16},
        {"mono 24 48k",       1, 2, 3, 48000, 1, 1, 48000,  3, 144000,  24},
        {"stereo 20 96k",     0, 1, 2, 48000, 1, 2, 96000,  6, 576000,  20},
        {"mono float 192k",   1, 0, 4, 48000, 3, 1, 192000, 4, 768000,  32},
        {"stereo int32 custom", 0, 6, 5, 12345, 1, 2, 12345, 8, 98760,  32},
        {"mono 8 11.025k",    1, 5, 0, 48000, 1, 1, 11025,  1, 11025,   8},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the narrow scale, so that the wide one found below can only have been set
        // within this row.
        g_nFullScale = kNarrowFullScale;
        // Despite its name the value is 0 for stereo and 1 for mono. The profile must be written
        // before the dialog is built, because the dialog takes its choices from there.
        WriteProfileInt("Wavor", "RecordStereo", c.channels);
        WriteProfileInt("Wavor", "RecordRate", c.rateIndex);
        WriteProfileInt("Wavor", "CustomRate", c.custom);
        CRecordDlg dialog;
        dialog.Format().ResolutionList()->setCurrentIndex(c.resolution);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the test
        // sends the signal itself.
        dialog.Format().ResolutionList()->activated(c.resolution);
        EXPECT_EQ(g_nFullScale.load(), kNarrowFullScale);  // the disk panel changes nothing
        WAVEFORMATEX f;
        // Fills in the format and, as a side effect, switches the four global sample limits to the
        // wide scale.
        dialog.GetRecordFormat(f);
        EXPECT_EQ(f.wFormatTag, c.tag);
        EXPECT_EQ(f.nChannels, c.nch);
        EXPECT_EQ(f.nSamplesPerSec, c.rate);
        EXPECT_EQ(f.nBlockAlign, c.align);
        EXPECT_EQ(f.nAvgBytesPerSec, c.avg);
        EXPECT_EQ(f.wBitsPerSample, c.bits);
        EXPECT_EQ(f.cbSize, 18);
        // The same wide limits are expected in each row, even the 8-bit one: they do not follow
        // the resolution chosen.
        EXPECT_EQ(g_nFullScale.load(), kWideFullScale);
        EXPECT_EQ(g_nNegFullScale.load(), kWideNegFullScale);
        EXPECT_EQ(g_nSampleMax.load(), kWideFullScale);
        EXPECT_EQ(g_nSampleMin.load(), kWideNegFullScale);
    }
}

// The record window docks left of the window it serves, or right of it where the left edge of
// the desktop leaves no room; either way all of it is on the desktop.
TEST(RecordFeedThrough, TheDockedWindowStaysOnTheDesktop)
{
    for (const bool roomOnTheLeft : {true, false}) {
        SCOPED_TRACE(roomOnTheLeft ? "room on the left" : "at the left edge");
        CRecordDlg dialog;
        dialog.show();
        // Turned on once without a window to dock to, so that the width measured next already
        // includes whatever the mode does to the dialog's size.
        dialog.SetFeedThruMode(true, nullptr);
        const int width = dialog.frameGeometry().width();
        QWidget beside;
        const QRect desktop = DesktopOf(&beside);
        beside.resize(100, 100);
        // With room, the gap is the dialog's width plus 10 pixels, so it fits on the left. Without
        // room, the window starts at the desktop's left edge and the dialog has to go to the other
        // side.
        beside.move(desktop.left() + (roomOnTheLeft ? width + 10 : 0), desktop.top() + 20);
        beside.show();
        dialog.SetFeedThruMode(true, &beside);
        const QRect placed = dialog.frameGeometry();
        EXPECT_GE(placed.left(), desktop.left());
        EXPECT_GE(placed.top(), desktop.top());
        if (roomOnTheLeft) {
            // QRect::right() is the last column inside the rectangle, hence the 1: a window at 10
            // with a width of 300 has right() 309, and its neighbour starts at 310.
            EXPECT_EQ(placed.right() + 1, beside.frameGeometry().left());
        } else {
            EXPECT_GT(placed.left(), beside.frameGeometry().left());
        }
        // Ends the mode while the other window still exists; it is destroyed before the dialog,
        // being declared later.
        dialog.SetFeedThruMode(false, nullptr);
    }
}

// The meters are headed by what they show: a stereo input's two "Left" and "Right", a mono
// input's one "Mono", whether the format was stored or chosen in the window.
TEST(RecordMeterHeadings, NameTheChannelsTheMetersShow)
{
    // The dialog is never shown here, so isVisible would be false for each label; isVisibleTo asks
    // whether a label would appear if the dialog did. The outer loop runs over the headings, which
    // fixes the order of the result whatever the order of the child widgets.
    auto shownHeadings = [](const CRecordDlg& dialog) {
        QStringList shown;
        for (const char* heading : {"Left", "Right", "Mono"})
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (label->text() == heading && label->isVisibleTo(&dialog)) shown << heading;
        return shown;
    };
    const QStringList stereo = {"Left", "Right"}, mono = {"Mono"};
    for (const int channels : {0, 1}) {
        SCOPED_TRACE(channels == 1 ? "stored mono" : "stored stereo");
        WriteProfileInt("Wavor", "RecordStereo", channels);
        CRecordDlg dialog;
        EXPECT_EQ(shownHeadings(dialog), channels == 1 ? mono : stereo);
        // The button ids are the stored values, 0 for stereo and 1 for mono, so 1 - channels is
        // the other choice.
        dialog.Format().ChannelButtons()->button(1 - channels)->click();
        EXPECT_EQ(shownHeadings(dialog), channels == 1 ? stereo : mono);
    }
}

TEST(RecordProfile, StoredValuesReadBackAndOutOfRangeOnesFallBack)
{
    // A custom rate of 150 and a bits index of 9 are out of range and fall back, to 44100 and 16
    // bits. The other values are valid and must come through unchanged.
    WriteProfileInt("Wavor", "CustomRate", 150);
    WriteProfileInt("Wavor", "RecordBitsIdx", 9);
    WriteProfileInt("Wavor", "RecordRate", 2);
    WriteProfileInt("Wavor", "RecordStereo", 1);
    WriteProfileInt("Wavor", "VoxMode", 1);
    WriteProfileInt("Wavor", "VoxLevel", -30);
    WriteProfileInt("Wavor", "MinVoxDuration", 7);
    {
        CRecordDlg dialog;
        EXPECT_EQ(dialog.Format().CustomRate(), 44100);
        EXPECT_EQ(dialog.Format().BitsPerSample(), 16);
        EXPECT_EQ(dialog.Format().RateList()->currentText(), "48.0 kHz");
        EXPECT_EQ(dialog.Format().ChannelButtons()->checkedId(), 1);
        // A mono input shows one meter, so the left bar is hidden.
        EXPECT_FALSE(dialog.LeftBar()->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.Vox().VoxCheck()->isChecked());
        EXPECT_TRUE(dialog.Vox().TripLevelEdit()->isEnabled());
        EXPECT_EQ(dialog.Vox().TripLevelEdit()->text(), "-30");
        // Building the dialog is enough to pass the stored trigger on to the shared transport;
        // nothing has been clicked yet.
        EXPECT_EQ(CWaveIO::Transport().Trigger().IsTriggerOn(), true);
        EXPECT_FALSE(dialog.SaveButton()->isEnabled());
        EXPECT_EQ(dialog.TimeLabel()->text(), "00:00");
        // Typing 150 passes the edit's own range.
        dialog.Format().RateList()->setCurrentIndex(CRecordFormatChoice::kCustomRateIndex);
        dialog.Format().RateList()->activated(CRecordFormatChoice::kCustomRateIndex);
        dialog.Format().CustomRateEdit()->setText("150");
        dialog.SaveSettingsAndDestroy();
    }
    // The fallback is written back: the stored 9 has become 1, the index of 16 bits.
    EXPECT_EQ(GetProfileInt("Wavor", "RecordBitsIdx", -1), 1);
    // 6 is the custom rate's index: the choice is stored although the rate typed for it is out of
    // range.
    EXPECT_EQ(GetProfileInt("Wavor", "RecordRate", -1), 6);
    EXPECT_EQ(GetProfileInt("Wavor", "VoxLevel", 0), -30);
    // The trigger belongs to the transport, which outlives the dialog, so it is switched off here
    // or later recordings would run with it.
    CWaveIO::Transport().Trigger().SetRecordTrigger(false, 0, 0);
}

TEST(RecordProfile, StoredTriggerValuesAreHeldToTheirRangesAndOnlyOneChannelIsMono)
{
    // clang-format off
    const struct { const char* name; int level, seconds, stereo, wantLevel, wantSeconds, wantChannels; } cases[] = {
        {"in range",    -30,   7, 1,  -30,   7, 1},
        {"above",        12, 999, 2,    0, 360, 2},
        {"below",      -250,  -4, -1, -100,   0, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger is off here: its level and duration are held to their ranges all the same.
        WriteProfileInt("Wavor", "VoxMode", 0);
        WriteProfileInt("Wavor", "VoxLevel", c.level);
        WriteProfileInt("Wavor", "MinVoxDuration", c.seconds);
        WriteProfileInt("Wavor", "RecordStereo", c.stereo);
        CRecordDlg dialog;
        // A value out of range moves to the nearer end instead of a default: level 12 becomes 0
        // and -250 becomes -100, while 999 seconds become 360 and -4 become 0.
        EXPECT_EQ(dialog.Vox().TripLevel(), c.wantLevel);
        EXPECT_EQ(dialog.Vox().MinDuration(), c.wantSeconds);
        // Just the value 1 means mono; 2 and -1 both give two channels.
        EXPECT_EQ(dialog.Format().Channels(), c.wantChannels);
    }
}

// Each pass that starts capturing reads another ramp ('A', 'B', ...): what the take holds
// afterwards tells which passes it kept. "*" leaves the content unchecked (monitoring reads the
// input without writing it, so how much of a ramp a later Record keeps depends on timing).
TEST_F(RecordWindowTest, ButtonSequencesLeaveTheStateAndTheTake)
{
    enum Step { Rec, Prev, Stop, Rew, Space };
    // clang-format off
    const struct { const char* name; std::vector<Step> steps; CWaveIO::State state; const char* kept; } cases[] = {
        {"record, stop",                 {Rec, Stop},                 CWaveIO::State::Stopped, "A"},
        {"record again appends",         {Rec, Stop, Rec, Stop},      CWaveIO::State::Stopped, "AB"},
        {"rewind starts the take anew",  {Rec, Stop, Rew, Rec, Stop}, CWaveIO::State::Stopped, "B"},
        {"preview captures, writes not", {Prev},                      CWaveIO::State::Monitoring, ""},
        {"preview then record",          {Prev, Rec},                 CWaveIO::State::Recording, "*"},
        {"space records",                {Space},                     CWaveIO::State::Recording, "A"},
        {"space pauses a recording",     {Space, Space},              CWaveIO::State::Monitoring, "A"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a window of its own, so no take is carried over from the row before. The
        // old one goes first, then the transport is reset, and then the new window is built on it.
        delete m_window.data();
        CWaveIO& transport = CWaveIO::Transport();
        transport.SetState(CWaveIO::State::Stopped);
        m_window = new CRecordDlg;
        int pass = 0;
        for (Step step : c.steps) {
            // True when this step begins a capture. In "preview then record" the transport is
            // already monitoring at the second step, so the input is left alone and the row uses a
            // single ramp.
            const bool starts = transport.IsStopped() && step != Stop && step != Rew;
            // Written before the click, because the device starts reading the input as soon as the
            // capture begins.
            if (starts) WriteInput(Ramp(kInputBytes, pass++));
            switch (step) {
                case Rec:
                    m_window->RecordButton()->click();
                    break;
                case Prev:
                    m_window->PreviewButton()->click();
                    break;
                case Stop:
                    m_window->StopButton()->click();
                    break;
                case Rew:
                    m_window->RewButton()->click();
                    break;
                case Space:
                    m_window->OnSpace();
                    break;
            }
            const CWaveIO::State state = transport.GetState();
            // Monitoring stores nothing, so there is nothing to wait for then. In "space pauses a
            // recording" the first step waits here, which makes sure that ramp A is in the take
            // before the second one pauses it.
            if (starts && (state == CWaveIO::State::Recording)) {
                ASSERT_TRUE(WaitForCaptured(kInputBytes));
            }
        }
        EXPECT_EQ(transport.GetState(), c.state);
        // A take has its name and place even when it was only previewed.
        const QString take = m_window->Take().Name();
        ASSERT_FALSE(take.isEmpty());
        EXPECT_EQ(QFileInfo(take).absolutePath(), QFileInfo(TestFolder()).absoluteFilePath());
        // Rows that end recording or monitoring are stopped after their state was checked, so that
        // the take is no longer being written when it is read below.
        if (!transport.IsStopped()) m_window->StopButton()->click();
        if (QByteArray(c.kept) != "*") {
            // The first 2000 bytes of a ramp identify it. After "record, stop, rewind, record,
            // stop" two ramps have been played but just the second is found, which gives "B".
            const QByteArray data = WaveData(take);
            QByteArray kept;
            for (int p = 0; p < pass; ++p)
                if (data.contains(Ramp(kInputBytes, p).left(2000))) kept += char('A' + p);
            EXPECT_EQ(kept, QByteArray(c.kept));
        }
        if (c.state == CWaveIO::State::Stopped) {
            // A stopped row here has always recorded something, so the button offers a new take
            // and Save is available.
            EXPECT_EQ(m_window->RecordButton()->text(), "Re-&Record");
            EXPECT_TRUE(m_window->SaveButton()->isEnabled());
            EXPECT_EQ(m_window->StateBox()->Text(), "Stopped");
        }
        QFile::remove(take);
    }
}

// Alt with a letter of its own presses each button and reaches each field before a take, while
// it records (Record then reads "Stop", with a letter apart from the Stop button's) and after it.
TEST_F(RecordWindowTest, EachControlKeepsAnAltLetterOfItsOwnAsATakeGoes)
{
    WriteInput(Ramp(kInputBytes, 0));
    EXPECT_EQ(WindowMnemonicProblems(*m_window), QStringList());
    m_window->RecordButton()->click();
    // Stops the test if no recording runs, as the check that follows would then look at the idle
    // window a second time.
    ASSERT_EQ(CWaveIO::Transport().GetState(), CWaveIO::State::Recording);
    EXPECT_EQ(WindowMnemonicProblems(*m_window), QStringList());
    m_window->StopButton()->click();
    EXPECT_EQ(WindowMnemonicProblems(*m_window), QStringList());
}

TEST_F(RecordWindowTest, RecordingDisablesTheFormatAndShowsItsState)
{
    WriteInput(Ramp(kInputBytes, 0));
    m_window->RecordButton()->click();
    EXPECT_EQ(CWaveIO::Transport().GetState(), CWaveIO::State::Recording);
    EXPECT_EQ(m_window->RecordButton()->text(), "St&op");
    EXPECT_EQ(m_window->StateBox()->Text(), "Recording");
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_window->Format().RateList(), m_window->SaveButton(),
             m_window->Format().ResolutionList(), m_window->DeviceList()})
        EXPECT_FALSE(w->isEnabled());
    // Waits for the data first, so that the elapsed time is read from a recording that has really
    // taken something in.
    ASSERT_TRUE(WaitForCaptured(kInputBytes));
    // The tick is called directly, so the test does not depend on when the timer fires.
    m_window->OnTimer(CRecordDlg::kElapsedTimerId);
    // 176400 is 44100 frames of 4 bytes, the bytes per second of the format the window opens with.
    EXPECT_EQ(m_window->TimeLabel()->text(),
              RecordMeters::TimeText(m_device->GetRecordedBytes(), 176400));
    m_window->StopButton()->click();
    EXPECT_TRUE(m_window->Format().RateList()->isEnabled());
    // Capture goes on until Stop, so the take may be longer than the input ramp but not shorter.
    EXPECT_GE(m_window->Take().RecordedBytes(), uint32_t(kInputBytes));
}

TEST_F(RecordWindowTest, TheSizeLimitStopsTheTakeWithMessage411)
{
    WriteInput(Ramp(kInputBytes, 0));
    // Half the input, 20000 bytes, so the limit is surely passed once the wait for 40000 is over.
    m_window->SetMaxTakeBytes(kInputBytes / 2);
    m_window->RecordButton()->click();
    ASSERT_TRUE(WaitForCaptured(kInputBytes));
    // The limit is enforced on this tick: the transport has to be stopped when the call returns.
    m_window->OnTimer(CRecordDlg::kElapsedTimerId);
    EXPECT_TRUE(CWaveIO::Transport().IsStopped());
    EXPECT_TRUE(m_window->RewButton()->isEnabled());
    // The whole list is compared, so the message must come exactly once.
    EXPECT_EQ(TestMessages().Texts(), std::vector<QString>{LoadStringId(kStringRecordSizeLimit)});
}

TEST_F(RecordWindowTest, AFormatChangeAsksBeforeErasingTheTake)
{
    WriteInput(Ramp(kInputBytes, 0));
    m_window->RecordButton()->click();
    ASSERT_TRUE(WaitForCaptured(kInputBytes));
    m_window->StopButton()->click();
    const uint32_t recorded = m_window->Take().RecordedBytes();
    ASSERT_GT(recorded, 0u);
    // Answers are used up in order: No goes to the rate change, Yes to the channel change after
    // it.
    TestMessages().Answer({Msg::IdNo, Msg::IdYes});
    m_window->Format().RateList()->setCurrentIndex(0);
    // The list already stands at index 0 when the question is asked, so a No has to put it back to
    // 3, the 44.1 kHz entry.
    m_window->Format().RateList()->activated(0);
    EXPECT_EQ(m_window->Format().RateList()->currentIndex(), 3);  // No: everything kept
    EXPECT_EQ(m_window->Take().RecordedBytes(), recorded);
    m_window->Format().ChannelButtons()->button(1)->click();
    // Agreeing to the change empties the take, since its data has the old format; a take cannot
    // hold both.
    EXPECT_EQ(m_window->Take().RecordedBytes(), 0u);  // Yes: rewound
    EXPECT_EQ(m_window->Format().Channels(), 1);
    ASSERT_EQ(TestMessages().Texts().size(), 2u);
    EXPECT_EQ(TestMessages().Texts()[0], LoadStringId(kStringAskFormatChange));
}

// Records one pass of the ramp and stops.
void RecordOnce(RecordWindowTest& test, CRecordDlg& window,
                const std::function<bool(uint32_t)>& wait)
{
    (void)test;
    // The caller must have written the input already. A failed wait ends just this helper, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    window.RecordButton()->click();
    ASSERT_TRUE(wait(kInputBytes));
    window.StopButton()->click();
}

TEST_F(RecordWindowTest, SaveRenamesTheTakeOverTheChosenFile)
{
    const QByteArray head = Ramp(kInputBytes, 0).left(2000);
    enum class Target { TakeItself, NewFile, ExistingYes, ExistingNo, Unwritable };
    // clang-format off
    const struct { const char* name; Target target; bool saved; } cases[] = {
        {"the take's own name",          Target::TakeItself,  true},
        {"a new file",                   Target::NewFile,     true},
        {"an existing file, replaced",   Target::ExistingYes, true},
        {"an existing file, kept",       Target::ExistingNo,  false},
        {"a folder that takes no file",  Target::Unwritable,  false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops messages and answers left from the row before, which would otherwise be taken for
        // this row's.
        TestMessages().Clear();
        delete m_window.data();
        WriteInput(Ramp(kInputBytes, 0));
        m_window = new CRecordDlg;
        ASSERT_NO_FATAL_FAILURE(
            RecordOnce(*this, *m_window, [this](uint32_t n) { return WaitForCaptured(n); }));
        const QString take = m_window->Take().Name();
        const QString old = TestFolder() + "/old.wav";
        // Made in each row, also where another name is chosen: a save elsewhere must leave this
        // wave and its peak file alone.
        WriteFileBytes(old, "old wave");
        WriteFileBytes(CWaveUtils::PeakFileNameOf(old), "old peaks");
        // Nobody can create a file in /proc, not even root, so this case works for any user.
        QString chosen = c.target == Target::TakeItself   ? take
                         : c.target == Target::NewFile    ? TestFolder() + "/new.wav"
                         : c.target == Target::Unwritable ? QString("/proc/take.wav")
                                                          : old;
        if (c.target == Target::ExistingYes) TestMessages().Answer({Msg::IdYes});
        if (c.target == Target::ExistingNo) TestMessages().Answer({Msg::IdNo});
        int asked = 0;
        m_window->SetChooseSaveFile([&chosen, &asked](QString& path) {
            path = chosen;
            return ++asked == 1;  // a No brings the dialog back, which is then cancelled
        });
        m_window->SaveButton()->click();
        EXPECT_EQ(WindowGone(), c.saved);
        // After a No to replacing, the dialog comes back a second time. A failed write does not
        // bring it back.
        EXPECT_EQ(asked, c.target == Target::ExistingNo ? 2 : 1);
        if (c.saved) {
            EXPECT_TRUE(WaveData(chosen).contains(head));
            EXPECT_EQ(GetProfileString("Wavor", "LastPath", ""), chosen);
            // The take is renamed, not copied, so its former name must be gone unless that was the
            // name chosen.
            if (chosen != take) {
                EXPECT_FALSE(QFileInfo::exists(take));
            }
        } else {
            EXPECT_TRUE(WaveData(take).contains(head));  // the take is intact
            // The chooser refers to local variables of this row. The window outlives the row when
            // nothing was saved, so the chooser is taken away before they go out of scope.
            m_window->SetChooseSaveFile(nullptr);
        }
        const bool replaced = c.target == Target::ExistingYes;
        // The peak file describes the old wave, so it has to go when that wave is replaced, and
        // must stay otherwise.
        EXPECT_EQ(QFileInfo::exists(CWaveUtils::PeakFileNameOf(old)), !replaced);
        if (!replaced) {
            EXPECT_EQ(ReadFileBytes(old), "old wave");
        }
        QFile::remove(CWaveUtils::PeakFileNameOf(old));
    }
}

TEST_F(RecordWindowTest, SaveOfASplitTakeNamesEveryPartAndAsksForEachExistingOne)
{
    // Smaller than the input of 40000 bytes, so the recording has to open a second part.
    m_device->SetPartBytes(30000);
    WriteInput(Ramp(kInputBytes, 0));
    m_window->RecordButton()->click();
    ASSERT_TRUE(WaitUntil([] { return CWaveIO::Transport().Takes().GetRecordedPartCount() >= 2; }));
    m_window->StopButton()->click();
    // Counted after Stop, as further parts can be opened until then, and before Save, which sets
    // the count back to 0.
    const int parts = CWaveIO::Transport().Takes().GetRecordedPartCount();
    const QString target = TestFolder() + "/take.wav";
    // One part name is taken beforehand, so exactly one overwrite question is expected.
    WriteFileBytes(TestFolder() + "/take_part2.wav", "older part");
    // OK answers the notice that the recording was split, Yes the question about part 2.
    TestMessages().Answer({Msg::IdOk, Msg::IdYes});
    m_window->SetChooseSaveFile([&target](QString& path) {
        path = target;
        return true;
    });
    m_window->SaveButton()->click();
    ASSERT_TRUE(WindowGone());
    const std::vector<QString> texts = TestMessages().Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], LoadStringId(kStringRecordingSplit).arg(parts));
    EXPECT_EQ(texts[1], "The file " + TestFolder() + "/take_part2.wav" +
                            " already exists, Do you want to overwrite it?");
    for (int i = 1; i <= parts; ++i) {  // the last part may have been opened just now
        SCOPED_TRACE(i);
        const QString part = TestFolder() + QString("/take_part%1.wav").arg(i);
        EXPECT_TRUE(QFileInfo::exists(part));
        // The last part may be empty if it was opened just before Stop, so its content is not
        // checked.
        if (i < parts) {
            EXPECT_FALSE(WaveData(part).isEmpty());
        }
    }
    EXPECT_TRUE(
        WaveData(TestFolder() + "/take_part1.wav").contains(Ramp(kInputBytes, 0).left(2000)));
    // The chosen name take.wav belongs to no part, so the first part is what is remembered.
    EXPECT_EQ(GetProfileString("Wavor", "LastPath", ""), TestFolder() + "/take_part1.wav");
    EXPECT_EQ(CWaveIO::Transport().Takes().GetRecordedPartCount(), 0);
}

TEST_F(RecordWindowTest, SaveProposesTheLastFolderAndANoToReplacingGoesBackToTheDialog)
{
    WriteInput(Ramp(kInputBytes, 0));
    m_window->RecordButton()->click();
    ASSERT_TRUE(WaitForCaptured(kInputBytes));
    m_window->StopButton()->click();
    const QString other = TestFolder() + "/tone1k.wav";  // saved or opened before
    const QString fresh = TestFolder() + "/fresh.wav";
    WriteFileBytes(other, "someone else's audio");
    WriteProfileString("Wavor", "LastPath", other);
    TestMessages().Answer({Msg::IdNo});
    std::vector<QString> proposals;
    // Each proposal is recorded before it is overwritten with the answer: the taken name first, a
    // free one after that.
    m_window->SetChooseSaveFile([&](QString& path) {
        proposals.push_back(path);
        path = proposals.size() == 1 ? other : fresh;  // then a name that is free
        return true;
    });
    m_window->SaveButton()->click();
    ASSERT_TRUE(WindowGone());
    ASSERT_EQ(proposals.size(), 2u) << "No returns to the dialog";
    // Just the folder is proposed, without the last file's name, so that accepting the proposal
    // cannot lead straight to replacing that file.
    EXPECT_EQ(proposals[0], TestFolder() + "/");
    // After a No the dialog opens on the name just refused.
    EXPECT_EQ(proposals[1], other);
    EXPECT_EQ(ReadFileBytes(other), QByteArray("someone else's audio"));
    EXPECT_TRUE(WaveData(fresh).contains(Ramp(kInputBytes, 0).left(2000)));
}

TEST_F(RecordWindowTest, CloseDiscardsTheTakeAndItsPartsAfterAsking)
{
    m_device->SetPartBytes(30000);
    WriteInput(Ramp(kInputBytes, 0));
    m_window->RecordButton()->click();
    ASSERT_TRUE(WaitUntil([] { return CWaveIO::Transport().Takes().GetRecordedPartCount() >= 2; }));
    // The names are collected now, because the transport's list may not outlast the discarding,
    // and the files have to be looked up afterwards.
    QStringList files;
    for (int i = 0; i < CWaveIO::Transport().Takes().GetRecordedPartCount(); ++i)
        files << CWaveIO::Transport().Takes().GetRecordedPartName(i);
    TestMessages().Answer({Msg::IdNo, Msg::IdYes});
    m_window->CloseButton()->click();  // No: the window stays, the take too
    EXPECT_FALSE(WindowGone());
    // Close ends the running recording before it asks, so it stays stopped even after a No.
    EXPECT_TRUE(CWaveIO::Transport().IsStopped());
    for (const QString& f : files) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    m_window->CloseButton()->click();
    EXPECT_TRUE(WindowGone());
    for (const QString& f : files) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    // One question per click, not one per part.
    EXPECT_EQ(TestMessages().Texts(),
              std::vector<QString>(2, LoadStringId(kStringAskDiscardRecording)));
}

TEST_F(RecordWindowTest, ClosingWithoutATakeAsksNothing)
{
    m_window->CloseButton()->click();
    EXPECT_TRUE(WindowGone());
    EXPECT_TRUE(TestMessages().Texts().empty());
}

// With no capture device Record only says so: nothing was recorded, so Save stays off after Stop
// and Close asks nothing and leaves no take behind.
TEST_F(RecordWindowTest, WithoutACaptureDeviceNothingIsOfferedForSavingOrDiscarding)
{
    // A capture device of this name does not exist, so opening it fails when Record is pressed.
    m_device->SetDeviceNames({"testout"}, {"wavor_no_such_capture"});
    m_window->RecordButton()->click();
    WaitUntil([] { return CWaveIO::Transport().IsStopped(); });
    EXPECT_FALSE(TestMessages().Texts().empty()) << "the failing device is told";
    m_window->StopButton()->click();
    EXPECT_FALSE(m_window->SaveButton()->isEnabled());
    // Read while the window still exists, for the check after it has closed. It may be empty, when
    // no take was begun.
    const QString take = m_window->Take().Name();
    // Removes the device failure's message, so that an empty list below means that Close itself
    // said nothing.
    TestMessages().Clear();
    m_window->CloseButton()->click();
    EXPECT_TRUE(WindowGone());
    EXPECT_TRUE(TestMessages().Texts().empty());
    if (!take.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(take)) << take.toStdString();
    }
}

TEST_F(RecordWindowTest, SetLevelsOpensTheRecordingControlWindowUnlessAProgramIsSet)
{
    WriteProfileString("Wavor", "MixerProgram", "");
    m_window->SetLevelsButton()->click();
    EXPECT_TRUE(TestMessages().Texts().empty());
    // The window is reached through a global pointer, which is checked before it is used.
    ASSERT_NE(g_pRecordingControl, nullptr);
    EXPECT_TRUE(g_pRecordingControl->isVisible());
    RecordingControls* first = g_pRecordingControl;
    m_window->SetLevelsButton()->click();  // raised, not opened twice
    EXPECT_EQ(g_pRecordingControl, first);
    // The control window is separate from the record window, so it is closed here and not left to
    // a later test.
    g_pRecordingControl->close();
}

TEST_F(RecordWindowTest, SetLevelsStartsTheMixerProgramOrNamesIt)
{
    WriteProfileString("Wavor", "MixerProgram", "/nonexistent/mixer --tab 4");
    m_window->SetLevelsButton()->click();
    // The message names the program alone: "--tab 4" is split off as its arguments.
    EXPECT_EQ(TestMessages().Texts(),
              std::vector<QString>{
                  LoadStringId(kStringCannotStartProgram).replace("%1", "/nonexistent/mixer")});
    TestMessages().Clear();
    // The command true exists on Unix systems and ends at once, so a successful start is tested
    // without opening a window.
    WriteProfileString("Wavor", "MixerProgram", "true %d");
    m_window->SetLevelsButton()->click();
    EXPECT_TRUE(TestMessages().Texts().empty());
}

// The window shows every control and text whole, with the trigger off and on; with
// WAVOR_SHOT_DIR set each look is saved there to be looked at by eye.
TEST(RecordWindowLook, ShowsEveryControlAndTextWhole)
{
    for (const bool vox : {false, true}) {
        SCOPED_TRACE(vox ? "trigger on, mono, custom rate" : "as first opened");
        // The second pass switches on the trigger, mono and the custom rate together, which
        // enables fields that are off in the first. Rate index 6 is the custom rate and 3 is 44.1
        // kHz.
        WriteProfileInt("Wavor", "VoxMode", vox ? 1 : 0);
        WriteProfileInt("Wavor", "RecordStereo", vox ? 1 : 0);
        WriteProfileInt("Wavor", "RecordRate", vox ? 6 : 3);
        CRecordDlg dialog;
        // The layout gives the controls their final sizes when the window is shown, so the fit is
        // checked after that.
        dialog.show();
        EXPECT_EQ(WindowFitProblems(dialog), QStringList());
        // The pictures play no part in the result: without the variable nothing is saved and the
        // checks are the same.
        if (const QString folder = qEnvironmentVariable("WAVOR_SHOT_DIR"); !folder.isEmpty())
            dialog.grab().save(
                QStringLiteral("%1/record-%2.png").arg(folder, vox ? "vox" : "plain"));
    }
    // The last pass left the trigger on in the shared transport, where it would affect later
    // tests.
    CWaveIO::Transport().Trigger().SetRecordTrigger(false, 0, 0);
}

}  // namespace
