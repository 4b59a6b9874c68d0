// tests/document/CommandEnableRulesTest.cpp — every command of the audio window's edit, range, save
// and marker/play tables reaches a handler of the document with its enable rule, in either pane, on
// mono and stereo files of 8 to 32 bits. One table per group of commands; each row names the state
// it needs and whether the command is then enabled (a command no object runs shows disabled).
#include "EditFixture.h"

#include "document/DocumentCommandIds.h"
#include "engine/WaveIO.h"
#include "platform/ui/CommandTarget.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a menu item or button while an update is routed: the overrides keep what the
// handler decides, and the test reads it back afterwards. The fields are not reset between
// queries, so each query builds a new object.
class CommandEnableRulesRecordingCmdUI final : public CmdUI {
public:
    using CmdUI::CmdUI;
    // Starts true, so a false result can only come from an ApplyEnable call made during routing.
    bool enabled = true;
    // Stays 0 when the handler sets no check, so such a command reads as unchecked.
    int checked = 0;

protected:
    void ApplyEnable(bool on) override { enabled = on; }
    void ApplyCheck(int check) override { checked = check; }
    // Text and visibility are dropped because no rule in these tables depends on them.
    void ApplyText(const QString&) override {}
    void ApplyVisible(bool) override {}
};

// What a row sets up before the rule is read.
enum class State {
    // The state left by the reset in Enter: whole pane selected, empty clipboard, no markers, no
    // run. Since the selection touches both ends, rewind and go to end are expected disabled here.
    Plain,
    // Plain plus a copied wave of 100 frames; the selection covers the whole pane again
    // afterwards.
    Clipboard,
    // Plain plus one marker at frame 50, which lies inside the selection, so clearing markers in
    // the selection has something to clear.
    Marker,
    RecordWindow,
    // Frames 100 to 200 selected, away from both ends of the 3000 frames, so there is room to move
    // either way.
    InnerSelection,
    // The run flag is raised with an empty clipboard; no filter is started.
    RunActive,
    // Has a wave to paste as well as the raised flag, so a disabled paste must be due to the run
    // and not to an empty clipboard.
    RunWithClipboard
};

// One expectation: after Enter(state), the command's update must give this enabled value. The same
// row has to hold for each file kind and for both panes.
struct Rule {
    const char* name;
    unsigned id;
    State state;
    bool enabled;
};

// clang-format off
const Rule kEditRules[] = {
    {"copy",                         DocCmd::kCopy,           State::Plain,     true},
    {"copy (context menu)",          DocCmd::kCopyMenu,       State::Plain,     true},
    {"cut",                          DocCmd::kCut,            State::Plain,     true},
    {"paste over without a wave",    DocCmd::kPasteOver,      State::Plain,     false},
    {"paste over",                   DocCmd::kPasteOver,      State::Clipboard, true},
    {"paste over (context menu)",    DocCmd::kPasteOverMenu,  State::Clipboard, true},
    {"paste over (menu) no wave",    DocCmd::kPasteOverMenu,  State::Plain,     false},
    {"paste insert",                 DocCmd::kPasteInsert,    State::Clipboard, true},
    {"paste insert without a wave",  DocCmd::kPasteInsert,    State::Plain,     false},
    {"append to end",                DocCmd::kAppendToEnd,    State::Clipboard, true},
    {"append to end without a wave", DocCmd::kAppendToEnd,    State::Plain,     false},
    {"insert at start",              DocCmd::kInsertAtStart,  State::Clipboard, true},
    {"insert at start, no wave",     DocCmd::kInsertAtStart,  State::Plain,     false},
    {"paste mix",                    DocCmd::kPasteMix,       State::Clipboard, true},
    {"paste mix without a wave",     DocCmd::kPasteMix,       State::Plain,     false},
    {"paste crossfade",              DocCmd::kPasteCrossfade, State::Clipboard, true},
    {"paste crossfade, no wave",     DocCmd::kPasteCrossfade, State::Plain,     false},
    {"as new file",                  DocCmd::kPasteAsNewFile, State::Clipboard, true},
    {"as new file without a wave",   DocCmd::kPasteAsNewFile, State::Plain,     false},
    // Waits for the crossfade window: enabled once it is installed.
    {"crossfade window not installed", DocCmd::kCrossfade, State::Plain,   false},
};

// The silence row needs a stopped transport, which Enter does not set; a test that changes the
// transport has to put it back. Chop is expected disabled because Enter has removed the markers.
const Rule kRangeRules[] = {
    {"silence while stopped",        DocCmd::kSilence,          State::Plain,     true},
    {"bleep",                        DocCmd::kBleep,            State::Plain,     true},
    {"interpolate",                  DocCmd::kInterpolate,      State::Plain,     true},
    {"interpolate left",             DocCmd::kInterpolateLeft,  State::Plain,     true},
    {"interpolate right",            DocCmd::kInterpolateRight, State::Plain,     true},
    {"mute",                         DocCmd::kMute,             State::Plain,     true},
    {"mute (context menu)",          DocCmd::kMuteMenu,         State::Plain,     true},
    {"fade in",                      DocCmd::kFadeIn,           State::Plain,     true},
    {"fade out",                     DocCmd::kFadeOut,          State::Plain,     true},
    {"gain change",                  DocCmd::kGainChange,       State::Plain,     true},
    {"reverse file",                 DocCmd::kReverseFile,      State::Plain,     true},
    {"gain normalize",               DocCmd::kGainNormalize,    State::Plain,     true},
    {"normalized gain scaling",      DocCmd::kNormalizeScaled,  State::Plain,     true},
    {"chop without markers",         DocCmd::kChopFile,         State::Plain,     false},
    {"quantize for CD",              DocCmd::kQuantizeForCd,    State::Plain,     true},
};

// Both rows are read with a destination open and no edit made to either file.
const Rule kSaveRules[] = {
    {"save source as",               DocCmd::kSaveSourceAs, State::Plain,     true},
    {"save source: fast edit only",  DocCmd::kSaveSource,   State::Plain,     false},
};

// Many commands appear twice, once in a state that allows them and once in one that does not, so a
// handler that answers the same in both fails. Rewind has three rows: disabled with the selection
// at 0, enabled when it starts at frame 100, and enabled at 0 while the record window is open.
const Rule kMarkerRules[] = {
    {"play",                         DocCmd::kPlayFile,            State::Plain,     true},
    {"play during a filter run",     DocCmd::kPlayFile,            State::RunActive, false},
    {"space key",                    DocCmd::kPlayStopKey,         State::Plain,     true},
    {"stop",                         DocCmd::kStopFile,            State::Plain,     true},
    {"pause",                        DocCmd::kPauseFile,           State::Plain,     true},
    {"pause during a filter run",    DocCmd::kPauseFile,           State::RunActive, false},
    {"rewind at the start",          DocCmd::kRewindFile,          State::Plain,     false},
    {"rewind",                       DocCmd::kRewindFile,          State::InnerSelection, true},
    {"rewind, record window open",   DocCmd::kRewindFile,          State::RecordWindow, true},
    {"go to the end at the end",     DocCmd::kGotoEnd,             State::Plain,     false},
    {"go to the end",                DocCmd::kGotoEnd,             State::InnerSelection, true},
    {"play looped",                  DocCmd::kPlayLooped,          State::Plain,     true},
    {"stop transport",               DocCmd::kStopTransport,       State::Plain,     true},
    {"play marked area",             DocCmd::kPlayMarkedArea,      State::Plain,     true},
    {"fast forward",                 DocCmd::kFastForward,         State::Plain,     true},
    {"skip back",                    DocCmd::kSkipBack,            State::Plain,     true},
    {"enter key",                    DocCmd::kPauseKey,            State::Plain,     true},
    {"add marker",                   DocCmd::kAddMarker,           State::Plain,     true},
    {"add a marker here",            DocCmd::kAddMarkerAtClick,    State::Plain,     true},
    {"drop a marker",                DocCmd::kDropMarker,          State::Plain,     true},
    {"key M",                        DocCmd::kDropMarkerKey,       State::Plain,     true},
    {"delete marker here",           DocCmd::kDeleteMarkerAtClick, State::Plain,     true},
    {"clear all markers",            DocCmd::kClearAllMarkers,     State::Plain,     true},
    {"clear markers in selection",   DocCmd::kClearMarkersInRange, State::Marker,    true},
    {"clear markers, none",          DocCmd::kClearMarkersInRange, State::Plain,     false},
    {"highlight marked area",        DocCmd::kHighlightMarked,     State::Plain,     true},
    {"label marker",                 DocCmd::kLabelMarker,         State::Marker,    true},
    {"label marker, none",           DocCmd::kLabelMarker,         State::Plain,     false},
    {"label marker at the mouse",    DocCmd::kLabelMarkerAtMouse,  State::Marker,    true},
    {"label at the mouse, none",     DocCmd::kLabelMarkerAtMouse,  State::Plain,     false},
    {"renumber markers",             DocCmd::kRenumberMarkers,     State::Marker,    true},
    {"renumber, none",               DocCmd::kRenumberMarkers,     State::Plain,     false},
    {"next marker",                  DocCmd::kNextMarker,          State::Marker,    true},
    {"next marker, none",            DocCmd::kNextMarker,          State::Plain,     false},
    {"previous marker",              DocCmd::kPreviousMarker,      State::Marker,    true},
    {"previous marker, none",        DocCmd::kPreviousMarker,      State::Plain,     false},
    {"zoom to markers",              DocCmd::kZoomToMarkers,       State::Marker,    true},
    {"zoom to markers, none",        DocCmd::kZoomToMarkers,       State::Plain,     false},
    {"marked area from selection",   DocCmd::kMarkSelection,       State::Plain,     true},
    {"select all",                   DocCmd::kSelectAll,           State::Plain,     true},
    {"select visible",               DocCmd::kSelectVisible,       State::Plain,     true},
    {"nudge end left",               DocCmd::kNudgeEndLeft,        State::Plain,     true},
    {"nudge end right",              DocCmd::kNudgeEndRight,       State::Plain,     true},
    {"nudge start left",             DocCmd::kNudgeStartLeft,      State::Plain,     true},
    {"nudge start right",            DocCmd::kNudgeStartRight,     State::Plain,     true},
    {"page right",                   DocCmd::kPageRight,           State::Plain,     true},
    {"page left",                    DocCmd::kPageLeft,            State::Plain,     true},
    {"source pane",                  DocCmd::kSourceActive,        State::Plain,     true},
    {"destination pane",             DocCmd::kDestActive,          State::Plain,     true},
    {"zoom in",                      DocCmd::kZoomIn,              State::Plain,     true},
    {"zoom in (context menu)",       DocCmd::kZoomInMenu,          State::Plain,     true},
    {"zoom in x2",                   DocCmd::kZoomInX2,            State::Plain,     true},
    {"zoom out",                     DocCmd::kZoomOut,             State::Plain,     true},
    {"zoom out (context menu)",      DocCmd::kZoomOutMenu,         State::Plain,     true},
    {"zoom out x2",                  DocCmd::kZoomOutX2,           State::Plain,     true},
    {"snap to zero crossing",        DocCmd::kSnapToZero,          State::Plain,     true},
    {"sync files",                   DocCmd::kSyncFiles,           State::Plain,     true},
};
// A filter run locks out every command that would change, close or read through the files it
// works on; looking, marking and selecting go on.
const Rule kRunLockRules[] = {
    {"copy",                         DocCmd::kCopy,             State::RunWithClipboard, false},
    {"copy (context menu)",          DocCmd::kCopyMenu,         State::RunWithClipboard, false},
    {"cut",                          DocCmd::kCut,              State::RunWithClipboard, false},
    {"paste over",                   DocCmd::kPasteOver,        State::RunWithClipboard, false},
    {"paste over (context menu)",    DocCmd::kPasteOverMenu,    State::RunWithClipboard, false},
    {"paste insert",                 DocCmd::kPasteInsert,      State::RunWithClipboard, false},
    {"append to end",                DocCmd::kAppendToEnd,      State::RunWithClipboard, false},
    {"insert at start",              DocCmd::kInsertAtStart,    State::RunWithClipboard, false},
    {"paste mix",                    DocCmd::kPasteMix,         State::RunWithClipboard, false},
    {"paste crossfade",              DocCmd::kPasteCrossfade,   State::RunWithClipboard, false},
    {"mute",                         DocCmd::kMute,             State::RunWithClipboard, false},
    {"silence",                      DocCmd::kSilence,          State::RunWithClipboard, false},
    {"bleep",                        DocCmd::kBleep,            State::RunWithClipboard, false},
    {"interpolate",                  DocCmd::kInterpolate,      State::RunWithClipboard, false},
    {"fade in",                      DocCmd::kFadeIn,           State::RunWithClipboard, false},
    {"gain normalize",               DocCmd::kGainNormalize,    State::RunWithClipboard, false},
    {"reverse file",                 DocCmd::kReverseFile,      State::RunWithClipboard, false},
    {"undo step",                    DocCmd::kUndoStepFirst,    State::RunWithClipboard, false},
    {"close destination",            DocCmd::kCloseDestination, State::RunWithClipboard, false},
    {"open destination",             DocCmd::kOpenDestination,  State::RunWithClipboard, false},
    {"save source as",               DocCmd::kSaveSourceAs,     State::RunWithClipboard, false},
    {"change sample rate",           DocCmd::kChangeSampleRate, State::RunWithClipboard, false},
    {"pencil editing",               DocCmd::kPencilEditing,    State::RunWithClipboard, false},
    {"as new file (the clipboard)",  DocCmd::kPasteAsNewFile,   State::RunWithClipboard, true},
    {"select all",                   DocCmd::kSelectAll,        State::RunWithClipboard, true},
    {"add marker",                   DocCmd::kAddMarker,        State::RunWithClipboard, true},
    {"zoom in",                      DocCmd::kZoomIn,           State::RunWithClipboard, true},
    {"stop",                         DocCmd::kStopFile,         State::RunWithClipboard, true},
};
// clang-format on

struct FileKind {
    const char* name;
    // The format tag of the WAVE header: 1 is integer PCM, 3 is IEEE float. WriteKind picks the
    // sample type from it.
    uint16_t tag;
    // Together these give the frame size: stereo 24-bit takes 2 * 3 = 6 bytes, mono 8-bit takes 1.
    int channels, bits;
};
// clang-format off
const FileKind kFileKinds[] = {
    {"mono 8-bit",          1, 1, 8},
    {"stereo 16-bit",       1, 2, 16},
    {"stereo 24-bit",       1, 2, 24},
    {"mono 32-bit float",   3, 1, 32},
};
// clang-format on

QString WriteKind(const QString& name, const FileKind& kind)
{
    // Must stay well above 200, the highest frame Enter uses; otherwise an inner selection would
    // reach the end and the go to end row would no longer hold.
    const int frames = 3000;
    WavBuilder builder;
    builder.Format(kind.tag, uint16_t(kind.channels), 8000, uint16_t(kind.bits));
    if (kind.tag == 3) {
        // Samples are interleaved, so the count is frames times channels.
        std::vector<float> samples(size_t(frames * kind.channels));
        // A sine scaled to half, so the values stay within -0.5 and 0.5, inside the float full
        // scale of 1.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(std::sin(0.01 * double(i)) / 2);
        builder.FloatSamples(samples);
    } else {
        std::vector<int32_t> samples(size_t(frames * kind.channels));
        // Values run from 20 to 119 and start over at i = 100, which fits even 8 bits. None is
        // zero, so muting would change the bytes, and in stereo the two samples of a frame differ
        // by at least 1.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i % 100) + 20;
        // The second argument is bytes per sample: 8, 16 and 24 bits give 1, 2 and 3.
        builder.Samples(samples, kind.bits / 8);
    }
    const QString path = TestPath(name);
    builder.WriteTo(path);
    return path;
}

// An open document on a file of `kind` with a destination of the same kind; the destination
// pane is active when asked.
struct RuleProgram : EditProgram {
    // Null until Open succeeds. Enter uses it without a check, so Open must have returned true
    // first.
    CWavorDoc* doc = nullptr;

    // Reports failure by its return value, so the calling test can stop with ASSERT_TRUE before it
    // touches a missing document or destination.
    bool Open(const FileKind& kind, bool destinationActive)
    {
        // The base name is required: this struct's two-argument Open hides the inherited one.
        doc = EditProgram::Open(WriteKind(QStringLiteral("take.wav"), kind));
        if (!doc) return false;
        // The answer has to be queued before the command runs, because the command takes the
        // destination's file name from it.
        shell.fileAnswers.push_back(WriteKind(QStringLiteral("dest.wav"), kind));
        Run(DocCmd::kOpenDestination);
        // An empty name means that the command did not open the destination.
        if (doc->GetDestFileName().isEmpty()) return false;
        doc->GetView()->SetSourcePaneActive(!destinationActive);
        // Confirms that the switch took effect. For the destination pane, IsSourcePaneActive must
        // be false, and false != true gives true.
        return doc->GetView()->IsSourcePaneActive() != destinationActive;
    }

    // Resets everything a former row may have changed and then adds what this state needs, so rows
    // can stand in any order within a table. It acts on the active pane, which Open chose.
    void Enter(State state)
    {
        CWaveDisp& pane = doc->GetView()->ActivePane();
        // The clipboard belongs to the application and outlasts a row and even a program; a wave
        // left on it would enable the pastes that are expected disabled.
        QGuiApplication::clipboard()->clear();
        // The reset relies on -1 removing all markers, since one left over would enable the rows
        // that expect none.
        pane.Markers().DeleteMarker(-1);
        shell.recordWindowOpen = false;
        // Must come before the copy below, because copy is itself locked during a run.
        g_bRunActive = 0;
        pane.SetSelectionStart(0);
        pane.SetSelectionEnd(pane.GetLength());
        // Selection and marker positions are byte offsets, so frame numbers are multiplied by the
        // frame size: frame 100 of a stereo 16-bit file is at 100 * 4 = 400.
        const uint32_t block = uint32_t(pane.Format().GetBlockAlign());
        switch (state) {
            case State::Plain:
                break;
            case State::Clipboard:
                // Shortens the selection just for the copy. It is widened again afterwards, so
                // this state differs from Plain in nothing but the clipboard.
                pane.SetSelectionEnd(100 * block);
                // Uses the real copy command, so the paste rules see a clipboard filled the way
                // the program fills it.
                Run(DocCmd::kCopy);
                pane.SetSelectionEnd(pane.GetLength());
                break;
            case State::Marker:
                pane.Markers().AddMarker(50 * block);
                break;
            case State::RecordWindow:
                shell.recordWindowOpen = true;
                break;
            case State::InnerSelection:
                pane.SetSelectionEnd(200 * block);
                pane.SetSelectionStart(100 * block);
                break;
            case State::RunActive:
                g_bRunActive = 1;
                break;
            case State::RunWithClipboard:
                // The nested call has to come first: it clears the run flag and runs the copy.
                // Raising the flag before it would be undone by the reset.
                Enter(State::Clipboard);
                g_bRunActive = 1;
                break;
        }
    }

    // Asks for the rule without running the command. The update is routed from the main frame, so
    // it passes through the same routing as a menu item and also shows whether a handler is
    // reached.
    bool Enabled(unsigned id)
    {
        CommandEnableRulesRecordingCmdUI ui(id);
        RouteUpdate(*frame, ui);
        return ui.enabled;
    }

    bool Checked(unsigned id)
    {
        CommandEnableRulesRecordingCmdUI ui(id);
        RouteUpdate(*frame, ui);
        // Any nonzero check value counts, so an indeterminate mark would read as checked too.
        return ui.checked != 0;
    }
};

// Runs a table on 4 file kinds times 2 panes, which makes 8 passes, each with its own program.
// Within a pass the rows share one document, and Enter separates them.
void CheckRules(const Rule* rules, size_t count)
{
    for (const FileKind& kind : kFileKinds) {
        for (bool destinationActive : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) +
                         (destinationActive ? ", destination" : ", source"));
            RuleProgram program;
            // A failed ASSERT returns from this function, so the remaining combinations are
            // skipped as well; the calling test is still marked as failed.
            ASSERT_TRUE(program.Open(kind, destinationActive));
            for (size_t i = 0; i < count; ++i) {
                const Rule& rule = rules[i];
                program.Enter(rule.state);
                // EXPECT lets the other rows go on, so one pass lists every rule that is off.
                EXPECT_EQ(program.Enabled(rule.id), rule.enabled)
                    << rule.name << " (" << rule.id << ")";
            }
            // The flag is global and the last row may have left it raised. It must be down before
            // the program is destroyed at the end of this pass, since closing a document waits for
            // the run to clear.
            g_bRunActive = 0;
        }
    }
}

}  // namespace

TEST(CommandEnableRules, EditCommands)
{
    CheckRules(kEditRules, std::size(kEditRules));
}

TEST(CommandEnableRules, RangeAndFileEdits)
{
    CheckRules(kRangeRules, std::size(kRangeRules));
}

TEST(CommandEnableRules, SaveCommands)
{
    CheckRules(kSaveRules, std::size(kSaveRules));
}

TEST(CommandEnableRules, MarkerSelectionAndPlayCommands)
{
    CheckRules(kMarkerRules, std::size(kMarkerRules));
}

// Play shows checked while the transport plays, pauses or records; Pause while the output is
// paused or the record window only monitors; Silence waits for the transport to stop.
TEST(CommandEnableRules, PlayAndPauseShowTheTransportStateAndSilenceWaitsForStop)
{
    using S = TransportState;
    // The expected check marks of Play and Pause and the enabled state of Silence for one
    // transport state. Paused, for example, checks both Play and Pause and disables Silence.
    struct Case {
        S state;
        bool play, pause, silence;
    };
    // clang-format off
    const Case cases[] = {
        {S::Playing,               true,  false, false},
        {S::Paused,                true,  true,  false},
        {S::Stopped,               false, false, true},
        {S::Monitoring,            false, true,  false},
        {S::Recording,             true,  false, false},
        {S::PlayingWhileRecording, true,  false, false},
    };
    // clang-format on
    RuleProgram program;
    // One file kind and one pane are used here, because the cases differ in nothing but the
    // transport state.
    ASSERT_TRUE(program.Open(kFileKinds[1], false));
    // Once is enough: Enter does not touch the transport, and the queries below do not run any
    // command.
    program.Enter(State::Plain);
    CWaveIO& transport = CWaveIO::Transport();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        // Sets the state directly instead of running a play or record command, so each case is
        // reached without audio output.
        transport.SetState(c.state);
        EXPECT_EQ(program.Checked(DocCmd::kPlayFile), c.play);
        EXPECT_EQ(program.Checked(DocCmd::kPauseFile), c.pause);
        EXPECT_EQ(program.Enabled(DocCmd::kSilence), c.silence);
    }
    // The transport is shared and outlives this program; left in the last case's state, it would
    // disable Silence in tests that run later.
    transport.SetState(S::Stopped);
}

// The last five rows expect true, so a lock that simply disabled everything would fail as well.
TEST(CommandEnableRules, AFilterRunLocksOutWhatTouchesItsFiles)
{
    CheckRules(kRunLockRules, std::size(kRunLockRules));
}

// A locked command that arrives anyway (a key pressed inside the run's message dispatch) does
// nothing: the file, the undo history and the destination stay as they are.
TEST(CommandEnableRules, ALockedCommandArrivingDuringARunChangesNothing)
{
    RuleProgram program;
    ASSERT_TRUE(program.Open(kFileKinds[1], false));
    // Both names are taken before the commands run, so the file can still be read and the
    // destination compared even if a command had closed something.
    const QString path = program.doc->PathName(), dest = program.doc->GetDestFileName();
    // Leaves a wave on the clipboard, so the pastes below have data they could write if the lock
    // did not hold.
    program.Enter(State::RunWithClipboard);
    const QByteArray before = ReadFileBytes(path);
    const uint32_t block = uint32_t(program.doc->GetView()->ActivePane().Format().GetBlockAlign());
    // Must follow Enter, which selects the whole pane. Frames 10 to 90 are bytes 40 to 360 here.
    // The copied wave starts at frame 0, so pasting it over at frame 10 would shift the pattern
    // and show up in the bytes.
    EditProgram::Select(*program.doc, 10 * block, 90 * block);
    // Drops earlier messages, so the check at the end sees just what the commands below raise.
    TestMessages().Clear();
    using namespace DocCmd;
    // The commands run one after another with no reset between them. A change made by any of them
    // would remain, unless a later one reversed it, and be caught by the checks after the loop.
    for (unsigned id : {kCut, kPasteOver, kPasteInsert, kMute, kBleep, kInterpolate, kUndoLastEdit,
                        kCloseDestination})
        program.Run(id);
    EXPECT_EQ(ReadFileBytes(path), before);
    // Zero also shows that no command stored an undo step before giving up; the copy made by Enter
    // adds none either.
    EXPECT_EQ(program.doc->m_undo.GetCount(), 0);
    EXPECT_EQ(program.doc->GetDestFileName(), dest);
    // A locked command has to return silently: a message box would open in the middle of the run.
    EXPECT_TRUE(TestMessages().Shown().empty());
    // Lowered before the program is destroyed, so that its document can close without waiting for
    // a run.
    g_bRunActive = 0;
}
